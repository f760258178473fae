// Command targets, command tables and the update objects that menus and
// toolbar buttons ask handlers with.
#pragma once

#include <windows.h>

#include <span>
#include <string>

#include "framework/object.h"

class CCmdTarget;

// One menu item or toolbar button being brought up to date.
class CCmdUI {
public:
    virtual ~CCmdUI() = default;
    UINT m_nID = 0;
    UINT m_nIndex = 0;
    bool m_bEnableChanged = false;

    virtual void Enable(bool on = true)
    {
        m_bEnableChanged = true;
        (void)on;
    }
    virtual void SetCheck(int check = 1) { (void)check; }

    // Asks target's routing; a command that nobody handles is disabled when
    // disableIfNoHandler is set.
    void DoUpdate(CCmdTarget* target, bool disableIfNoHandler);
};

class CCmdTarget : public CObject {
public:
    // Runs command id (ui is null) or brings its item up to date (ui set).
    // True when some handler took it.
    virtual bool OnCmdMsg(UINT id, CCmdUI* ui)
    {
        (void)id;
        (void)ui;
        return false;
    }
};

// One row of a class's command table: a command or a range of commands, the
// handler that runs it and the update handler that enables it.
template <class T>
struct CommandEntry {
    UINT first;
    UINT last;
    void (T::*handler)() = nullptr;
    void (T::*update)(CCmdUI&) = nullptr;
    void (T::*rangeHandler)(UINT) = nullptr;
};

template <class T>
constexpr CommandEntry<T> Command(UINT id, void (T::*handler)(), void (T::*update)(CCmdUI&) = nullptr)
{
    return {id, id, handler, update, nullptr};
}
template <class T>
constexpr CommandEntry<T> CommandUpdate(UINT id, void (T::*update)(CCmdUI&))
{
    return {id, id, nullptr, update, nullptr};
}
template <class T>
constexpr CommandEntry<T> CommandRange(UINT first, UINT last, void (T::*handler)(UINT),
                                       void (T::*update)(CCmdUI&) = nullptr)
{
    return {first, last, nullptr, update, handler};
}

// Looks id up in table. Running: calls the handler. Updating: calls the
// update handler, or enables an item that has a handler but no updater.
template <class T, class Self>
bool DispatchCommand(Self* self, std::span<const CommandEntry<T>> table, UINT id, CCmdUI* ui)
{
    T* target = static_cast<T*>(self);
    for (const auto& e : table) {
        if (id < e.first || id > e.last)
            continue;
        if (ui) {
            if (e.update) {
                (target->*e.update)(*ui);
                return true;
            }
            if (e.handler || e.rangeHandler) {
                ui->Enable(true);
                return true;
            }
        } else {
            if (e.handler) {
                (target->*e.handler)();
                return true;
            }
            if (e.rangeHandler) {
                (target->*e.rangeHandler)(id);
                return true;
            }
        }
    }
    return false;
}

inline void CCmdUI::DoUpdate(CCmdTarget* target, bool disableIfNoHandler)
{
    m_bEnableChanged = false;
    const bool handled = target && target->OnCmdMsg(m_nID, this);
    if (!handled && disableIfNoHandler && !m_bEnableChanged)
        Enable(false);
}
