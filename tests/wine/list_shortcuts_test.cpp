// The report list's shortcuts for a fast fill give what asking the control
// every time would: texts measured on a DC of its own are the control's own
// widths in every font, and rows it counts as there are there.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/app.h"
#include "list_host.h"
#include "listext/list_view_ext.h"

namespace {

// Puts a one-column list view into a plain parent window and compares its shortcuts with the
// control's own answers. One test deletes a row by a bare message and watches whether later cell
// texts still widen the column; the other measures the same texts both ways under a series of
// fonts. The fixture builds the window and view anew for each test.
CWinApp g_app("HoltscanMeasureTest");

class MeasuredList : public CListViewExt {
public:
    using CListViewExt::ListStringWidth;
    using CListViewExt::m_colWidths;
    void SetupColumns() override { AddColumn("T", 0); }
    void OnUpdate(CView*, LPARAM, CObject*) override {}
};

class ListShortcuts : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_host.emplace("ListShortcutsTestParent");
        ASSERT_TRUE(m_host->get());
        m_view = m_host->AddPane(std::make_unique<MeasuredList>());
        ASSERT_TRUE(m_view);
    }
    // The parent window goes first and takes the list with it, as the list may still be using one
    // of the fonts deleted after it.
    void TearDown() override
    {
        m_host.reset();
        for (HFONT font : m_fonts)
            ::DeleteObject(font);
    }

    // TearDown deletes the font, so the caller must not. A negative height is that of the
    // characters, not of the whole cell.
    HFONT MakeFont(int height, int weight, const char* face)
    {
        LOGFONTA lf{};
        lf.lfHeight = height;
        lf.lfWeight = weight;
        lf.lfCharSet = DEFAULT_CHARSET;
        lstrcpynA(lf.lfFaceName, face, LF_FACESIZE);
        m_fonts.push_back(::CreateFontIndirectA(&lf));
        return m_fonts.back();
    }

    void ExpectSameAsTheControl(const std::string& fontName)
    {
        // The last text is 65,538 characters long; a length cut to 16 bits would come out as 2.
        const std::vector<std::string> texts{
            "WW",
            "ActiveWW",
            "Bulk 0001WW",
            "  two leading spacesWW",
            "tab\there and &amp; an ampersandWW",
            std::string("bytes \x80\xA9\xE9\xFF highWW"),
            std::string("control \x01\x07\x1B charactersWW"),
            std::string(65536, 'x') + "WW",
        };
        for (const std::string& text : texts) {
            SCOPED_TRACE(fontName + ": " + text.substr(0, 40));
            const int control = static_cast<int>(::SendMessageA(m_view->m_hWnd, LVM_GETSTRINGWIDTHA, 0,
                                                                reinterpret_cast<LPARAM>(text.c_str())));
            EXPECT_EQ(m_view->ListStringWidth(text), control);
        }
    }

    std::optional<wine_tests::ListHost> m_host;
    MeasuredList* m_view = nullptr;
    std::vector<HFONT> m_fonts;
};

TEST_F(ListShortcuts, ARowDeletedBehindTheLayoutsBackIsNoLongerFilled)
{
    m_view->SendMessage(WM_INITIALUPDATE);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(m_view->AppendRow(), i);
    const auto widths = m_view->m_colWidths;
    ASSERT_TRUE(m_view->SendMessage(LVM_DELETEITEM, 2));

    // Row 2 is gone, so its text must leave the widths alone. The same text in row 1 then widens
    // the column, which proves it was long enough to tell.
    m_view->SetCell(2, 0, "a text wider than the column has been");
    EXPECT_EQ(m_view->m_colWidths, widths);
    m_view->SetCell(1, 0, "a text wider than the column has been");
    EXPECT_GT(m_view->m_colWidths[0], widths[0]);
}

TEST_F(ListShortcuts, WidthsAreTheControlsOwnInEveryFont)
{
    ExpectSameAsTheControl("the list's default font");
    // The view stays the same through all fonts, so a measure still holding the previous one would
    // show.
    m_view->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(MakeFont(-20, FW_BOLD, "Tahoma")), TRUE);
    ExpectSameAsTheControl("Tahoma bold 20");
    m_view->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(MakeFont(-9, FW_NORMAL, "Courier New")), TRUE);
    ExpectSameAsTheControl("Courier New 9");
    // A stock font needs no deleting, so it stays out of m_fonts.
    m_view->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(SYSTEM_FONT)), TRUE);
    ExpectSameAsTheControl("the system font");
}

}  // namespace
