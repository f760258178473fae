// Printing end to end on a real printer that writes PDF files: Windows' own
// "Microsoft Print to PDF", or under Wine CUPS's PDF queue, which Wine lists
// as a Windows printer. Each job is found among the printer's files by its
// document's unique name and measured by reading the PDF itself. Where its
// files cannot be read (CUPS's land on Linux), only the tests that read none run.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "dialog_helpers.h"
#include "support/bars.h"
#include "support/desktop.h"
#include "support/holtscan.h"
#include "support/input.h"
#include "support/printers.h"
#include "support/process.h"
#include "support/registry.h"
#include "support/screenshot.h"
#include "support/session.h"
#include "support/wait.h"

namespace e2e {
namespace {

using printers::NoPrinters;
using printers::Spooler;

constexpr UINT kPrint = 57607;
constexpr UINT kPrintDirect = 57608;
constexpr UINT kPrintPreview = 57609;
constexpr UINT kPrintSetup = 57606;
constexpr char kPreviewClass[] = "HoltscanPreview";
constexpr Duration kPdfTimeout{60000};  // CUPS-PDF runs Ghostscript for each job
constexpr DWORD kPrintFailedExitCode = 1;

// Windows' own PDF printer asks for each job's file name; CUPS-PDF names the
// file after the document.
constexpr char kWindowsPdfPrinter[] = "Microsoft Print to PDF";
constexpr char kCupsPdfPrinter[] = "HoltscanPDF";
constexpr char kSaveAsCaption[] = "Save Print Output As";

std::string EnvVar(const char* name)
{
    char value[MAX_PATH * 2];
    const DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
    return n > 0 && n < sizeof value ? std::string(value, n) : std::string();
}

// The folder the printer's files come out in: named by HOLTSCAN_PDF_FOLDER
// (for CUPS-PDF, its "Out" setting), else for Windows' PDF printer one of
// this run's own, which the test names in each job's Save As dialog.
std::string PdfFolder(const std::string& printer)
{
    if (const std::string named = EnvVar("HOLTSCAN_PDF_FOLDER"); !named.empty()) {
        return DosPath(named);
    }
    if (printer == kWindowsPdfPrinter) {
        static const std::string own = [] {
            const std::string folder = TempPath() + UniqueName("holtscan-pdf");
            CreateDirectoryA(folder.c_str(), nullptr);
            return folder;
        }();
        return own;
    }
    return {};
}

struct PdfFacts {
    int pages{0};
    double width{0}, height{0};  // points, as the page is shown
};

// The PDFs in the folder whose names start with stem.
std::vector<std::string> PdfsNamed(const std::string& folder, const std::string& stem)
{
    std::vector<std::string> found;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((folder + "\\" + stem + "*.pdf").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            found.push_back(folder + "\\" + data.cFileName);
        } while (FindNextFileA(find, &data));
        FindClose(find);
    }
    return found;
}

// The page count and first page size of a PDF as its page objects give them:
// each page is an object of /Type /Page, and its /MediaBox (its own or the
// page tree's) and /Rotate say how it is shown. No pages while the file is
// not whole yet (it ends with %%EOF) or keeps its objects compressed.
PdfFacts MeasurePdf(const std::string& bytes)
{
    PdfFacts facts;
    const auto end = bytes.find_last_not_of(" \r\n\t");
    if (end == std::string::npos || end < 4 || bytes.compare(end - 4, 5, "%%EOF") != 0) {
        return facts;
    }
    static const std::regex page(R"(/Type\s*/Page(?![A-Za-z]))");
    facts.pages = static_cast<int>(
        std::distance(std::sregex_iterator(bytes.begin(), bytes.end(), page), std::sregex_iterator()));
    static const std::regex mediaBox(
        R"(/MediaBox\s*\[\s*([-0-9.]+)\s+([-0-9.]+)\s+([-0-9.]+)\s+([-0-9.]+)\s*\])");
    if (std::smatch box; std::regex_search(bytes, box, mediaBox)) {
        facts.width = std::stod(box[3]) - std::stod(box[1]);
        facts.height = std::stod(box[4]) - std::stod(box[2]);
    }
    // Landscape comes out as a portrait sheet turned a quarter.
    static const std::regex rotate(R"(/Rotate\s+(-?[0-9]+))");
    if (std::smatch turn; std::regex_search(bytes, turn, rotate) && std::stoi(turn[1]) % 180 != 0) {
        std::swap(facts.width, facts.height);
    }
    return facts;
}

PdfFacts Measure(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return MeasurePdf(bytes.str());
}

BOOL CALLBACK FindFileNameBox(HWND child, LPARAM found)
{
    if (ClassName(child) == "Edit" && IsWindowVisible(child) && ClassName(GetParent(child)) == "ComboBox") {
        *reinterpret_cast<HWND*>(found) = child;
        return FALSE;
    }
    return TRUE;
}

// Windows' PDF printer asks where to save each job in a dialog of the printing
// program: the job's file in the PDF folder is typed into its file name box.
bool NameSaveAs(HWND dialog, const std::string& path)
{
    if (WindowTitle(dialog) != kSaveAsCaption) {
        return false;
    }
    // The file name box is the shown edit field of a combo box.
    HWND edit = nullptr;
    EnumChildWindows(dialog, FindFileNameBox, reinterpret_cast<LPARAM>(&edit));
    if (!edit) {
        ADD_FAILURE() << "the Save As dialog has no file name box";
        return false;
    }
    SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
    return true;
}

// Brings a dialog up by key or command and waits for it.
HWND WaitForShown(DWORD pid, const std::string& caption)
{
    HWND dialog = WaitForDialog(pid, caption);
    EXPECT_NE(dialog, nullptr) << "no dialog \"" << caption << "\"";
    return dialog;
}

class Print : public testing::Test {
protected:
    void SetUp() override
    {
        // A printer named for the run must be there; otherwise one that Windows
        // or this machine has, and the test is skipped where there is none.
        const std::string named = EnvVar("HOLTSCAN_PDF_PRINTER");
        for (const auto& p : Spooler::Get().Printers()) {
            if (named.empty()
                    ? p.name == kWindowsPdfPrinter || (m_printer.empty() && p.name == kCupsPdfPrinter)
                    : p.name == named) {
                m_printer = p.name;
                m_info = p;
            }
        }
        if (!named.empty()) {
            ASSERT_EQ(m_printer, named)
                << "no printer " << named << ": tools/pdf-printer.sh must run before the first Wine program";
        }
        if (m_printer.empty()) {
            GTEST_SKIP() << "no PDF printer (" << kWindowsPdfPrinter << " or " << kCupsPdfPrinter << ")";
        }
        // Without it the tests that read no PDF still run.
        m_folder = PdfFolder(m_printer);
        m_asksForFile = m_printer == kWindowsPdfPrinter;
        m_oldDefault = Spooler::Get().Default();
        if (m_oldDefault != m_printer) {
            ASSERT_TRUE(Spooler::Get().SetDefault(m_printer));
        }
        // Document names that no earlier run has used, whatever the process numbers.
        m_stem = UniqueName("holtscan-job") + "-" + std::to_string(GetTickCount());
    }
    void TearDown() override
    {
        if (HasFailure()) {
            SaveScreenshot("at-failure");
        }
        if (!m_oldDefault.empty() && m_oldDefault != m_printer) {
            Spooler::Get().SetDefault(m_oldDefault);
        }
    }
    // A file whose name becomes the job's document name; the job is taken to
    // be asked for from now on.
    std::string JobFile(const std::string& tag)
    {
        m_asked[tag] = std::chrono::steady_clock::now();
        return m_temp.File(m_stem + "-" + tag + ".txt", "printed by name only\r\n");
    }
    // Why the printed PDFs cannot be read here, or nothing.
    std::optional<std::string> PdfsUnreadable() const
    {
        if (!m_folder.empty()) {
            return std::nullopt;
        }
        return "HOLTSCAN_PDF_FOLDER does not say where " + m_printer + " puts its files";
    }
    std::string Stem(const std::string& tag) const { return m_stem + "-" + tag; }
    std::string PdfPath(const std::string& tag) const { return m_folder + "\\" + Stem(tag) + ".pdf"; }
    std::vector<std::string> Pdfs(const std::string& tag) const { return PdfsNamed(m_folder, Stem(tag)); }

    // A print from the command line; a printer's question where to save is
    // answered with the job's file and is not one of the program's messages.
    WindowlessRun PrintToEnd(const std::vector<std::string>& args, const std::string& tag)
    {
        std::vector<std::string> questions;
        WindowlessRun run = RunToEnd(args, [&](HWND box) {
            if (m_asksForFile && NameSaveAs(box, PdfPath(tag))) {
                questions.push_back(DialogText(box));
            }
        });
        for (const auto& q : questions) {
            if (auto at = std::find(run.messages.begin(), run.messages.end(), q); at != run.messages.end()) {
                run.messages.erase(at);
            }
        }
        return run;
    }

    // Waits for the one PDF of the job and measures it; it is removed
    // afterwards. A printer that asks where to save is answered first, in the
    // dialog the program `asking` shows.
    std::optional<PdfFacts> WaitForPdf(const std::string& tag, DWORD asking = 0)
    {
        if (m_asksForFile && asking) {
            HWND saveAs = WaitForShown(asking, kSaveAsCaption);
            if (!saveAs || !NameSaveAs(saveAs, PdfPath(tag)) || !DismissWithEnter(saveAs)) {
                return std::nullopt;
            }
        }
        PdfFacts facts;
        std::vector<std::string> pdfs;
        const bool done = WaitUntil(
            [&] {
                pdfs = Pdfs(tag);
                return pdfs.size() == 1 && (facts = Measure(pdfs[0])).pages > 0;
            },
            kPdfTimeout);
        if (done) {
            // A second job would come out at most as long after the first as the
            // first took: the printer works its queue one job after another.
            const auto took =
                std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now() - m_asked[tag]);
            NeverWithin([&] { return Pdfs(tag).size() > pdfs.size(); }, std::max(took, kNothingMoreBound));
        }
        EXPECT_EQ(Pdfs(tag).size(), pdfs.size()) << "more than one job came out";
        for (const auto& pdf : Pdfs(tag)) {
            DeleteFileA(pdf.c_str());
        }
        if (!done) {
            ADD_FAILURE() << "no PDF named " << Stem(tag) << "* in " << m_folder;
            return std::nullopt;
        }
        return facts;
    }

    reg::CleanProfile m_profile;
    TempFolder m_temp;
    std::string m_printer;
    Spooler::Printer m_info;
    std::string m_folder;
    bool m_asksForFile{false};
    std::string m_oldDefault;
    std::string m_stem;
    std::map<std::string, std::chrono::steady_clock::time_point> m_asked;
};

// The page count and size as the printer's PDFs give them, without a PDF
// reader: page objects counted (not the page tree), the first page's box, a
// turned page, and a file still being written.
TEST(PdfFacts, PagesAndSizeFromThePageObjects)
{
    const std::string tree = "1 0 obj<</Type/Pages/Kids[2 0 R]/Count 1>>endobj\n";
    const std::string a4 = "2 0 obj<</Type/Page/MediaBox [0 0 595 842]/Parent 1 0 R>>endobj\n";
    const std::string turned = "2 0 obj<</Type /Page /MediaBox[0 0 595 842] /Rotate 90>>endobj\n";
    const std::string letter = "3 0 obj<</Type /Page/MediaBox [ 0 0 612.5 792 ]>>endobj\n";
    const std::string end = "trailer<</Root 9 0 R>>\nstartxref\n0\n%%EOF\n";
    const struct {
        const char* name;
        std::string pdf;
        int pages;
        double width, height;
    } cases[] = {
        {"one portrait page", "%PDF-1.7\n" + tree + a4 + end, 1, 595, 842},
        {"a page turned a quarter", "%PDF-1.7\n" + tree + turned + end, 1, 842, 595},
        {"two pages, the first's size", "%PDF-1.7\n" + tree + a4 + letter + end, 2, 595, 842},
        {"end line without a line feed", "%PDF-1.7\n" + tree + a4 + "%%EOF", 1, 595, 842},
        {"still being written", "%PDF-1.7\n" + tree + a4, 0, 0, 0},
        {"empty", "", 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PdfFacts facts = MeasurePdf(c.pdf);
        EXPECT_EQ(facts.pages, c.pages);
        if (c.pages > 0) {
            EXPECT_DOUBLE_EQ(facts.width, c.width);
            EXPECT_DOUBLE_EQ(facts.height, c.height);
        }
    }
}

TEST_F(Print, CommandLinePrintGivesOnePageAndEndsWithoutAWindow)
{
    if (const auto why = PdfsUnreadable()) {
        GTEST_SKIP() << *why;
    }
    const struct {
        const char* tag;
        std::vector<std::string> flags;  // after the file name
    } cases[] = {
        {"p", {"/p"}},
        {"pt", {"/pt", m_info.name, m_info.driver, m_info.port}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        std::vector<std::string> args{JobFile(c.tag)};
        args.insert(args.end(), c.flags.begin(), c.flags.end());
        const WindowlessRun run = PrintToEnd(args, c.tag);
        EXPECT_TRUE(run.messages.empty()) << run.messages.front();
        EXPECT_FALSE(run.frameShown);
        EXPECT_EQ(run.exitCode, std::optional<DWORD>(0));
        const auto pdf = WaitForPdf(c.tag);
        ASSERT_TRUE(pdf.has_value());
        EXPECT_EQ(pdf->pages, 1);
        EXPECT_GT(pdf->height, pdf->width) << "the default settings print portrait";
    }
}

// A print from the command line that does not come out says why and ends
// with an exit code that tells a script so.
TEST_F(Print, CommandLinePrintThatCannotBeDoneSaysSoAndEndsWithAFailure)
{
    const std::string missing = JobFile("missing");
    ASSERT_TRUE(DeleteFileA(missing.c_str()));
    const struct {
        const char* name;
        std::vector<std::string> args;
        const char* said;
    } cases[] = {
        {"a printer that is not there",
         {"/pt", JobFile("nowhere"), "No Such Printer", "WINSPOOL", "LPT9:"},
         "No Such Printer"},
        {"a file that cannot be opened", {"/p", missing}, "Failed to open document"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const WindowlessRun run = RunToEnd(c.args);
        ASSERT_EQ(run.messages.size(), 1u);
        EXPECT_NE(run.messages[0].find(c.said), std::string::npos) << run.messages[0];
        EXPECT_FALSE(run.frameShown);
        EXPECT_EQ(run.exitCode, std::optional<DWORD>(kPrintFailedExitCode));
    }
    if (!PdfsUnreadable()) {
        EXPECT_TRUE(Pdfs("nowhere").empty());
    }
}

TEST_F(Print, CtrlPShowsThePrintDialogAndPrintsOnePage)
{
    if (const auto why = PdfsUnreadable()) {
        GTEST_SKIP() << *why;
    }
    Holtscan app;
    ASSERT_TRUE(app.Launch({JobFile("dialog")}));
    ASSERT_TRUE(BringToFront(app.Frame()));
    PressKey('P', {VK_CONTROL});
    HWND dialog = WaitForShown(app.process().Id(), "Print");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(GetWindow(dialog, GW_OWNER), app.Frame()) << "the dialog is modal to the main window";
    Pause(Duration(300));
    SaveScreenshot("print-dialog", dialog);
    ASSERT_TRUE(DismissWithEnter(dialog));
    const auto pdf = WaitForPdf("dialog", app.process().Id());
    ASSERT_TRUE(pdf.has_value());
    EXPECT_EQ(pdf->pages, 1);
    EXPECT_EQ(app.Close(), std::optional<DWORD>(0));
}

TEST_F(Print, PrintSetupChoiceIsUsedByTheNextDirectPrint)
{
    if (const auto why = PdfsUnreadable()) {
        GTEST_SKIP() << *why;
    }
    Holtscan app;
    ASSERT_TRUE(app.Launch({JobFile("setup")}));
    PostMessageA(app.Frame(), WM_COMMAND, kPrintSetup, 0);
    HWND setup = WaitForShown(app.process().Id(), "Print Setup");
    ASSERT_NE(setup, nullptr);
    HWND landscape = FindDescendant(setup, "Button", "andscape");
    ASSERT_NE(landscape, nullptr) << "the Print Setup dialog offers no landscape";
    ASSERT_TRUE(BringToFront(setup));
    RECT rc;
    GetWindowRect(landscape, &rc);
    ClickAt(CenterOf(rc));
    ASSERT_TRUE(WaitUntil([&] { return SendMessageA(landscape, BM_GETCHECK, 0, 0) == BST_CHECKED; }));
    ASSERT_TRUE(DismissWithEnter(setup));

    PostMessageA(app.Frame(), WM_COMMAND, kPrintDirect, 0);
    const auto pdf = WaitForPdf("setup", app.process().Id());
    ASSERT_TRUE(pdf.has_value());
    EXPECT_EQ(pdf->pages, 1);
    EXPECT_GT(pdf->width, pdf->height) << "the direct print ignored the choice of Print Setup";
    EXPECT_EQ(FindDialog(app.process().Id()), nullptr) << "a direct print asks nothing";
    EXPECT_EQ(app.Close(), std::optional<DWORD>(0));
}

void ClickButton(HWND parent, const std::string& text)
{
    HWND button = FindDescendant(parent, "Button", text);
    ASSERT_NE(button, nullptr) << "no button " << text;
    RECT rc;
    GetWindowRect(button, &rc);
    ClickAt(CenterOf(rc));
}

// The preview takes the list's place with an empty white page, also in a
// main window that was hidden, and gives the place back when it is left.
TEST_F(Print, PreviewShowsAnEmptyPageUntilItIsLeft)
{
    enum class After { ListBack, PrintDialog, ProgramEnded };
    const struct {
        const char* name;
        bool hiddenFirst;
        void (*leave)(HWND preview);
        After after;
    } ways[] = {
        {"Close button", false, [](HWND preview) { ClickButton(preview, "&Close"); }, After::ListBack},
        {"Escape in a hidden main window", true, [](HWND) { PressKey(VK_ESCAPE); }, After::ListBack},
        {"Print button", false, [](HWND preview) { ClickButton(preview, "&Print"); }, After::PrintDialog},
        {"Alt+F4", false, [](HWND) { PressKey(VK_F4, {VK_MENU}); }, After::ProgramEnded},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        reg::DeleteTree(reg::kVendorKey);
        Holtscan app;
        ASSERT_TRUE(app.Launch());
        HWND list = app.List();
        HWND toolbar = app.Toolbar();
        if (way.hiddenFirst) {
            ShowWindow(app.Frame(), SW_HIDE);
            ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(app.Frame()); }));
        }
        PostMessageA(app.Frame(), WM_COMMAND, kPrintPreview, 0);
        HWND preview = nullptr;
        ASSERT_TRUE(WaitUntil([&] {
            preview = GetDlgItem(app.Frame(), kListId);
            return preview && ClassName(preview) == kPreviewClass && IsWindowVisible(preview);
        })) << "no preview shown in the main window";
        EXPECT_FALSE(IsWindowVisible(list));
        EXPECT_FALSE(IsWindowVisible(toolbar));
        EXPECT_EQ(WindowTitle(app.Frame()), "Holtscan");
        ASSERT_TRUE(BringToFront(app.Frame()));

        RECT client;
        GetClientRect(preview, &client);
        POINT middle{client.right / 2, client.bottom / 2 + 20};
        POINT corner{4, client.bottom - 4};
        ClientToScreen(preview, &middle);
        ClientToScreen(preview, &corner);
        // The list shown before was white as well: the preview's own paint
        // has to be over before its margin can be told from the page.
        UpdateWindow(preview);
        Capture shown;
        WaitUntil([&] {
            shown = CaptureWindow(app.Frame());
            return !shown.Empty() && shown.AtScreen(middle) == RGB(255, 255, 255);
        });
        ASSERT_FALSE(shown.Empty());
        SaveScreenshot("preview", app.Frame());
        EXPECT_EQ(shown.AtScreen(middle), RGB(255, 255, 255)) << "no empty page in the middle";
        EXPECT_NE(shown.AtScreen(corner), RGB(255, 255, 255)) << "the page has no margin around it";

        way.leave(preview);
        if (way.after == After::ProgramEnded) {
            EXPECT_EQ(app.process().WaitForExit(), std::optional<DWORD>(0));
            EXPECT_TRUE(reg::ReadDword(reg::kLayoutKey, reg::WidthName(0)).has_value())
                << "layout not stored";
            continue;
        }
        EXPECT_TRUE(WaitUntil([&] { return !IsWindow(preview); })) << "the preview stayed";
        EXPECT_EQ(GetDlgItem(app.Frame(), kListId), list);
        EXPECT_TRUE(IsWindowVisible(list));
        EXPECT_TRUE(IsWindowVisible(toolbar));
        if (way.after == After::PrintDialog) {
            HWND dialog = WaitForShown(app.process().Id(), "Print");
            ASSERT_NE(dialog, nullptr);
            ASSERT_TRUE(BringToFront(dialog));
            PressKey(VK_ESCAPE);
            EXPECT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }));
        }
        EXPECT_TRUE(app.RefreshWithF5()) << "the list does not take commands again";
        EXPECT_EQ(app.Close(), std::optional<DWORD>(0));
    }
}

// With no printer installed, every printing command says so in the program's
// own box and the program carries on; printing from the command line ends.
TEST_F(Print, WithoutAPrinterEachCommandSaysSo)
{
    if (!UnderWine()) {
        GTEST_SKIP() << "it would delete this computer's printers; it runs in a Wine prefix of its own";
    }
    const std::string file = JobFile("none");
    NoPrinters none;
    ASSERT_TRUE(Spooler::Get().Printers().empty());

    const struct {
        const char* name;
        void (*give)(HWND frame);
    } commands[] = {
        {"Ctrl+P", [](HWND) { PressKey('P', {VK_CONTROL}); }},
        {"direct print", [](HWND frame) { PostMessageA(frame, WM_COMMAND, kPrintDirect, 0); }},
        {"print preview", [](HWND frame) { PostMessageA(frame, WM_COMMAND, kPrintPreview, 0); }},
        {"Print Setup", [](HWND frame) { PostMessageA(frame, WM_COMMAND, kPrintSetup, 0); }},
    };
    {
        Holtscan app;
        ASSERT_TRUE(app.Launch({file}));
        for (const auto& c : commands) {
            SCOPED_TRACE(c.name);
            ASSERT_TRUE(BringToFront(app.Frame()));
            c.give(app.Frame());
            HWND box = WaitForDialog(app.process().Id());
            ASSERT_NE(box, nullptr) << "nothing said";
            // Shown and running its own loop; a second box would come beside it.
            DWORD_PTR answer = 0;
            SendMessageTimeoutA(box, WM_NULL, 0, 0, SMTO_ABORTIFHUNG,
                                static_cast<UINT>(kDefaultTimeout.count()), &answer);
            NeverWithin([&] { return CountDialogs(app.process().Id()) > 1; });
            EXPECT_EQ(CountDialogs(app.process().Id()), 1) << "one message, not the system's as well";
            EXPECT_EQ(WindowTitle(box), "Holtscan");
            EXPECT_NE(DialogText(box).find("No printers"), std::string::npos) << DialogText(box);
            ASSERT_TRUE(DismissWithEnter(box));
            EXPECT_TRUE(IsWindowVisible(app.List())) << "the list went away";
            EXPECT_EQ(ClassName(GetDlgItem(app.Frame(), kListId)), "SysListView32");
        }
        EXPECT_TRUE(app.RefreshWithF5());
        EXPECT_EQ(app.Close(), std::optional<DWORD>(0));
    }

    const std::vector<std::string> prints[] = {
        {"/p", file},
        {"/pt", file, m_info.name, m_info.driver, m_info.port},
    };
    for (const auto& args : prints) {
        SCOPED_TRACE(args[0]);
        const WindowlessRun run = RunToEnd(args);
        ASSERT_EQ(run.messages.size(), 1u);
        EXPECT_NE(run.messages[0].find("No printers"), std::string::npos) << run.messages[0];
        EXPECT_FALSE(run.frameShown);
        EXPECT_EQ(run.exitCode, std::optional<DWORD>(kPrintFailedExitCode));
    }
}

}  // namespace
}  // namespace e2e
