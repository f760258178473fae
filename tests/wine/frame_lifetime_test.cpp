// Who deletes the document template's frame and view, and when: a frame or
// view whose window cannot be made is deleted once by its creator with one
// message to the user, one that came to life goes with its window, a window
// object someone else made is left to its maker, and closing the main frame
// touches nothing it has deleted. What goes inside a nested message loop is
// deleted only when the outermost dispatch returns. The checked framework
// stops the test at any use of a deleted object, and at a call on one
// whose window went in such a loop.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/resource.h"
#include "framework/app.h"
#include "framework/dialog.h"
#include "framework/doc.h"
#include "framework/frame.h"
#include "framework/live_ref.h"
#include "framework/view.h"

namespace {

// Constructions and destructions of each test class.
struct Tally {
    int made = 0;
    int gone = 0;
};
Tally g_docs, g_frames, g_views;
bool g_failFrame = false;
bool g_failView = false;
// The classes of the objects deleted, in order, and those deleted by the
// time the program's end stored its settings.
std::vector<std::string> g_deleted;
std::vector<std::string> g_deletedAtExit;

class LifetimeApp : public CWinApp {
public:
    using CWinApp::CWinApp;
    int ExitInstance() override
    {
        g_deletedAtExit = g_deleted;
        return CWinApp::ExitInstance();
    }
};
LifetimeApp g_app("HoltscanLifetimeTest");

// Sent to a view: runs g_nested inside the view's own dispatch.
constexpr UINT WM_RUN_NESTED = WM_APP + 1;
std::function<void()> g_nested;

class TestDoc : public CDocument {
public:
    static const CRuntimeClass kRuntimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &kRuntimeClass; }
    TestDoc() { ++g_docs.made; }
    ~TestDoc() override
    {
        ++g_docs.gone;
        g_deleted.push_back("doc");
    }
};
const CRuntimeClass TestDoc::kRuntimeClass = MakeCreatableClass<TestDoc, CDocument>("TestDoc");

class TestFrame : public CFrameWnd {
public:
    static const CRuntimeClass kRuntimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &kRuntimeClass; }
    TestFrame() { ++g_frames.made; }
    ~TestFrame() override
    {
        ++g_frames.gone;
        g_deleted.push_back("frame");
    }
    int OnCreate(CREATESTRUCTA* cs) override
    {
        if (g_failFrame || CFrameWnd::OnCreate(cs) == -1)
            return -1;
        // A member window, as a frame's bars are.
        return m_bar.CreateEx(0, "STATIC", "", WS_CHILD, 0, 0, 0, 0, m_hWnd, nullptr) ? 0 : -1;
    }
    CStatic m_bar;
};
const CRuntimeClass TestFrame::kRuntimeClass = MakeCreatableClass<TestFrame, CFrameWnd>("TestFrame");

class TestView : public CCtrlView {
public:
    static const CRuntimeClass kRuntimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &kRuntimeClass; }
    TestView() : CCtrlView("STATIC", WS_CHILD | WS_VISIBLE) { ++g_views.made; }
    ~TestView() override
    {
        ++g_views.gone;
        g_deleted.push_back("view");
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_CREATE && g_failView)
            return -1;
        if (message == WM_RUN_NESTED) {
            g_nested();
            return 0;
        }
        return CCtrlView::WindowProc(message, wParam, lParam);
    }
};
const CRuntimeClass TestView::kRuntimeClass = MakeCreatableClass<TestView, CCtrlView>("TestView");

// Texts of the message boxes this thread showed; each is answered at once.
std::vector<std::string> g_boxes;

BOOL CALLBACK AnswerBox(HWND hwnd, LPARAM)
{
    char cls[16] = "";
    ::GetClassNameA(hwnd, cls, sizeof cls);
    if (::lstrcmpA(cls, "#32770") != 0 || !::IsWindowVisible(hwnd) || ::GetPropA(hwnd, "answered"))
        return TRUE;
    char text[512] = "";
    ::GetDlgItemTextA(hwnd, 0xFFFF, text, sizeof text);  // the message's static
    g_boxes.push_back(text);
    ::SetPropA(hwnd, "answered", reinterpret_cast<HANDLE>(1));
    ::PostMessageA(hwnd, WM_COMMAND, IDOK, 0);
    return TRUE;
}

void CALLBACK AnswerBoxes(HWND, UINT, UINT_PTR, DWORD)
{
    ::EnumThreadWindows(::GetCurrentThreadId(), AnswerBox, 0);
}

class FrameLifetime : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        g_app.AddDocTemplate(std::make_unique<CSingleDocTemplate>(IDR_APP_FRAME, RuntimeClassOf<TestDoc>(),
                                                                  RuntimeClassOf<TestFrame>(),
                                                                  RuntimeClassOf<TestView>()));
    }
    void SetUp() override
    {
        Reset();
        // The message loop of a message box runs thread timers.
        m_timer = ::SetTimer(nullptr, 0, 50, AnswerBoxes);
    }
    void TearDown() override { ::KillTimer(nullptr, m_timer); }
    static void Reset()
    {
        g_docs = g_frames = g_views = {};
        g_failFrame = g_failView = false;
        g_boxes.clear();
        g_deleted.clear();
        g_deletedAtExit.clear();
        g_nested = nullptr;
        g_app.m_pMainWnd = nullptr;
    }
    static CDocument* OpenNew() { return g_app.GetDocTemplate()->OpenDocumentFile(nullptr); }
    static std::string FailedToCreate() { return LoadResString(AFX_IDP_FAILED_TO_CREATE_DOC); }

    UINT_PTR m_timer = 0;
};

TEST_F(FrameLifetime, FailingCreationIsToldOnceAndLeavesNothing)
{
    const struct {
        const char* name;
        bool failFrame;
        bool failView;
        int views;  // view objects made before the failure
    } cases[] = {
        {"frame's WM_CREATE fails", true, false, 0},
        {"view's WM_CREATE fails", false, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        g_failFrame = c.failFrame;
        g_failView = c.failView;
        EXPECT_EQ(OpenNew(), nullptr);
        EXPECT_EQ(g_boxes, std::vector<std::string>{FailedToCreate()});
        EXPECT_EQ(g_frames.made, 1);
        EXPECT_EQ(g_frames.gone, 1);
        EXPECT_EQ(g_views.made, c.views);
        EXPECT_EQ(g_views.gone, c.views);
        EXPECT_EQ(g_docs.made, 1);
        EXPECT_EQ(g_docs.gone, 1);
        EXPECT_EQ(g_app.GetDocTemplate()->GetOnlyDocument(), nullptr);
        EXPECT_EQ(g_app.m_pMainWnd, nullptr);
    }
}

TEST_F(FrameLifetime, ClosingTheMainFrameDeletesFrameViewAndDocumentOnce)
{
    CDocument* doc = OpenNew();
    ASSERT_NE(doc, nullptr);
    auto* frame = static_cast<CFrameWnd*>(g_app.m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    const HWND hwnd = frame->m_hWnd;
    ASSERT_NE(frame->GetActiveView(), nullptr);
    EXPECT_EQ(frame->GetActiveView()->GetDocument(), doc);

    // What File > Exit, the close box and Alt+F4 all come down to.
    ::SendMessageA(hwnd, WM_CLOSE, 0, 0);
    EXPECT_FALSE(::IsWindow(hwnd));
    EXPECT_EQ(g_app.m_pMainWnd, nullptr);
    EXPECT_TRUE(g_boxes.empty());
    EXPECT_EQ(g_frames.made, 1);
    EXPECT_EQ(g_frames.gone, 1);
    EXPECT_EQ(g_views.made, 1);
    EXPECT_EQ(g_views.gone, 1);
    EXPECT_EQ(g_docs.gone, 1);
    MSG quit;
    EXPECT_TRUE(::PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST_F(FrameLifetime, DestroyingAFrameWithoutADocumentDeletesIt)
{
    auto frame = std::make_unique<TestFrame>();
    ASSERT_TRUE(frame->LoadFrame(IDR_APP_FRAME));
    const HWND hwnd = CWnd::GiveToWindow(std::move(frame))->m_hWnd;
    ::DestroyWindow(hwnd);
    EXPECT_EQ(g_frames.gone, 1);
}

TEST_F(FrameLifetime, OnlyTheObjectsTheTemplateMadeGoWithTheirWindows)
{
    ASSERT_NE(OpenNew(), nullptr);
    const HWND frame = g_app.m_pMainWnd->m_hWnd;
    {
        // A second view in the same frame, made here on the stack.
        TestView local;
        ASSERT_TRUE(local.CreateEx(0, nullptr, "", 0, 0, 0, 10, 10, frame, reinterpret_cast<HMENU>(1)));
        ::SendMessageA(frame, WM_CLOSE, 0, 0);
        EXPECT_FALSE(::IsWindow(frame));
        EXPECT_EQ(g_frames.gone, 1);
        EXPECT_EQ(g_views.made, 2);
        EXPECT_EQ(g_views.gone, 1) << "only the template's view goes with its window";
        EXPECT_EQ(local.m_hWnd, nullptr);
        EXPECT_FALSE(local.IsWindow());
    }
    EXPECT_EQ(g_views.gone, 2);
}

TEST_F(FrameLifetime, AMainFrameTheDocumentsLeaveStandingClosesWithoutThem)
{
    CDocument* doc = OpenNew();
    ASSERT_NE(doc, nullptr);
    const HWND docFrame = g_app.m_pMainWnd->m_hWnd;
    // The main frame shows a view of the document that lives in no frame,
    // so closing the document deletes the document and its own frame but
    // leaves this one.
    const HWND holder = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                          ::GetModuleHandleA(nullptr), nullptr);
    TestView loose;
    ASSERT_TRUE(loose.CreateEx(0, nullptr, "", 0, 0, 0, 10, 10, holder, reinterpret_cast<HMENU>(1)));
    doc->AddView(&loose);
    auto made = std::make_unique<TestFrame>();
    ASSERT_TRUE(made->LoadFrame(IDR_APP_FRAME));
    CFrameWnd* main = CWnd::GiveToWindow(std::move(made));
    const HWND mainHwnd = main->m_hWnd;
    main->SetActiveView(&loose);
    g_app.m_pMainWnd = main;

    ::SendMessageA(mainHwnd, WM_CLOSE, 0, 0);
    EXPECT_FALSE(::IsWindow(docFrame));
    EXPECT_FALSE(::IsWindow(mainHwnd));
    EXPECT_EQ(g_app.m_pMainWnd, nullptr);
    EXPECT_EQ(g_docs.gone, 1);
    EXPECT_EQ(g_frames.gone, 2);
    EXPECT_EQ(loose.GetDocument(), nullptr);
    MSG quit;
    EXPECT_TRUE(::PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    ::DestroyWindow(holder);
}

// A window of another thread of this process. A message sent to it makes
// it send WM_CLOSE to the window in wParam first: our thread, waiting for
// the answer, takes that close in the middle of its own dispatch.
class CloserThread {
public:
    static constexpr UINT kCloseThen = WM_APP + 2;
    CloserThread()
    {
        m_thread = std::thread([this] {
            WNDCLASSA wc{};
            wc.lpfnWndProc = &Proc;
            wc.hInstance = ::GetModuleHandleA(nullptr);
            wc.lpszClassName = "HoltscanCloser";
            ::RegisterClassA(&wc);
            HWND hwnd = ::CreateWindowExA(0, wc.lpszClassName, "closer", WS_POPUP, 0, 0, 10, 10, nullptr,
                                          nullptr, wc.hInstance, nullptr);
            m_threadId.store(::GetCurrentThreadId());
            m_hwnd.store(hwnd);
            MSG msg;
            while (::GetMessageA(&msg, nullptr, 0, 0) > 0)
                ::DispatchMessageA(&msg);
            ::DestroyWindow(hwnd);
        });
        while (!m_hwnd.load())
            ::Sleep(1);
    }
    ~CloserThread()
    {
        ::PostThreadMessageA(m_threadId.load(), WM_QUIT, 0, 0);
        m_thread.join();
    }
    HWND Window() const { return m_hwnd.load(); }

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == kCloseThen) {
            ::SendMessageA(reinterpret_cast<HWND>(wParam), WM_CLOSE, 0, 0);
            return 1;
        }
        return ::DefWindowProcA(hwnd, message, wParam, lParam);
    }
    std::thread m_thread;
    std::atomic<HWND> m_hwnd{nullptr};
    std::atomic<DWORD> m_threadId{0};
};

// The ways our code waits while other code of ours runs.
struct NestedCall {
    const char* name;
    std::function<void(HWND frame)> call;
};

std::vector<NestedCall> NestedCalls(const CloserThread& closer)
{
    const HWND other = closer.Window();
    return {
        {"a send to another thread's window",
         [other](HWND frame) {
             ::SendMessageA(other, CloserThread::kCloseThen, reinterpret_cast<WPARAM>(frame), 0);
         }},
        {"a message box",
         [](HWND frame) {
             ::PostMessageA(frame, WM_CLOSE, 0, 0);
             ::MessageBoxA(nullptr, "nested", "HoltscanLifetimeTest", MB_OK);
         }},
    };
}

void DropQuit()
{
    MSG quit;
    while (::PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
}

TEST_F(FrameLifetime, WhatACloseInANestedLoopDestroysIsDeletedOnceTheOutermostDispatchReturns)
{
    const CloserThread closer;
    for (const NestedCall& nested : NestedCalls(closer)) {
        SCOPED_TRACE(nested.name);
        Reset();
        CDocument* doc = OpenNew();
        ASSERT_NE(doc, nullptr);
        auto* frame = static_cast<CFrameWnd*>(g_app.m_pMainWnd);
        CView* view = frame->GetActiveView();
        ASSERT_NE(view, nullptr);
        const HWND frameHwnd = frame->m_hWnd;
        const HWND viewHwnd = view->m_hWnd;

        bool ran = false;
        g_nested = [&] {
            const CLiveRef frameRef(frame);
            const CLiveRef viewRef(view);
            const CLiveRef docRef(doc);
            nested.call(frameHwnd);
            ran = true;
            EXPECT_FALSE(::IsWindow(frameHwnd));
            // Still whole memory, only without windows.
            EXPECT_EQ(g_frames.gone, 0);
            EXPECT_EQ(g_views.gone, 0);
            EXPECT_EQ(g_docs.gone, 0);
            EXPECT_EQ(view->m_hWnd, nullptr);
            EXPECT_EQ(frame->m_hWnd, nullptr);
            // Gone as far as anyone asks, also for a reference taken now.
            EXPECT_FALSE(frameRef);
            EXPECT_FALSE(viewRef);
            EXPECT_FALSE(docRef);
            EXPECT_FALSE(CLiveRef(frame));
            EXPECT_FALSE(CLiveRef(doc));
        };
        // Through the program's own loop, which ends with the main window.
        ::PostMessageA(viewHwnd, WM_RUN_NESTED, 0, 0);
        g_app.Run();
        EXPECT_TRUE(ran);
        EXPECT_EQ(g_app.m_pMainWnd, nullptr);
        EXPECT_EQ(g_deletedAtExit, (std::vector<std::string>{"view", "frame", "doc"}));
        EXPECT_EQ(g_deleted, g_deletedAtExit);
        EXPECT_EQ(g_app.GetDocTemplate()->GetOnlyDocument(), nullptr);
        DropQuit();
    }
}

class FrameLifetimeDeathTest : public FrameLifetime {};

TEST_F(FrameLifetimeDeathTest, ACallOnAnObjectWhoseWindowWentInANestedLoopStopsNamingItsClass)
{
    const struct {
        const char* name;
        void (*call)(TestFrame* frame);
        const char* report;
    } cases[] = {
        {"the frame", [](TestFrame* f) { f->ShowWindow(SW_SHOW); }, "TestFrame"},
        {"a member window of the frame", [](TestFrame* f) { f->m_bar.ShowWindow(SW_SHOW); }, "CStatic"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DEATH(
            {
                const CloserThread closer;
                ASSERT_NE(OpenNew(), nullptr);
                auto* frame = static_cast<TestFrame*>(g_app.m_pMainWnd);
                g_nested = [&] {
                    NestedCalls(closer).front().call(frame->m_hWnd);
                    // The check this code forgot.
                    c.call(frame);
                };
                ::SendMessageA(frame->GetActiveView()->m_hWnd, WM_RUN_NESTED, 0, 0);
            },
            std::string("object \\w+: ") + c.report + " used after its window was destroyed");
    }
}

}  // namespace
