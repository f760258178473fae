// A top-level window of the test for a list view to live in as the frame's
// one pane would, and the tests' own profile, which each test starts without.
#pragma once

#include <windows.h>

#include <memory>

#include "framework/app.h"
#include "framework/ids.h"
#include "framework/registry.h"
#include "framework/wnd.h"
#include "tests/kit/test_keys.h"

namespace wine_tests {

inline constexpr char kTestCompany[] = "KelderwickTests";
// Below this program's own root, which the checked framework is told.
inline const std::string kTestCompanyKey = kit::OwnTestRoot() + "\\" + kTestCompany;

// Points the application's profile at the tests' own key, emptied.
inline void UseCleanTestProfile(CWinApp& app)
{
    ::SetEnvironmentVariableA(kit::kProfileRootVariable, kit::OwnTestRoot().c_str());
    registry::DeleteTree(HKEY_CURRENT_USER, kTestCompanyKey);
    app.SetRegistryKey(kTestCompany);
}

// The program's root goes as the program ends; the kit's runner removes
// one that a program ended from outside left.
inline const struct TestRootRemover {
    ~TestRootRemover() { kit::RemoveTestRoot(kit::OwnTestKeyName()); }
} kTestRootRemover;

// A plain top-level window, destroyed with the object.
class ListHost {
public:
    explicit ListHost(const char* className)
    {
        WNDCLASSA wc{};
        wc.lpfnWndProc = ::DefWindowProcA;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.lpszClassName = className;
        ::RegisterClassA(&wc);
        m_hwnd = ::CreateWindowA(className, className, WS_OVERLAPPEDWINDOW, 0, 0, 600, 400, nullptr, nullptr,
                                 wc.hInstance, nullptr);
    }
    ListHost(const ListHost&) = delete;
    ListHost& operator=(const ListHost&) = delete;
    ~ListHost()
    {
        if (m_hwnd)
            ::DestroyWindow(m_hwnd);
    }

    HWND get() const { return m_hwnd; }

    // The view made this window's pane and handed to its own window; null
    // when it could not be created.
    template <class View>
    View* AddPane(std::unique_ptr<View> view) const
    {
        if (!view->CreateEx(0, nullptr, "", 0, 0, 0, 500, 300, m_hwnd,
                            reinterpret_cast<HMENU>(AFX_IDW_PANE_FIRST)))
            return nullptr;
        return CWnd::GiveToWindow(std::move(view));
    }

private:
    HWND m_hwnd = nullptr;
};

}  // namespace wine_tests
