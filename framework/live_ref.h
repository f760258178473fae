// Whether an object is still there after a call that runs a message loop.
#pragma once

#include <memory>

#include "framework/cmdtarget.h"

// The one rule for every call that runs a message loop: a message box,
// DoModal, a common dialog, TrackPopupMenu, the dock bar's drag, each step
// of a print job. The loop dispatches whatever comes meanwhile, and a close
// request from another program carries out at once: it deletes the frame
// with its bars and view, and the document. So before such a call take a
// CLiveRef of each object that the code after it uses, and after the call
// use an object only while its CLiveRef says it is there; otherwise return
// without touching it. The application object, and whatever lives on the
// caller's own stack, outlive the call and need no check.
template <class T>
class CLiveRef {
public:
    explicit CLiveRef(T* object) : m_object(object)
    {
        if (object)
            m_life = object->LifeToken();
    }

    bool IsAlive() const { return m_object && !m_life.expired(); }
    explicit operator bool() const { return IsAlive(); }
    // The object, or null once it has gone.
    T* Get() const { return IsAlive() ? m_object : nullptr; }

private:
    T* m_object;
    std::weak_ptr<const void> m_life;
};
