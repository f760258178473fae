// Whether an object is still there after a call that runs a message loop.
#pragma once

#include <memory>

#include "framework/cmdtarget.h"

// The one rule for every call that runs a message loop: a message box,
// DoModal, a common dialog, TrackPopupMenu, the dock bar's drag, each step
// of a print job, a send to another thread's window. The loop dispatches
// whatever comes meanwhile, and a close request from another program
// carries out at once: it destroys the frame with its bars and view and
// closes the document. So before such a call take a CLiveRef of each
// object that the code after it uses, and after the call use an object
// only while its CLiveRef says it is there; otherwise return without
// touching it. A window object counts as gone from its window's
// destruction on, a document from its closing. What the framework deletes
// is deleted only once the outermost dispatch on the thread has returned
// (AfxDeleteLater), so a forgotten check finds that object's memory still
// whole, with no window: the checked build stops at its next call through
// the framework. The application object, and whatever lives on the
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
