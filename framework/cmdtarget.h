// Command targets, command tables and the update objects that menus and
// toolbar buttons ask handlers with.
#pragma once

#include <windows.h>

#include <memory>
#include <span>
#include <string>
#include <type_traits>

#include "framework/object.h"

class CCmdTarget;

// One menu item or toolbar button being brought up to date, or a command
// asked whether it may run.
class CCmdUI {
public:
    virtual ~CCmdUI() = default;
    UINT m_nID = 0;
    UINT m_nIndex = 0;
    bool m_bEnableChanged = false;
    bool m_bEnabled = true;

    // Overrides show the state, then call this, which the lookup reads.
    virtual void Enable(bool on = true)
    {
        m_bEnableChanged = true;
        m_bEnabled = on;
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

    // Shared with each CLiveRef to this object, which sees it end with the
    // object or at EndLife; made at the first such reference.
    std::weak_ptr<const void> LifeToken() const
    {
        if (!m_life && !m_bLifeEnded)
            m_life = std::make_shared<char>();
        return m_life;
    }

protected:
    // The object is done with, though its memory may stay a while: every
    // CLiveRef to it, old or new, says gone until RenewLife.
    void EndLife()
    {
        m_life.reset();
        m_bLifeEnded = true;
    }
    void RenewLife() { m_bLifeEnded = false; }

private:
    friend void AfxDeleteLater(CCmdTarget* object);
    bool m_bLifeEnded = false;
    // Not copied with the object: a CLiveRef to the original must not see
    // the copy's end, nor one to the copy the original's.
    class Life : public std::shared_ptr<const void> {
    public:
        Life() = default;
        Life(const Life&) noexcept : std::shared_ptr<const void>() {}
        Life& operator=(const Life&) noexcept { return *this; }
        using std::shared_ptr<const void>::operator=;
    };
    mutable Life m_life;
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

    bool Lists(UINT id) const { return first <= id && id <= last; }
    bool Runs() const { return handler || rangeHandler; }
};

// The table's class is named, not deduced from the handlers, so that a
// table lists its base classes' handlers as they are.
template <class T>
constexpr CommandEntry<T> Command(UINT id, void (std::type_identity_t<T>::*handler)(),
                                  void (std::type_identity_t<T>::*update)(CCmdUI&) = nullptr)
{
    return {id, id, handler, update, nullptr};
}
template <class T>
constexpr CommandEntry<T> CommandRange(UINT first, UINT last, void (std::type_identity_t<T>::*handler)(UINT),
                                       void (std::type_identity_t<T>::*update)(CCmdUI&) = nullptr)
{
    return {first, last, nullptr, update, handler};
}
// An entry with an update handler and nothing to run: it shows a state (the
// status bar's key indicators) or keeps a command that a later entry runs
// disabled while it says so.
template <class T>
constexpr CommandEntry<T> UpdateOnlyRange(UINT first, UINT last,
                                          void (std::type_identity_t<T>::*update)(CCmdUI&))
{
    return {first, last, nullptr, update, nullptr};
}

namespace command_dispatch {

// Asks the entry's update handler, if it has one; true when it disabled
// the command. An update-only entry that enables it has not handled it:
// the caller's mark of a change is put back for whoever is asked next.
template <class T>
bool Disables(T* target, const CommandEntry<T>& e, CCmdUI& asked)
{
    if (!e.update)
        return false;
    const bool changedBefore = asked.m_bEnableChanged;
    asked.m_bEnableChanged = false;
    (target->*e.update)(asked);
    const bool disabled = asked.m_bEnableChanged && !asked.m_bEnabled;
    if (!disabled && !e.Runs())
        asked.m_bEnableChanged = changedBefore;
    return disabled;
}

template <class T>
struct Found {
    const CommandEntry<T>* entry = nullptr;  // none: the command goes on to the next target
    bool disabled = false;                   // its update handler disabled it
};

// The entry that takes id: the first listing it that disables it or has
// a handler to run it. Update-only entries before it are asked on the way.
template <class T>
Found<T> FindEntry(T* target, std::span<const CommandEntry<T>> table, UINT id, CCmdUI& asked)
{
    for (const auto& e : table) {
        if (!e.Lists(id))
            continue;
        if (Disables(target, e, asked))
            return {&e, true};
        if (e.Runs())
            return {&e, false};
    }
    return {};
}

template <class T>
void Run(T* target, const CommandEntry<T>& e, UINT id)
{
    if (e.handler)
        (target->*e.handler)();
    else
        (target->*e.rangeHandler)(id);
}

}  // namespace command_dispatch

// Looks id up in target's table; running (ui null) and updating (ui set)
// take the same path, so that a command shown disabled never runs and one
// shown enabled finds its handler. A disabled command has found its
// target, greyed and not run (its item may have greyed since it was
// shown); an entry that runs it and has no update handler of its own
// enables it. A command that nobody runs is still greyed where the caller
// asks for that.
template <class T>
bool DispatchCommand(std::type_identity_t<T>* target, std::span<const CommandEntry<T>> table, UINT id,
                     CCmdUI* ui)
{
    CCmdUI state;
    state.m_nID = id;
    CCmdUI& asked = ui ? *ui : state;
    const command_dispatch::Found<T> found = command_dispatch::FindEntry<T>(target, table, id, asked);
    if (!found.entry)
        return false;
    if (found.disabled)
        return true;
    if (ui) {
        if (!found.entry->update)
            ui->Enable(true);
    } else {
        command_dispatch::Run<T>(target, *found.entry, id);
    }
    return true;
}

inline void CCmdUI::DoUpdate(CCmdTarget* target, bool disableIfNoHandler)
{
    m_bEnableChanged = false;
    const bool handled = target && target->OnCmdMsg(m_nID, this);
    if (!handled && disableIfNoHandler && !m_bEnableChanged)
        Enable(false);
}
