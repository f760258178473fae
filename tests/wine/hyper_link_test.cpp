// The link control on a real static control of a parent window under Wine:
// its setup when subclassed, the fitting, the colours through the parent,
// hover tracking, following the link and the pointer.
#include "about/hyper_link.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "link_fixture.h"
#include "support/process.h"
#include "support/temp_folder.h"
#include "support/wait.h"

namespace {

using namespace holtscan;

// The control's state and class-wide settings, open to the tests.
class ProbeLink : public CHyperLink {
public:
    using CHyperLink::m_active;
    using CHyperLink::m_hover;
    using CHyperLink::m_linkFont;
    using CHyperLink::m_options;
    using CHyperLink::m_target;
    using CHyperLink::m_tipCtrl;
    using CHyperLink::m_visited;
    using CHyperLink::s_activeColor;
    using CHyperLink::s_handCursor;
    using CHyperLink::s_hoverColor;
    using CHyperLink::s_linkColor;
    using CHyperLink::s_visitedColor;

    // What the tooltip shows for the link, asked of the tooltip control.
    std::string TipText()
    {
        // The buffer starts as an empty string, so if the tooltip control copies nothing the
        // caller compares against "" and not against stray bytes.
        char text[1024] = "";
        TTTOOLINFOA ti{};
        ti.cbSize = TTTOOLINFOA_V1_SIZE;
        // The tooltip control finds a tool by the pair of hwnd and uId, so both must match what
        // the link registered for itself. If the link ever gives its tool another id, this helper
        // has to follow.
        ti.hwnd = m_hWnd;
        ti.uId = 1;
        ti.lpszText = text;
        m_tipCtrl.SendMessage(TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&ti));
        return text;
    }
};

constexpr const char* kParentClass = "HoltscanTest.HyperLinkParent";

// The two corners of the rectangle are mapped as two points from the screen to the client area of
// the parent. The result is in the same coordinates as the position a child is created with, so
// the tests can compare the two directly.
RECT WindowRectIn(HWND parent, HWND child)
{
    RECT r{};
    ::GetWindowRect(child, &r);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// A client rectangle starts at 0,0, so its right and bottom are the width and height of the area
// inside the border.
RECT ClientRectOf(HWND hwnd)
{
    RECT r{};
    ::GetClientRect(hwnd, &r);
    return r;
}

// Each test puts its controls on a visible parent window of its own, bound
// to a framework object so that the colour message comes back reflected.
class HyperLink : public testing::Test {
protected:
    // The class stays registered after the first test, so in later tests of the same run
    // RegisterClassA fails. Its result is ignored for that reason; the creation of the window is
    // the check that counts.
    void SetUp() override
    {
        WNDCLASSA wc{};
        wc.lpfnWndProc = ::DefWindowProcA;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = kParentClass;
        ::RegisterClassA(&wc);
        ASSERT_TRUE(m_parent.CreateEx(0, kParentClass, "HyperLink test", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                      130, 110, 420, 220, nullptr, nullptr));
        LOGFONTA lf{};
        // A negative height asks for characters 11 units high, where a positive one would give the
        // height of the whole cell.
        lf.lfHeight = -11;
        ::lstrcpyA(lf.lfFaceName, "MS Sans Serif");
        ASSERT_TRUE(m_font.CreateFontIndirect(&lf));
        // The second font reuses the first description, so the two differ in the underline alone.
        lf.lfUnderline = TRUE;
        ASSERT_TRUE(m_underlinedFont.CreateFontIndirect(&lf));
    }

    // Destroying the parent takes its static controls with it. The state colours are shared by all
    // links of the process, so they are set again here; otherwise the colours of one test would
    // show in the next.
    void TearDown() override
    {
        m_parent.DestroyWindow();
        CHyperLink::SetStateColors(RGB(0, 0, 255), RGB(0, 128, 128), RGB(128, 0, 128), RGB(255, 0, 0));
    }

    // A static control of the parent with the font given (none: no font).
    HWND MakeStatic(const char* text, DWORD style, RECT at, HFONT font)
    {
        // The rectangle is turned into a position and a size: {20, 30, 220, 60} becomes a control
        // at 20,30 that is 200 wide and 30 high.
        HWND hwnd = ::CreateWindowExA(0, "Static", text, WS_CHILD | WS_VISIBLE | style, at.left, at.top,
                                      at.right - at.left, at.bottom - at.top, m_parent, nullptr,
                                      ::GetModuleHandleA(nullptr), nullptr);
        // WM_SETFONT hands over the handle and not a copy, so the font must outlive the control. A
        // control that is never sent one answers WM_GETFONT with null, which is the case the test
        // without a font needs.
        if (font)
            ::SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        return hwnd;
    }

    // A link on a new static control, subclassed after `prepare` ran.
    std::unique_ptr<ProbeLink> MakeLink(const char* text, std::uint32_t options = HLO_DEFAULT,
                                        const std::string& target = "", DWORD style = SS_LEFT,
                                        RECT at = {20, 30, 220, 60})
    {
        // Options and target are set before subclassing because the link completes its text, font,
        // size and tooltip from them at that moment. The check is an EXPECT, since an ASSERT
        // cannot be used in a function that returns a value.
        auto link = std::make_unique<ProbeLink>();
        link->m_options = options;
        link->SetTarget(target);
        EXPECT_TRUE(link->SubclassWindow(MakeStatic(text, style, at, m_font.GetSafeHandle())));
        return link;
    }

    // The text colour the control picks when its parent is asked for it;
    // every state paints on a transparent background with the null brush.
    COLORREF PaintedColour(HWND control)
    {
        // The memory DC is given an odd colour and an opaque background first. A control that did
        // not answer would leave RGB(1, 2, 3) and OPAQUE behind, and the checks below would
        // notice.
        HDC dc = ::CreateCompatibleDC(nullptr);
        ::SetTextColor(dc, RGB(1, 2, 3));
        ::SetBkMode(dc, OPAQUE);
        // The message goes to the parent, as it does when a static control paints, and the parent
        // hands it back to the control named in lParam. Sending it to the control itself would
        // skip the route under test.
        const auto brush = ::SendMessageA(m_parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                          reinterpret_cast<LPARAM>(control));
        EXPECT_EQ(reinterpret_cast<HGDIOBJ>(brush), ::GetStockObject(NULL_BRUSH));
        EXPECT_EQ(::GetBkMode(dc), TRANSPARENT);
        const COLORREF colour = ::GetTextColor(dc);
        ::DeleteDC(dc);
        return colour;
    }

    CWnd m_parent;
    // The fonts are members, so they are deleted after TearDown has destroyed the controls that
    // still hold their handles.
    CFont m_font;
    CFont m_underlinedFont;
};

// A missing target is taken from the text and a missing text from the target. When both are given
// neither changes, and when both are empty they stay empty, yet the tooltip window still exists.
TEST_F(HyperLink, SubclassingCompletesTargetAndTextFromEachOther)
{
    const struct {
        const char* target;
        const char* text;
        const char* wantTarget;
        const char* wantText;
    } cases[] = {
        {"", "X", "X", "X"},
        {"http://x.example/", "", "http://x.example/", "http://x.example/"},
        {"http://x.example/", "x.example", "http://x.example/", "x.example"},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("target '") + c.target + "', text '" + c.text + "'");
        auto link = MakeLink(c.text, HLO_DEFAULT, c.target);
        EXPECT_EQ(link->m_target, c.wantTarget);
        EXPECT_EQ(link->GetWindowText(), c.wantText);
        ASSERT_TRUE(link->m_tipCtrl.IsWindow());
        EXPECT_EQ(link->TipText(), c.wantTarget);
    }
}

// The two cases cross over: one has to add an underline the source lacks, the other to remove one
// it has. A link that merely kept the source font would fail both.
TEST_F(HyperLink, LinkFontIsACopyWithTheUnderlineOfTheOptions)
{
    const struct {
        const char* name;
        HFONT source;
        std::uint32_t options;
        BYTE underline;
    } cases[] = {
        {"plain font, underline option", m_font.GetSafeHandle(), HLO_DEFAULT, 1},
        {"underlined font, no underline option", m_underlinedFont.GetSafeHandle(),
         HLO_DEFAULT & ~HLO_UNDERLINE, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto link = std::make_unique<ProbeLink>();
        link->m_options = c.options;
        // MakeLink would give the control the plain font every time, so the control is made here
        // with the source font of the case.
        ASSERT_TRUE(link->SubclassWindow(MakeStatic("x.example", SS_LEFT, {20, 30, 220, 60}, c.source)));
        const auto font = reinterpret_cast<HFONT>(link->SendMessage(WM_GETFONT));
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font, link->m_linkFont.GetSafeHandle());
        EXPECT_NE(font, c.source);
        LOGFONTA got{}, source{};
        ::GetObjectA(font, sizeof got, &got);
        ::GetObjectA(c.source, sizeof source, &source);
        EXPECT_EQ(got.lfUnderline, c.underline);
        EXPECT_EQ(got.lfHeight, source.lfHeight);
        EXPECT_STREQ(got.lfFaceName, source.lfFaceName);
    }
}

// Without a font there is nothing to measure the text with, so the link drops the fitting option
// when it is subclassed. The longer target set afterwards must reach the tooltip but leave the
// window as it is.
TEST_F(HyperLink, WithoutAFontItKeepsItsSizeForGood)
{
    const RECT at{20, 30, 220, 60};
    ProbeLink link;
    ASSERT_TRUE(link.SubclassWindow(MakeStatic("x.example", SS_LEFT, at, nullptr)));
    EXPECT_EQ(link.m_options & HLO_FITTOTEXT, 0u);
    EXPECT_EQ(link.m_linkFont.GetSafeHandle(), nullptr);
    link.SetTarget("http://a-much-longer-address.example/with/a/path");
    const RECT now = WindowRectIn(m_parent, link);
    EXPECT_TRUE(::EqualRect(&now, &at));
    EXPECT_TRUE(link.IsWindowVisible());
    EXPECT_EQ(link.TipText(), "http://a-much-longer-address.example/with/a/path");
}

TEST_F(HyperLink, FitsToItsUnderlinedTextInItsParent)
{
    // The odd width and the even height make the halves round differently, depending on the size
    // of the text.
    const RECT at{20, 30, 221, 70};  // 201 by 40
    const struct {
        const char* name;
        DWORD style;
    } cases[] = {
        {"left", SS_LEFT},
        {"left with a border", SS_LEFT | WS_BORDER},
        {"centred", SS_CENTER},
        {"right", SS_RIGHT},
        {"left, centred vertically", SS_LEFT | SS_CENTERIMAGE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto link = MakeLink("www.kelderwick.example", HLO_DEFAULT, "", c.style, at);
        SIZE text{};
        // The expected size is measured with the link's own font, because the underlined copy is
        // what the control draws with. The old font is selected back before the DC is released.
        HDC dc = ::GetDC(link->m_hWnd);
        HGDIOBJ old = ::SelectObject(dc, link->m_linkFont.GetSafeHandle());
        ::GetTextExtentPoint32A(dc, "www.kelderwick.example", 22, &text);
        ::SelectObject(dc, old);
        ::ReleaseDC(link->m_hWnd, dc);

        const RECT window = WindowRectIn(m_parent, *link);
        const RECT client = ClientRectOf(*link);
        // The border takes one pixel on each side, so the window must be 2 larger than the text
        // both ways. A window made exactly as large as the text would cut it off.
        const int border = (c.style & WS_BORDER) ? 2 : 0;
        EXPECT_EQ((window.right - window.left) - client.right, border);
        EXPECT_EQ((window.bottom - window.top) - client.bottom, border);
        // SS_LEFT is zero and cannot be tested as a bit, so left alignment is what remains in the
        // last branch.
        if (c.style & SS_CENTER) {
            EXPECT_NEAR(client.right, text.cx, 1);
            // The sums are twice the centre, which avoids halving. Here at.left + at.right is 241;
            // a text of even width gives an even sum, so 240 or 242 is the nearest it can come.
            EXPECT_NEAR(window.left + window.right, at.left + at.right, 1) << "the centre stays";
        } else if (c.style & SS_RIGHT) {
            EXPECT_EQ(client.right, text.cx);
            EXPECT_EQ(window.right, at.right);
        } else {
            EXPECT_EQ(client.right, text.cx);
            EXPECT_EQ(window.left, at.left);
        }
        if (c.style & SS_CENTERIMAGE) {
            EXPECT_NEAR(client.bottom, text.cy, 1);
            EXPECT_NEAR(window.top + window.bottom, at.top + at.bottom, 1);
        } else {
            EXPECT_EQ(client.bottom, text.cy);
            EXPECT_EQ(window.top, at.top);
        }
    }
}

// The first link shows that focus wins over a visited link or a hover without its option. The
// second shows that HLO_NOACTIVECOLOR keeps the plain colour under focus, while hovering still
// changes it.
TEST_F(HyperLink, ColourFollowsTheStateThroughTheParent)
{
    const COLORREF link = RGB(1, 1, 1), active = RGB(2, 2, 2), visited = RGB(3, 3, 3), hover = RGB(4, 4, 4);
    CHyperLink::SetStateColors(link, active, visited, hover);

    auto plain = MakeLink("x.example", HLO_DEFAULT);
    EXPECT_EQ(PaintedColour(*plain), link);
    plain->SetFocus();
    EXPECT_EQ(PaintedColour(*plain), active) << "focused";
    plain->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
    EXPECT_EQ(PaintedColour(*plain), active) << "hovered without the hover option";
    // The focus has to leave first, since the active colour would otherwise hide the visited one.
    m_parent.SetFocus();
    plain->m_visited = TRUE;
    EXPECT_EQ(PaintedColour(*plain), visited);

    auto hovering = MakeLink("x.example", HLO_DEFAULT | HLO_HOVERCOLOR | HLO_NOACTIVECOLOR);
    hovering->SetFocus();
    EXPECT_EQ(PaintedColour(*hovering), link) << "focused, never the active colour";
    hovering->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
    EXPECT_EQ(PaintedColour(*hovering), hover);
}

// Only for the hover colour is -1 replaced, and it is stored as the system colour of that moment.
// The other three keep the value unchanged.
TEST(HyperLinkColours, HoverOfMinusOneIsTheHighlightOfTheMoment)
{
    const auto none = static_cast<COLORREF>(-1);
    CHyperLink::SetStateColors(RGB(9, 9, 9), RGB(8, 8, 8), RGB(7, 7, 7), none);
    EXPECT_EQ(ProbeLink::s_hoverColor, ::GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(ProbeLink::s_linkColor, RGB(9, 9, 9));
    CHyperLink::SetStateColors(none, none, none, RGB(6, 6, 6));
    EXPECT_EQ(ProbeLink::s_linkColor, none);
    EXPECT_EQ(ProbeLink::s_activeColor, none);
    EXPECT_EQ(ProbeLink::s_visitedColor, none);
    EXPECT_EQ(ProbeLink::s_hoverColor, RGB(6, 6, 6));
    // This test has no fixture and so no TearDown, and must put the shared colours back itself.
    CHyperLink::SetStateColors(RGB(0, 0, 255), RGB(0, 128, 128), RGB(128, 0, 128), RGB(255, 0, 0));
}

TEST_F(HyperLink, HoverTracksThePointerWithCapture)
{
    auto link = MakeLink("x.example");
    // A plain static control lets the mouse through to its parent, so the link has to claim it.
    // The parent is placed at 130,110, so the screen point 0,0 is off the link and the answer does
    // not depend on the point.
    EXPECT_EQ(link->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(0, 0)), HTCLIENT) << "takes the mouse";
    link->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(1, 1));
    EXPECT_TRUE(link->m_hover);
    EXPECT_EQ(::GetCapture(), link->m_hWnd);
    link->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(3, 2));
    EXPECT_TRUE(link->m_hover);
    EXPECT_EQ(::GetCapture(), link->m_hWnd);
    // Four pixels left of the control. Only the capture lets a move out there reach the link,
    // which is how it learns that the pointer has left.
    link->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(-4, 2));
    EXPECT_FALSE(link->m_hover);
    EXPECT_EQ(::GetCapture(), nullptr);
}

// A capture kept after the hover ended would hand the link the next click
// meant for another control.
TEST_F(HyperLink, HoverAndCaptureEndTogether)
{
    const struct {
        const char* name;
        void (*end)(HWND parent);
    } cases[] = {
        {"the focus goes", [](HWND parent) { ::SetFocus(parent); }},
        {"another window takes the mouse", [](HWND parent) { ::SetCapture(parent); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto link = MakeLink("x.example", HLO_DEFAULT | HLO_HOVERCOLOR);
        // The link needs the focus here so that the first case has one to take away.
        link->SetFocus();
        link->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
        ASSERT_TRUE(link->m_hover);
        ASSERT_EQ(::GetCapture(), link->m_hWnd);
        c.end(m_parent);
        EXPECT_FALSE(link->m_hover);
        // In the second case the parent now holds the capture, so the check is that the link does
        // not, rather than that nobody does.
        EXPECT_NE(::GetCapture(), link->m_hWnd);
        EXPECT_NE(PaintedColour(*link), ProbeLink::s_hoverColor);
        ::ReleaseCapture();
    }
}

// Clicks and keys on a link to the command recorder, which the shell starts.
TEST_F(HyperLink, ClickOrSpaceFollowsTheLink)
{
    const std::string log = e2e::TempPath() + e2e::UniqueName("holtscan-recorder") + ".log";
    ::SetEnvironmentVariableA(linktest::kRecorderLogVariable, log.c_str());
    const std::string recorder = linktest::RecorderPath();

    struct Step {
        UINT message;
        WPARAM wParam;
    };
    const Step down{WM_LBUTTONDOWN, MK_LBUTTON}, up{WM_LBUTTONUP, 0}, space{WM_KEYDOWN, VK_SPACE},
        key{WM_KEYDOWN, 'A'};
    // A button-up opens only after a button-down, and with HLO_OPENONDOWN the button-up that
    // follows must not open a second time. The space bar is sent straight to the link, so it opens
    // without ever moving the focus.
    const struct {
        const char* name;
        std::uint32_t options;
        std::vector<Step> steps;
        size_t opened;
        bool focused;
    } cases[] = {
        {"button-up alone", HLO_DEFAULT, {up}, 0, false},
        {"click", HLO_DEFAULT, {down, up}, 1, true},
        {"click, opening on button-down", HLO_DEFAULT | HLO_OPENONDOWN, {down, up}, 1, true},
        {"button-down without focus on click", HLO_DEFAULT & ~HLO_FOCUSONCLICK, {down}, 0, false},
        {"space bar", HLO_DEFAULT, {space}, 1, false},
        {"another key", HLO_DEFAULT, {key}, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ::DeleteFileA(log.c_str());
        // Each case starts with the focus on the parent, so that a focused link at the end can
        // only come from the steps.
        m_parent.SetFocus();
        auto link = MakeLink("recorder", c.options, recorder);
        for (const Step& step : c.steps)
            link->SendMessage(step.message, step.wParam, MAKELPARAM(2, 2));
        // The recorder runs as a process of its own, so the log is read only after this wait.
        EXPECT_TRUE(linktest::WaitForRecorders(::GetCurrentProcessId()));
        EXPECT_EQ(linktest::RecordedLines(log).size(), c.opened);
        EXPECT_EQ(link->m_visited != FALSE, c.opened > 0);
        EXPECT_EQ(::GetFocus() == link->m_hWnd, c.focused);
    }
    ::DeleteFileA(log.c_str());
    ::SetEnvironmentVariableA(linktest::kRecorderLogVariable, nullptr);
}

// The window can go while the shell opens the target; the repaint after it
// then has no window, which must not mean every window of the desktop.
TEST_F(HyperLink, ALinkWhoseWindowIsGoneRepaintsNothing)
{
    char temp[MAX_PATH] = "";
    ::GetTempPathA(MAX_PATH, temp);
    // GetTempPathA returns a path that ends in a backslash, so the name is appended directly.
    const std::string log = std::string(temp) + e2e::UniqueName("holtscan-recorder") + ".log";
    ::SetEnvironmentVariableA(linktest::kRecorderLogVariable, log.c_str());
    auto link = MakeLink("recorder", HLO_DEFAULT, linktest::RecorderPath());
    ::DestroyWindow(link->m_hWnd);
    ASSERT_EQ(link->m_hWnd, nullptr);
    ::UpdateWindow(m_parent);
    // The parent must have nothing left to paint at this point, or the check after FollowLink
    // could not tell whose repaint it sees.
    ASSERT_FALSE(::GetUpdateRect(m_parent, nullptr, FALSE));

    // Called directly, as there is no window left to send a click to. The target must still be
    // opened once.
    link->FollowLink();
    EXPECT_TRUE(linktest::WaitForRecorders(::GetCurrentProcessId()));
    EXPECT_EQ(linktest::RecordedLines(log).size(), 1u);
    EXPECT_FALSE(::GetUpdateRect(m_parent, nullptr, FALSE)) << "another window was repainted";
    ::DeleteFileA(log.c_str());
    ::SetEnvironmentVariableA(linktest::kRecorderLogVariable, nullptr);
}

// Returning TRUE goes on to the next window and FALSE ends the search. The handle behind `found`
// is written only on a match, so the caller's null means that no dialog is up yet.
BOOL CALLBACK FindVisibleDialog(HWND hwnd, LPARAM found)
{
    char cls[16] = "";
    ::GetClassNameA(hwnd, cls, sizeof cls);
    if (::lstrcmpA(cls, "#32770") != 0 || !::IsWindowVisible(hwnd))
        return TRUE;
    *reinterpret_cast<HWND*>(found) = hwnd;
    return FALSE;
}

TEST_F(HyperLink, FailureShowsTheErrorAndLeavesTheState)
{
    // The handler of ".htm" is shared with other processes, so the lock is taken before anything
    // is read or changed. Locals are destroyed in reverse order, so `saved` goes while the lock is
    // still held.
    linktest::HandlerLock lock;
    ASSERT_TRUE(lock.Owned());
    // ".htm" points at a class with no open command, so that the fallback has
    // nothing to start either (a computer's own browser least of all).
    linktest::SavedHandlers saved;
    ASSERT_TRUE(saved.Saved()) << saved.Error();
    ASSERT_TRUE(
        linktest::SetDefaultValue(HKEY_CLASSES_ROOT, ".htm", e2e::UniqueName("holtscan-test-nocommand")));
    auto link = MakeLink("unhandled", HLO_DEFAULT, linktest::kUnhandledTarget);
    link->SetFocus();

    // Taken here because inside the reader the same call would give the reader's own thread, which
    // has no windows to find.
    const DWORD self = ::GetCurrentThreadId();
    std::string text;
    // The error box is modal, so the SendMessage below does not return until the box is closed. A
    // second thread therefore has to read its text and press OK.
    std::thread reader([&] {
        HWND box = nullptr;
        e2e::WaitUntil([&] {
            ::EnumThreadWindows(self, FindVisibleDialog, reinterpret_cast<LPARAM>(&box));
            return box != nullptr;
        });
        if (!box)
            return;
        char buffer[512] = "";
        ::GetDlgItemTextA(box, 0xFFFF, buffer, sizeof buffer);
        text = buffer;
        ::PostMessageA(box, WM_COMMAND, IDOK, 0);
    });
    link->SendMessage(WM_KEYDOWN, VK_SPACE, 0);
    // The join comes before `text` is read, so the two threads never use the string at the same
    // time.
    reader.join();
    EXPECT_EQ(text,
              "Can't open link:\n\nThere is no application associated\nwith the given filename extension.");
    EXPECT_FALSE(link->m_visited);
}

TEST_F(HyperLink, PointerIsTheSharedHandOnceLoaded)
{
    // Wine's own help program has no hand, so none is loaded.
    ASSERT_EQ(ProbeLink::s_handCursor, nullptr);
    auto first = MakeLink("x.example");
    EXPECT_EQ(ProbeLink::s_handCursor, nullptr);
    ::SetCursor(::LoadCursorA(nullptr, IDC_ARROW));
    // FALSE tells the caller that the link set no pointer, so the arrow set just before has to
    // survive.
    EXPECT_FALSE(first->SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(first->m_hWnd),
                                    MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
    EXPECT_EQ(::GetCursor(), ::LoadCursorA(nullptr, IDC_ARROW)) << "the pointer keeps its shape";

    // A hand loaded by another control serves one that loads none itself.
    ProbeLink::s_handCursor = ::LoadCursorA(nullptr, IDC_CROSS);
    // HLO_NOHANDCURSOR only keeps this link from loading a hand; it still uses the shared one. The
    // cross takes the place of the hand because it is easy to tell from the arrow.
    auto second = MakeLink("x.example", HLO_DEFAULT | HLO_NOHANDCURSOR);
    EXPECT_TRUE(second->SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(second->m_hWnd),
                                    MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
    EXPECT_EQ(::GetCursor(), ::LoadCursorA(nullptr, IDC_CROSS));
    // The handle is shared by all links, so it is cleared for later tests. A system cursor is not
    // ours to destroy.
    ProbeLink::s_handCursor = nullptr;
}

}  // namespace
