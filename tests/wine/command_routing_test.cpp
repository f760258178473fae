// Commands go from the active view to its document, the frame and the
// application, and the first that lists one runs it, unless its update
// handler disables it now; menu items and toolbar buttons of commands
// nobody handles are greyed, and one update handler serves several commands.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "app/resource.h"
#include "framework/app.h"
#include "framework/bars.h"
#include "framework/doc.h"
#include "framework/frame.h"
#include "framework/view.h"

namespace {

// Each level handles the commands from its own number up, so that a lower
// level's number is also listed by every level above it.
constexpr UINT ID_T_VIEW = 40001;
constexpr UINT ID_T_DOC = 40002;
constexpr UINT ID_T_FRAME = 40003;
constexpr UINT ID_T_APP = 40004;
constexpr UINT ID_T_NOBODY = 40005;
constexpr UINT ID_T_PICK_ONE = 40006;  // one update handler for both
constexpr UINT ID_T_PICK_TWO = 40007;
constexpr UINT ID_T_GATED = 40008;      // the view only updates it, the application runs it
constexpr UINT ID_T_GATE_ONLY = 40009;  // the view only updates it, nobody runs it

std::vector<std::string> g_ran;  // who ran which command, in order
bool g_pickEnabled = true;
int g_pickUpdates = 0;
bool g_gateEnabled = true;

std::string Ran(const char* who, UINT id)
{
    return std::string(who) + ":" + std::to_string(id);
}

class TestApp : public CWinApp {
public:
    TestApp() : CWinApp("HoltscanRoutingTest") {}
    bool OnCmdMsg(UINT id, CCmdUI* ui) override;
    void OnCommand(UINT id) { g_ran.push_back(Ran("app", id)); }
    void OnGated() { g_ran.push_back(Ran("app", ID_T_GATED)); }
};
const CommandEntry<TestApp> kAppCommands[] = {
    CommandRange<TestApp>(ID_T_VIEW, ID_T_APP, &TestApp::OnCommand),
    // Also listed by the view, which asks its update handler first.
    CommandRange<TestApp>(ID_T_PICK_ONE, ID_T_PICK_TWO, &TestApp::OnCommand),
    Command<TestApp>(ID_T_GATED, &TestApp::OnGated),
};
bool TestApp::OnCmdMsg(UINT id, CCmdUI* ui)
{
    return DispatchCommand<TestApp>(this, kAppCommands, id, ui) || CWinApp::OnCmdMsg(id, ui);
}
TestApp g_app;

class TestDoc : public CDocument {
public:
    static const CRuntimeClass kRuntimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &kRuntimeClass; }
    bool OnCmdMsg(UINT id, CCmdUI* ui) override;
    void OnCommand(UINT id) { g_ran.push_back(Ran("doc", id)); }
};
const CRuntimeClass TestDoc::kRuntimeClass = MakeCreatableClass<TestDoc, CDocument>("TestDoc");
const CommandEntry<TestDoc> kDocCommands[] = {
    CommandRange<TestDoc>(ID_T_VIEW, ID_T_DOC, &TestDoc::OnCommand),
};
bool TestDoc::OnCmdMsg(UINT id, CCmdUI* ui)
{
    return DispatchCommand<TestDoc>(this, kDocCommands, id, ui) || CDocument::OnCmdMsg(id, ui);
}

class TestFrame : public CFrameWnd {
public:
    static const CRuntimeClass kRuntimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &kRuntimeClass; }
    int OnCreate(CREATESTRUCTA* cs) override
    {
        if (CFrameWnd::OnCreate(cs) == -1)
            return -1;
        if (!m_toolBar.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP, RECT{},
                                AFX_IDW_TOOLBAR))
            return -1;
        if (!m_toolBar.SetButtons(
                {ID_T_VIEW, ID_T_APP, ID_T_NOBODY, ID_T_PICK_ONE, ID_T_PICK_TWO, ID_T_GATED, ID_T_GATE_ONLY}))
            return -1;
        RecalcLayout();
        return 0;
    }
    bool OnFrameCmdMsg(UINT id, CCmdUI* ui) override;
    void OnCommand(UINT id) { g_ran.push_back(Ran("frame", id)); }

    CToolBar m_toolBar;
};
const CRuntimeClass TestFrame::kRuntimeClass = MakeCreatableClass<TestFrame, CFrameWnd>("TestFrame");
const CommandEntry<TestFrame> kFrameCommands[] = {
    CommandRange<TestFrame>(ID_T_VIEW, ID_T_FRAME, &TestFrame::OnCommand),
};
bool TestFrame::OnFrameCmdMsg(UINT id, CCmdUI* ui)
{
    return DispatchCommand<TestFrame>(this, kFrameCommands, id, ui) || CFrameWnd::OnFrameCmdMsg(id, ui);
}

class TestView : public CCtrlView {
public:
    static const CRuntimeClass kRuntimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &kRuntimeClass; }
    TestView() : CCtrlView("STATIC", WS_CHILD | WS_VISIBLE) {}
    bool OnCmdMsg(UINT id, CCmdUI* ui) override;
    void OnViewCommand() { g_ran.push_back(Ran("view", ID_T_VIEW)); }
    void OnPickOne() { g_ran.push_back(Ran("view", ID_T_PICK_ONE)); }
    void OnPickTwo() { g_ran.push_back(Ran("view", ID_T_PICK_TWO)); }
    void OnUpdatePick(CCmdUI& ui)
    {
        ++g_pickUpdates;
        ui.Enable(g_pickEnabled);
    }
    void OnUpdateGate(CCmdUI& ui) { ui.Enable(g_gateEnabled); }
};
const CRuntimeClass TestView::kRuntimeClass = MakeCreatableClass<TestView, CCtrlView>("TestView");
const CommandEntry<TestView> kViewCommands[] = {
    Command<TestView>(ID_T_VIEW, &TestView::OnViewCommand),
    Command<TestView>(ID_T_PICK_ONE, &TestView::OnPickOne, &TestView::OnUpdatePick),
    Command<TestView>(ID_T_PICK_TWO, &TestView::OnPickTwo, &TestView::OnUpdatePick),
    UpdateOnlyRange<TestView>(ID_T_GATED, ID_T_GATE_ONLY, &TestView::OnUpdateGate),
};
bool TestView::OnCmdMsg(UINT id, CCmdUI* ui)
{
    return DispatchCommand<TestView>(this, kViewCommands, id, ui) || CCtrlView::OnCmdMsg(id, ui);
}

class CommandRouting : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        g_app.AddDocTemplate(std::make_unique<CSingleDocTemplate>(IDR_APP_FRAME, RuntimeClassOf<TestDoc>(),
                                                                  RuntimeClassOf<TestFrame>(),
                                                                  RuntimeClassOf<TestView>()));
        ASSERT_NE(g_app.GetDocTemplate()->OpenDocumentFile(nullptr, false), nullptr);
        s_frame = static_cast<TestFrame*>(g_app.m_pMainWnd);
    }
    static void TearDownTestSuite()
    {
        if (g_app.m_pMainWnd)
            g_app.m_pMainWnd->DestroyWindow();
    }
    void SetUp() override
    {
        g_ran.clear();
        g_pickEnabled = true;
        g_pickUpdates = 0;
        g_gateEnabled = true;
    }
    static void Run(UINT id) { s_frame->SendMessage(WM_COMMAND, id, 0); }

    // The states the frame gives a pop-up's items as it opens.
    static std::vector<UINT> MenuStates(const std::vector<UINT>& ids)
    {
        HMENU menu = ::CreatePopupMenu();
        for (UINT id : ids)
            ::AppendMenuA(menu, MF_STRING, id, "item");
        s_frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(0, FALSE));
        std::vector<UINT> states;
        for (UINT id : ids)
            states.push_back(::GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED);
        ::DestroyMenu(menu);
        return states;
    }
    static bool ButtonEnabled(UINT id) { return s_frame->m_toolBar.SendMessage(TB_ISBUTTONENABLED, id) != 0; }
    static void IdleUpdate() { s_frame->SendMessage(WM_IDLEUPDATECMDUI, TRUE); }

    static TestFrame* s_frame;
};
TestFrame* CommandRouting::s_frame = nullptr;

TEST_F(CommandRouting, TheFirstLevelThatListsACommandRunsIt)
{
    const struct {
        UINT id;
        const char* who;
    } cases[] = {
        {ID_T_VIEW, "view"},
        {ID_T_DOC, "doc"},
        {ID_T_FRAME, "frame"},
        {ID_T_APP, "app"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.who);
        g_ran.clear();
        Run(c.id);
        EXPECT_EQ(g_ran, std::vector<std::string>{Ran(c.who, c.id)});
    }
    g_ran.clear();
    Run(ID_T_NOBODY);
    EXPECT_TRUE(g_ran.empty());
}

TEST_F(CommandRouting, CommandsNobodyHandlesAreGreyedInMenusAndOnTheToolbar)
{
    EXPECT_EQ(MenuStates({ID_T_VIEW, ID_T_DOC, ID_T_FRAME, ID_T_APP, ID_T_NOBODY}),
              (std::vector<UINT>{0, 0, 0, 0, MF_GRAYED}));
    IdleUpdate();
    EXPECT_TRUE(ButtonEnabled(ID_T_VIEW));
    EXPECT_TRUE(ButtonEnabled(ID_T_APP));
    EXPECT_FALSE(ButtonEnabled(ID_T_NOBODY));
}

TEST_F(CommandRouting, OneUpdateHandlerServesSeveralCommands)
{
    for (bool enabled : {false, true, false}) {
        SCOPED_TRACE(enabled ? "enabled" : "disabled");
        g_pickEnabled = enabled;
        g_pickUpdates = 0;
        const UINT grey = enabled ? 0 : MF_GRAYED;
        EXPECT_EQ(MenuStates({ID_T_PICK_ONE, ID_T_PICK_TWO}), (std::vector<UINT>{grey, grey}));
        EXPECT_EQ(g_pickUpdates, 2);
        IdleUpdate();
        EXPECT_EQ(ButtonEnabled(ID_T_PICK_ONE), enabled);
        EXPECT_EQ(ButtonEnabled(ID_T_PICK_TWO), enabled);
    }
}

TEST_F(CommandRouting, ACommandDisabledSinceItWasShownDoesNotRunAnywhere)
{
    // Shown enabled, then disabled before the command arrives (a key, or a
    // click on a button not yet greyed): neither the view nor the
    // application, which lists it too, runs it.
    g_pickEnabled = true;
    IdleUpdate();
    ASSERT_TRUE(ButtonEnabled(ID_T_PICK_ONE));
    g_pickEnabled = false;
    g_pickUpdates = 0;
    Run(ID_T_PICK_ONE);
    Run(ID_T_PICK_TWO);
    EXPECT_TRUE(g_ran.empty());
    // The update handler is asked once for each, in the same lookup.
    EXPECT_EQ(g_pickUpdates, 2);

    g_pickEnabled = true;
    Run(ID_T_PICK_TWO);
    EXPECT_EQ(g_ran, std::vector<std::string>{Ran("view", ID_T_PICK_TWO)});
}

// An entry that only updates, in a target before the one that runs the
// command: a menu, a button and a key see the same state.
TEST_F(CommandRouting, AnEntryThatOnlyUpdatesGreysAndStopsACommandAlike)
{
    const struct {
        const char* name;
        UINT id;
        bool gate;  // what the view's update handler says
        bool enabled;
        std::vector<std::string> ran;
    } cases[] = {
        {"disabled before the target that runs it", ID_T_GATED, false, false, {}},
        {"let through to the target that runs it", ID_T_GATED, true, true, {Ran("app", ID_T_GATED)}},
        {"let through, and nobody runs it", ID_T_GATE_ONLY, true, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_gateEnabled = c.gate;
        EXPECT_EQ(MenuStates({c.id}), std::vector<UINT>{c.enabled ? 0u : MF_GRAYED});
        IdleUpdate();
        EXPECT_EQ(ButtonEnabled(c.id), c.enabled);
        g_ran.clear();
        Run(c.id);
        EXPECT_EQ(g_ran, c.ran);
    }
}

}  // namespace
