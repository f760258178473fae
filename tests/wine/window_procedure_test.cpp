// An exception thrown by a message handler stops at the shared window
// procedure: the debugger is told what it was and for which message, the
// window system gets a failed creation or nothing done, and the window
// goes on working.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/app.h"
#include "framework/wnd.h"

namespace {

CWinApp g_app("HoltscanWindowProcedureTest");

constexpr UINT WM_THROW = WM_APP + 1;
constexpr UINT WM_ANSWER = WM_APP + 2;

class ThrowingWnd : public CWnd {
public:
    bool m_throwOnCreate = false;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_CREATE && m_throwOnCreate)
            throw std::runtime_error("no room for the window");
        if (message == WM_THROW)
            throw 42;
        if (message == WM_ANSWER)
            return 7;
        return CWnd::WindowProc(message, wParam, lParam);
    }
    bool Create() { return CreateEx(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr); }
};

// Refuses to take over a window, as a control that cannot get its font might.
class RefusingSubclass : public CWnd {
public:
    void PreSubclassWindow() override { throw std::runtime_error("cannot take this window"); }
};

// What the program told the debugger, caught as the exception by which
// OutputDebugStringA hands its text over.
std::vector<std::string> g_debugText;

LONG CALLBACK CatchDebugText(EXCEPTION_POINTERS* info)
{
    const EXCEPTION_RECORD* r = info->ExceptionRecord;
    if (r->ExceptionCode == DBG_PRINTEXCEPTION_C && r->NumberParameters >= 2)
        g_debugText.emplace_back(reinterpret_cast<const char*>(r->ExceptionInformation[1]));
    return EXCEPTION_CONTINUE_SEARCH;
}

class WindowProcedure : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_debugText.clear();
        m_handler = ::AddVectoredExceptionHandler(1, CatchDebugText);
    }
    void TearDown() override { ::RemoveVectoredExceptionHandler(m_handler); }
    static bool Told(const std::string& a, const std::string& b)
    {
        for (const std::string& text : g_debugText)
            if (text.find(a) != std::string::npos && text.find(b) != std::string::npos)
                return true;
        return false;
    }
    void* m_handler = nullptr;
};

TEST_F(WindowProcedure, AnExceptionInWmCreateFailsTheCreationAndIsTold)
{
    auto wnd = std::make_unique<ThrowingWnd>();
    wnd->m_throwOnCreate = true;
    EXPECT_FALSE(wnd->Create());
    EXPECT_EQ(wnd->m_hWnd, nullptr);
    EXPECT_TRUE(Told("0x0001", "no room for the window")) << ::testing::PrintToString(g_debugText);
    // The object is still the caller's, and it can try again.
    wnd->m_throwOnCreate = false;
    ASSERT_TRUE(wnd->Create());
    wnd->DestroyWindow();
}

TEST_F(WindowProcedure, AnExceptionInAHandlerIsToldAndTheWindowGoesOn)
{
    ThrowingWnd wnd;
    ASSERT_TRUE(wnd.Create());
    EXPECT_EQ(wnd.SendMessage(WM_THROW), 0);
    EXPECT_TRUE(Told("0x8001", "unknown type")) << ::testing::PrintToString(g_debugText);
    EXPECT_EQ(wnd.SendMessage(WM_ANSWER), 7);
    // The handler's message is off the stack of current messages.
    EXPECT_EQ(AfxGetCurrentMessage().message, 0u);
    wnd.DestroyWindow();
}

TEST_F(WindowProcedure, AThrowWhileSubclassingLeavesTheWindowAsItWas)
{
    const HWND hwnd = ::CreateWindowExA(0, "STATIC", "kept", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                        ::GetModuleHandleA(nullptr), nullptr);
    ASSERT_TRUE(hwnd);
    const LONG_PTR proc = ::GetWindowLongPtrA(hwnd, GWLP_WNDPROC);
    {
        RefusingSubclass wnd;
        EXPECT_THROW(wnd.SubclassWindow(hwnd), std::runtime_error);
        EXPECT_EQ(wnd.m_hWnd, nullptr);
        EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), nullptr);
    }
    // The object that went never owned the window: it is still there, with
    // its own procedure.
    EXPECT_TRUE(::IsWindow(hwnd));
    EXPECT_EQ(::GetWindowLongPtrA(hwnd, GWLP_WNDPROC), proc);
    EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), nullptr);
    ::DestroyWindow(hwnd);
}

}  // namespace
