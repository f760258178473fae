// A print job whose printer asks for a file name: the driver shows its
// dialog inside StartDoc and runs a message loop there, over a main window
// that is still enabled. From then on the Printing box is up and the main
// window takes no input; it is enabled again however the job ends, the
// box's Cancel among the ways. A close that arrives by message meanwhile
// takes frame and view away, and the job touches neither afterwards (the
// checked classes stop the program at any use of a deleted window object).
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/resource.h"
#include "framework/app.h"
#include "framework/doc.h"
#include "framework/frame.h"
#include "framework/ids.h"
#include "framework/view.h"

namespace {

constexpr char kFilePrinter[] = "HoltscanPrintToFile";
constexpr char kFileDialogTitle[] = "Print to File";

// What the job did, written by the view and read by the test; kept outside
// the view, which may be gone when the test reads it.
struct JobLog {
    bool mainEnabledInJob = true;           // as the view's page was printed
    bool mainEnabledInPrepare = false;      // where the print dialog runs
    int pages = 0;                          // OnPrint calls
    bool mainEnabledAtStartDoc = false;     // as StartDoc was called
    bool mainEnabledAfterStartDoc = false;  // as it returned, before the job went on
    int endings = 0;                        // OnEndPrinting calls
    bool viewDeleted = false;
    bool throwInPrint = false;
};
JobLog g_log;

class TestApp : public CWinApp {
public:
    TestApp() : CWinApp("HoltscanPrintJobTest") {}
};
TestApp g_app;

class TestDoc : public CDocument {
public:
    static const CRuntimeClass kRuntimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &kRuntimeClass; }
};
const CRuntimeClass TestDoc::kRuntimeClass = MakeCreatableClass<TestDoc, CDocument>("TestDoc");

class TestFrame : public CFrameWnd {
public:
    static const CRuntimeClass kRuntimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &kRuntimeClass; }
};
const CRuntimeClass TestFrame::kRuntimeClass = MakeCreatableClass<TestFrame, CFrameWnd>("TestFrame");

// Prints on the printer that asks for a file name.
class TestView : public CCtrlView {
public:
    static const CRuntimeClass kRuntimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &kRuntimeClass; }
    TestView() : CCtrlView("STATIC", WS_CHILD | WS_VISIBLE) {}
    ~TestView() override { g_log.viewDeleted = true; }

    bool OnPreparePrinting(CPrintInfo* info) override
    {
        g_log.mainEnabledInPrepare = ::IsWindowEnabled(AfxGetApp()->m_pMainWnd->m_hWnd) != FALSE;
        info->m_printerDc.reset(::CreateDCA("WINSPOOL", kFilePrinter, nullptr, nullptr));
        return static_cast<bool>(info->m_printerDc);
    }
    void OnPrint(HDC dc, CPrintInfo* info) override
    {
        (void)dc;
        (void)info;
        ++g_log.pages;
        g_log.mainEnabledInJob = ::IsWindowEnabled(AfxGetApp()->m_pMainWnd->m_hWnd) != FALSE;
        if (g_log.throwInPrint)
            throw std::runtime_error("the page cannot be drawn");
    }
    void OnEndPrinting(HDC dc, CPrintInfo* info) override
    {
        (void)dc;
        (void)info;
        ++g_log.endings;
    }
    bool OnCmdMsg(UINT id, CCmdUI* ui) override;
};
const CRuntimeClass TestView::kRuntimeClass = MakeCreatableClass<TestView, CCtrlView>("TestView");
const CommandEntry<TestView> kViewCommands[] = {
    CommandRange<TestView>(ID_FILE_PRINT, ID_FILE_PRINT_DIRECT, &CView::OnFilePrint),
};
bool TestView::OnCmdMsg(UINT id, CCmdUI* ui)
{
    return DispatchCommand<TestView>(this, kViewCommands, id, ui) || CCtrlView::OnCmdMsg(id, ui);
}

// What the other thread does once the driver's dialog is up.
enum class Answer {
    fileName,         // types a file name and presses OK
    fileThenCancel,   // the same, then presses the Printing box's Cancel
    closeFrameFirst,  // posts a close to the main window, then cancels what is left
};

// Watches the test's thread from a second one, as a person at the screen
// would: answers the driver's dialog and any message box.
class DialogAnswerer {
public:
    DialogAnswerer(Answer answer, HWND frame, std::string file)
        : m_answer(answer), m_frame(frame), m_file(std::move(file)), m_uiThread(::GetCurrentThreadId())
    {
        m_thread = std::thread([this] { Run(); });
    }
    ~DialogAnswerer() { Stop(); }
    // Ends the watch; what it saw can be read from then on.
    void Stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    DialogAnswerer(const DialogAnswerer&) = delete;
    DialogAnswerer& operator=(const DialogAnswerer&) = delete;

    bool SawFileDialog() const { return m_sawFileDialog; }
    bool SawPrintingBox() const { return m_sawPrintingBox; }
    bool FrameEnabledUnderBox() const { return m_frameEnabledUnderBox; }
    // The document's name as the Printing box showed it; read after Stop.
    const std::string& PrintingBoxName() const { return m_printingBoxName; }
    const std::vector<std::string>& Boxes() const { return m_boxes; }

private:
    static std::string Text(HWND hwnd)
    {
        char text[256] = "";
        ::GetWindowTextA(hwnd, text, sizeof text);
        return text;
    }
    HWND FindShownDialog() const
    {
        struct Search {
            HWND found = nullptr;
        } search;
        ::EnumThreadWindows(
            m_uiThread,
            [](HWND hwnd, LPARAM arg) WINAPI -> BOOL {
                char cls[32] = "";
                ::GetClassNameA(hwnd, cls, sizeof cls);
                if (std::string(cls) != "#32770" || !::IsWindowVisible(hwnd))
                    return TRUE;
                reinterpret_cast<Search*>(arg)->found = hwnd;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found;
    }
    static HWND FindEdit(HWND dialog)
    {
        HWND edit = nullptr;
        ::EnumChildWindows(
            dialog,
            [](HWND hwnd, LPARAM arg) WINAPI -> BOOL {
                char cls[32] = "";
                ::GetClassNameA(hwnd, cls, sizeof cls);
                if (std::string(cls) != "Edit" || !::IsWindowVisible(hwnd))
                    return TRUE;
                *reinterpret_cast<HWND*>(arg) = hwnd;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&edit));
        return edit;
    }
    void Run()
    {
        while (!m_stop) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            HWND dialog = FindShownDialog();
            if (!dialog)
                continue;
            if (HWND name = ::GetDlgItem(dialog, AFX_IDC_PRINTING_DOCNAME)) {
                if (!m_sawPrintingBox) {
                    m_printingBoxName = Text(name);
                    m_frameEnabledUnderBox = ::IsWindowEnabled(m_frame) != FALSE;
                    m_sawPrintingBox = true;
                }
                if (m_answer == Answer::fileThenCancel)
                    ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
                WaitForGone(dialog);
                continue;
            }
            if (Text(dialog) != kFileDialogTitle) {
                m_boxes.push_back(Text(dialog));
                ::PostMessageA(dialog, WM_COMMAND, IDOK, 0);
                WaitForGone(dialog);
                continue;
            }
            m_sawFileDialog = true;
            if (m_answer == Answer::closeFrameFirst) {
                ::PostMessageA(m_frame, WM_CLOSE, 0, 0);
                WaitForGone(m_frame);
                if (::IsWindow(dialog))
                    ::PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
            } else {
                if (HWND edit = FindEdit(dialog))
                    ::SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(m_file.c_str()));
                ::PostMessageA(dialog, WM_COMMAND, IDOK, 0);
            }
            WaitForGone(dialog);
        }
    }
    void WaitForGone(HWND hwnd) const
    {
        for (int i = 0; i < 250 && ::IsWindow(hwnd) && !m_stop; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }

    const Answer m_answer;
    const HWND m_frame;
    const std::string m_file;
    const DWORD m_uiThread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_sawFileDialog{false};
    std::atomic<bool> m_sawPrintingBox{false};
    std::atomic<bool> m_frameEnabledUnderBox{false};
    std::string m_printingBoxName;
    std::vector<std::string> m_boxes;  // read after Stop
    std::thread m_thread;
};

// The main window, while there is one.
HWND MainWindow()
{
    CWnd* main = AfxGetApp()->m_pMainWnd;
    return main ? main->m_hWnd : nullptr;
}

// Puts `replacement` in this program's import of gdi32's function `name`
// and returns what was there, or null when the program imports no such
// function.
FARPROC ReplaceGdiImport(const char* name, FARPROC replacement)
{
    auto* base = reinterpret_cast<BYTE*>(::GetModuleHandleA(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (auto* dll = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         dll->Name; ++dll) {
        if (::lstrcmpiA(reinterpret_cast<const char*>(base + dll->Name), "gdi32.dll") != 0 ||
            !dll->OriginalFirstThunk)
            continue;
        const auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + dll->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + dll->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                continue;
            const auto* byName =
                reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (std::string(reinterpret_cast<const char*>(byName->Name)) != name)
                continue;
            DWORD protection = 0;
            ::VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE, &protection);
            const auto was = reinterpret_cast<FARPROC>(slots->u1.Function);
            slots->u1.Function = reinterpret_cast<ULONG_PTR>(replacement);
            ::VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, protection, &protection);
            return was;
        }
    }
    return nullptr;
}

// StartDoc as the job calls it, watched: whether the main window could
// take the activation back from a driver's dialog inside it.
using StartDocFunction = int(WINAPI*)(HDC, const DOCINFOA*);
StartDocFunction g_realStartDoc = nullptr;

int WINAPI WatchedStartDoc(HDC dc, const DOCINFOA* doc)
{
    g_log.mainEnabledAtStartDoc = ::IsWindowEnabled(MainWindow()) != FALSE;
    const int result = g_realStartDoc(dc, doc);
    g_log.mainEnabledAfterStartDoc = ::IsWindowEnabled(MainWindow()) != FALSE;
    return result;
}

// Set when the printer below was made by this run, which removes it again.
bool g_addedFilePrinter = false;

// Set when there is no printer whose driver the one below could take.
bool g_noPrinter = false;

// A printer on the port "FILE:", with the driver of the first one listed
// (the test setup gives Wine CUPS's PDF printer).
bool AddFilePrinter()
{
    DWORD needed = 0;
    DWORD count = 0;
    ::EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &count);
    std::vector<BYTE> buffer(needed);
    if (needed == 0 ||
        !::EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, 2, buffer.data(), needed, &needed, &count) ||
        count == 0) {
        g_noPrinter = true;
        return false;
    }
    const auto* first = reinterpret_cast<const PRINTER_INFO_2A*>(buffer.data());
    for (DWORD i = 0; i < count; ++i)
        if (std::string(first[i].pPrinterName) == kFilePrinter)
            return true;
    PRINTER_INFO_2A info{};
    info.pPrinterName = const_cast<char*>(kFilePrinter);
    info.pPortName = const_cast<char*>("FILE:");
    info.pDriverName = first->pDriverName;
    info.pPrintProcessor = first->pPrintProcessor;
    info.pDatatype = first->pDatatype;
    HANDLE printer = ::AddPrinterA(nullptr, 2, reinterpret_cast<BYTE*>(&info));
    if (printer)
        ::ClosePrinter(printer);
    g_addedFilePrinter = printer != nullptr;
    return printer != nullptr;
}

// The computer keeps no printer of ours once the tests are over.
void RemoveFilePrinter()
{
    if (!g_addedFilePrinter)
        return;
    PRINTER_DEFAULTSA access{nullptr, nullptr, PRINTER_ALL_ACCESS};
    HANDLE printer = nullptr;
    if (::OpenPrinterA(const_cast<char*>(kFilePrinter), &printer, &access)) {
        ::DeletePrinter(printer);
        ::ClosePrinter(printer);
    }
    g_addedFilePrinter = false;
}

std::string TempFile(const char* name)
{
    char temp[MAX_PATH] = "";
    ::GetTempPathA(sizeof temp, temp);
    const std::string path = std::string(temp) + name;
    ::DeleteFileA(path.c_str());
    return path;
}

class PrintJob : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!AddFilePrinter() && !g_noPrinter)
            ADD_FAILURE() << "cannot add the printer " << kFilePrinter;
        g_realStartDoc = reinterpret_cast<StartDocFunction>(
            ReplaceGdiImport("StartDocA", reinterpret_cast<FARPROC>(&WatchedStartDoc)));
        if (!g_realStartDoc)
            ADD_FAILURE() << "the test does not see the job's StartDoc";
        g_app.AddDocTemplate(std::make_unique<CSingleDocTemplate>(IDR_APP_FRAME, RuntimeClassOf<TestDoc>(),
                                                                  RuntimeClassOf<TestFrame>(),
                                                                  RuntimeClassOf<TestView>()));
    }
    static void TearDownTestSuite()
    {
        if (g_app.m_pMainWnd)
            g_app.m_pMainWnd->DestroyWindow();
        DropQuit();
        RemoveFilePrinter();
        if (g_realStartDoc)
            ReplaceGdiImport("StartDocA", reinterpret_cast<FARPROC>(g_realStartDoc));
    }
    void SetUp() override
    {
        if (g_noPrinter)
            GTEST_SKIP() << "there is no printer to take the driver of";
        g_log = {};
        if (!g_app.m_pMainWnd) {
            ASSERT_NE(g_app.GetDocTemplate()->OpenDocumentFile(nullptr, true), nullptr);
        }
        m_frame = g_app.m_pMainWnd->m_hWnd;
        ASSERT_TRUE(::IsWindowEnabled(m_frame));
    }
    void TearDown() override { DropQuit(); }
    // A closed main window leaves a quit message that no loop of the test takes.
    static void DropQuit()
    {
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }
    void Print() { ::SendMessageA(m_frame, WM_COMMAND, ID_FILE_PRINT_DIRECT, 0); }

    HWND m_frame = nullptr;
};

TEST_F(PrintJob, TheMainWindowIsEnabledAcrossStartDocAndTakesNoInputWhileThePageIsPrinted)
{
    const std::string file = TempFile("holtscan-print-job.out");
    const UINT jobsBefore = g_app.m_nPrintJobsDone;
    DialogAnswerer answerer(Answer::fileName, m_frame, file);
    Print();
    answerer.Stop();
    EXPECT_TRUE(answerer.SawFileDialog()) << "the printer did not ask for a file name";
    // A dialog that finds its owner disabled leaves it so on Windows, and
    // Windows then activates another program's window when the dialog
    // closes. Wine's dialog enables its owner whatever it found, so the
    // test asks StartDoc itself.
    EXPECT_TRUE(g_log.mainEnabledAtStartDoc) << "the main window was disabled as StartDoc was called";
    EXPECT_TRUE(g_log.mainEnabledAfterStartDoc) << "the main window was disabled inside StartDoc";
    EXPECT_TRUE(g_log.mainEnabledInPrepare) << "the main window was disabled under the print dialog";
    EXPECT_FALSE(g_log.mainEnabledInJob) << "the main window took input while the page was printed";
    EXPECT_EQ(g_log.pages, 1);
    EXPECT_TRUE(::IsWindowEnabled(m_frame)) << "the main window stayed disabled after the job";
    EXPECT_EQ(g_log.endings, 1);
    EXPECT_EQ(g_app.m_nPrintJobsDone, jobsBefore + 1);
    EXPECT_NE(::GetFileAttributesA(file.c_str()), INVALID_FILE_ATTRIBUTES) << "nothing printed to " << file;
    ::DeleteFileA(file.c_str());
}

TEST_F(PrintJob, AThrowWhileAPageIsDrawnEnablesTheMainWindowAgain)
{
    g_log.throwInPrint = true;
    const UINT jobsBefore = g_app.m_nPrintJobsDone;
    const std::string file = TempFile("holtscan-print-throw.out");
    DialogAnswerer answerer(Answer::fileName, m_frame, file);
    Print();  // the window procedure catches the throw
    answerer.Stop();
    EXPECT_FALSE(g_log.mainEnabledInJob);
    EXPECT_TRUE(::IsWindowEnabled(m_frame)) << "the main window stayed disabled after the throw";
    EXPECT_EQ(g_app.m_nPrintJobsDone, jobsBefore);
    ::DeleteFileA(file.c_str());
}

// The printer takes its time before the page; the Printing box is up with
// the document's name, and its Cancel ends the job before any page.
TEST_F(PrintJob, ThePrintingBoxsCancelEndsTheJobBeforeItsPage)
{
    ::SetEnvironmentVariableA("HOLTSCAN_PRINT_HOLD_MS", "20000");
    const UINT jobsBefore = g_app.m_nPrintJobsDone;
    const std::string file = TempFile("holtscan-print-cancel.out");
    DialogAnswerer answerer(Answer::fileThenCancel, m_frame, file);
    Print();
    answerer.Stop();
    ::SetEnvironmentVariableA("HOLTSCAN_PRINT_HOLD_MS", nullptr);
    EXPECT_TRUE(answerer.SawFileDialog());
    ASSERT_TRUE(answerer.SawPrintingBox()) << "no Printing box";
    char frameTitle[256] = "";
    ::GetWindowTextA(m_frame, frameTitle, sizeof frameTitle);
    EXPECT_FALSE(answerer.PrintingBoxName().empty()) << "the box does not name the document";
    EXPECT_NE(std::string(frameTitle).find(answerer.PrintingBoxName()), std::string::npos)
        << "the box names \"" << answerer.PrintingBoxName() << "\", the frame is \"" << frameTitle << "\"";
    EXPECT_FALSE(answerer.FrameEnabledUnderBox()) << "the main window took input under the Printing box";
    EXPECT_EQ(g_log.pages, 0) << "the page was printed after Cancel";
    EXPECT_EQ(g_log.endings, 1);
    EXPECT_EQ(g_app.m_nPrintJobsDone, jobsBefore) << "a cancelled job was counted as done";
    EXPECT_TRUE(::IsWindowEnabled(m_frame)) << "the main window stayed disabled after Cancel";
    EXPECT_TRUE(answerer.Boxes().empty()) << "a cancelled job reported " << answerer.Boxes().front();
    ::DeleteFileA(file.c_str());
}

// Last: it closes the main window, which the next test would make anew.
TEST_F(PrintJob, ACloseThatComesMeanwhileEndsTheJobWithoutTheView)
{
    const UINT jobsBefore = g_app.m_nPrintJobsDone;
    DialogAnswerer answerer(Answer::closeFrameFirst, m_frame, std::string());
    Print();
    answerer.Stop();
    EXPECT_TRUE(answerer.SawFileDialog());
    EXPECT_FALSE(::IsWindow(m_frame)) << "the close did not close the main window";
    EXPECT_TRUE(g_log.viewDeleted);
    EXPECT_EQ(g_log.endings, 0) << "the job went on in the deleted view";
    EXPECT_EQ(g_app.m_nPrintJobsDone, jobsBefore);
    EXPECT_TRUE(answerer.Boxes().empty()) << "a program that closed reported " << answerer.Boxes().front();
}

}  // namespace
