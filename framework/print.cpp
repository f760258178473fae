// The standard print job of a view, print preview and Print Setup.
#include "framework/print.h"

#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "framework/ansi_code_page.h"
#include "framework/app.h"
#include "framework/doc.h"
#include "framework/frame.h"
#include "framework/ids.h"
#include "framework/live_ref.h"
#include "framework/preview.h"
#include "framework/view.h"

namespace {

struct PrintToNames {
    std::string printer, driver, port;
};

PrintToNames& PendingPrintTo()
{
    static PrintToNames names;
    return names;
}

// Copies a global memory block, for handing the chosen printer to a dialog.
HGLOBAL CopyGlobal(HGLOBAL source)
{
    if (!source)
        return nullptr;
    const SIZE_T size = ::GlobalSize(source);
    handles::UniqueGlobal copy(::GlobalAlloc(GMEM_MOVEABLE, size));
    if (!copy)
        return nullptr;
    {
        const handles::GlobalLockGuard<void> to(copy.get());
        const handles::GlobalLockGuard<const void> from(source);
        if (to.get() && from.get())
            ::CopyMemory(to.get(), from.get(), size);
    }
    return copy.release();
}

void ReportNoPrinter()
{
    AfxMessageBox(AFX_IDP_NO_PRINTER, MB_OK | MB_ICONEXCLAMATION);
}

void ReportPrintFailed()
{
    AfxMessageBox(AFX_IDP_PRINT_FAILED, MB_OK | MB_ICONEXCLAMATION);
}

// A document on a printer: started with the object and aborted on every
// way out unless it was ended.
class PrintDocument {
public:
    PrintDocument(HDC dc, const DOCINFOA& doc) : m_dc(dc), m_started(::StartDocA(dc, &doc) > 0) {}
    ~PrintDocument()
    {
        if (m_started)
            ::AbortDoc(m_dc);
    }
    PrintDocument(const PrintDocument&) = delete;
    PrintDocument& operator=(const PrintDocument&) = delete;

    bool Started() const { return m_started; }
    void Abort()
    {
        if (std::exchange(m_started, false))
            ::AbortDoc(m_dc);
    }
    // Ends the document: true when the printer took all of it.
    bool End()
    {
        m_started = false;
        return ::EndDoc(m_dc) > 0;
    }

private:
    HDC m_dc;
    bool m_started;
};

bool IsNoPrinterError(DWORD error)
{
    return error == PDERR_NODEFAULTPRN || error == PDERR_PRINTERNOTFOUND || error == PDERR_NODEVICES;
}

// Asked before any printer dialog: with no printer at all the system's
// dialogs put up warnings of their own, and ours is the one to see. Level 4
// is read from the registry and never contacts a print server, where level
// 2 opens every connected printer and waits out servers that are gone.
bool HasPrinter()
{
    constexpr DWORD kWhich = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
    DWORD needed = 0;
    DWORD count = 0;
    if (::EnumPrintersA(kWhich, nullptr, 4, nullptr, 0, &needed, &count))
        return count > 0;
    if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed == 0)
        return false;
    std::vector<BYTE> buffer(needed);
    if (!::EnumPrintersA(kWhich, nullptr, 4, buffer.data(), needed, &needed, &count))
        return false;
    return count > 0;
}

// The Printing box of a running job, with Cancel; modeless, owned by the
// main window. The main window takes no input while the box is up, and is
// enabled again before the box goes: a window that is destroyed hands the
// activation to its owner only when the owner can take it, otherwise
// Windows activates another program's window.
class PrintingBox {
public:
    PrintingBox(HWND owner, const std::string& docName) : m_ownerOff(owner, false)
    {
        m_box = ::CreateDialogParamA(AfxGetResourceHandle(), MAKEINTRESOURCEA(AFX_IDD_PRINTING), owner,
                                     &PrintingBox::Proc, reinterpret_cast<LPARAM>(this));
        if (!m_box)
            return;
        CWinApp* app = AfxGetApp();
        if (app && !app->m_strAppName.empty())
            ::SetWindowTextA(m_box, app->m_strAppName.c_str());
        ::SetDlgItemTextA(m_box, AFX_IDC_PRINTING_DOCNAME, BoxName(docName).c_str());
        CenterOverOwner(m_box);
        ::ShowWindow(m_box, SW_SHOW);
        ::UpdateWindow(m_box);
    }
    ~PrintingBox() { Close(); }
    PrintingBox(const PrintingBox&) = delete;
    PrintingBox& operator=(const PrintingBox&) = delete;

    HWND Hwnd() const { return m_box; }
    bool Cancelled() const { return m_cancelled; }
    // A driver's dialog may have enabled its owner on its way out.
    void Reapply() noexcept { m_ownerOff.Reapply(); }
    // The owner first, then the box; once.
    void Close() noexcept
    {
        m_ownerOff.Restore();
        if (m_box)
            ::DestroyWindow(m_box);  // clears m_box in WM_DESTROY
        m_box = nullptr;
    }

private:
    static INT_PTR CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) noexcept
    {
        if (message == WM_INITDIALOG) {
            ::SetWindowLongPtrA(hwnd, DWLP_USER, lParam);
            return TRUE;
        }
        auto* self = reinterpret_cast<PrintingBox*>(::GetWindowLongPtrA(hwnd, DWLP_USER));
        if (!self)
            return FALSE;
        switch (message) {
        case WM_COMMAND:
            // Cancel, Esc and the system menu's Close all come as IDCANCEL.
            // The job sees it at its next step and closes the box itself.
            if (LOWORD(wParam) == IDCANCEL) {
                self->m_cancelled = true;
                ::EnableWindow(::GetDlgItem(hwnd, IDCANCEL), FALSE);
                return TRUE;
            }
            return FALSE;
        case WM_DESTROY:
            // Also when the owner is destroyed under the job.
            self->m_box = nullptr;
            ::SetWindowLongPtrA(hwnd, DWLP_USER, 0);
            return FALSE;
        default: return FALSE;
        }
    }

    handles::EnableWindowGuard m_ownerOff;
    HWND m_box = nullptr;
    bool m_cancelled = false;
};

// The one job of this thread, as its abort procedure asks it. GDI calls the
// procedure while it spools, the job between its steps; each call lets
// the messages through that came meanwhile, the box's among them.
class JobControl {
public:
    JobControl(HDC dc, const CLiveRef<CView>& view) : m_dc(dc), m_view(view)
    {
        t_current = this;
        ::SetAbortProc(dc, &JobControl::AbortProc);
    }
    ~JobControl() { t_current = nullptr; }
    JobControl(const JobControl&) = delete;
    JobControl& operator=(const JobControl&) = delete;

    static bool Running() { return t_current != nullptr; }
    // Until StartDoc has returned the procedure lets nothing through: the
    // driver's own dialog runs its loop there, and a job called off inside
    // StartDoc is one that Wine's StartDoc does not survive.
    void Started() { m_started = true; }
    void SetBox(PrintingBox* box) { m_box = box; }
    // Lets what came meanwhile through; false once the job is to end: the
    // box's Cancel, the view gone, or the program asked to quit.
    bool GoOn()
    {
        MSG msg;
        while (!m_quit && ::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // For the loop that ends the program, once the job is over.
                ::PostQuitMessage(static_cast<int>(msg.wParam));
                m_quit = true;
                break;
            }
            HWND box = m_box ? m_box->Hwnd() : nullptr;
            if (box && ::IsDialogMessageA(box, &msg))
                continue;
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
        return !m_quit && m_view && !(m_box && m_box->Cancelled());
    }
    // A slow printer for the tests: the job waits that long before each
    // page, letting messages through, unless it is ended meanwhile.
    bool HoldForTest()
    {
#ifdef HOLTSCAN_CHECK_WINDOWS
        char value[16] = "";
        const DWORD n = ::GetEnvironmentVariableA("HOLTSCAN_PRINT_HOLD_MS", value, sizeof value);
        const DWORD hold = n > 0 && n < sizeof value ? std::strtoul(value, nullptr, 10) : 0;
        const DWORD start = ::GetTickCount();
        while (::GetTickCount() - start < hold) {
            if (!GoOn())
                return false;
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, hold - (::GetTickCount() - start), QS_ALLINPUT);
        }
#endif
        return GoOn();
    }

private:
    static BOOL CALLBACK AbortProc(HDC dc, int error) noexcept
    {
        (void)error;
        JobControl* job = t_current;
        if (!job || job->m_dc != dc || !job->m_started)
            return TRUE;
        return job->GoOn() ? TRUE : FALSE;
    }

    static thread_local JobControl* t_current;
    HDC m_dc;
    const CLiveRef<CView>& m_view;
    PrintingBox* m_box = nullptr;
    bool m_started = false;
    bool m_quit = false;
};

thread_local JobControl* JobControl::t_current = nullptr;

}  // namespace

void CPrinterSettings::Reset()
{
    m_devMode.reset();
    m_devNames.reset();
}

void CPrinterSettings::GiveTo(PRINTDLGA& pd)
{
    pd.hDevMode = m_devMode.release();
    pd.hDevNames = m_devNames.release();
}

void CPrinterSettings::TakeFrom(PRINTDLGA& pd)
{
    m_devMode.reset(std::exchange(pd.hDevMode, nullptr));
    m_devNames.reset(std::exchange(pd.hDevNames, nullptr));
}

void CPrinterSettings::CopyTo(PRINTDLGA& pd) const
{
    pd.hDevMode = CopyGlobal(m_devMode.get());
    pd.hDevNames = CopyGlobal(m_devNames.get());
}

handles::UniqueDc CPrinterSettings::CreatePrinterDC() const
{
    const handles::GlobalLockGuard<const DEVNAMES> names(m_devNames.get());
    if (!names.get())
        return {};
    const char* base = reinterpret_cast<const char*>(names.get());
    const handles::GlobalLockGuard<const DEVMODEA> mode(m_devMode.get());
    return handles::UniqueDc(::CreateDCA(base + names.get()->wDriverOffset, base + names.get()->wDeviceOffset,
                                         base + names.get()->wOutputOffset, mode.get()));
}

void CView::SetPrintToNames(const std::string& printer, const std::string& driver, const std::string& port)
{
    PendingPrintTo() = {printer, driver, port};
}

namespace {

// The printer the command line names; "WINSPOOL" stands for any printer
// driver when the named one is not known by that name.
bool PrepareNamedPrinter(CPrintInfo& info)
{
    const char* port = info.m_portName.empty() ? nullptr : info.m_portName.c_str();
    if (!info.m_driverName.empty())
        info.m_printerDc.reset(
            ::CreateDCA(info.m_driverName.c_str(), info.m_printerName.c_str(), port, nullptr));
    if (!info.m_printerDc)
        info.m_printerDc.reset(::CreateDCA("WINSPOOL", info.m_printerName.c_str(), nullptr, nullptr));
    if (!info.m_printerDc) {
        AfxMessageBox((LoadResString(AFX_IDP_PRINT_FAILED) + "\n\n" + BoxName(info.m_printerName)).c_str(),
                      MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

// No dialog: the printer chosen in Print Setup, else the default.
bool PrepareWithoutDialog(CPrintInfo& info, PRINTDLGA& pd, const CLiveRef<CView>& view)
{
    info.m_printerDc = AfxGetApp()->m_printerSettings.CreatePrinterDC();
    if (info.m_printerDc)
        return true;
    pd.Flags = PD_RETURNDEFAULT | PD_RETURNDC;
    const BOOL found = ::PrintDlgA(&pd);
    // Whatever the dialog returns is owned here from the moment it returns.
    CPrinterSettings returned;
    returned.TakeFrom(pd);
    info.m_printerDc.reset(std::exchange(pd.hDC, nullptr));
    if (!view)
        return false;
    if (!found || !info.m_printerDc) {
        ReportNoPrinter();
        return false;
    }
    return true;
}

// The print dialog, offered a second time with the default printer when
// the one chosen earlier has gone.
bool PrepareWithDialog(CPrintInfo& info, PRINTDLGA& pd, const CLiveRef<CView>& view)
{
    CWinApp* app = AfxGetApp();
    pd.Flags = PD_RETURNDC | PD_NOSELECTION | PD_NOPAGENUMS | PD_USEDEVMODECOPIESANDCOLLATE |
               PD_HIDEPRINTTOFILE | PD_NOWARNING;
    app->m_printerSettings.CopyTo(pd);
    CPrinterSettings returned;
    BOOL chosen = ::PrintDlgA(&pd);
    DWORD error = chosen ? 0 : ::CommDlgExtendedError();
    returned.TakeFrom(pd);
    info.m_printerDc.reset(std::exchange(pd.hDC, nullptr));
    if (!view)
        return false;
    if (!chosen && error == PDERR_PRINTERNOTFOUND && !app->m_printerSettings.IsEmpty()) {
        returned.Reset();
        app->m_printerSettings.Reset();
        chosen = ::PrintDlgA(&pd);
        error = chosen ? 0 : ::CommDlgExtendedError();
        returned.TakeFrom(pd);
        info.m_printerDc.reset(std::exchange(pd.hDC, nullptr));
        if (!view)
            return false;
    }
    if (!chosen) {
        if (IsNoPrinterError(error))
            ReportNoPrinter();
        else if (error != 0)
            ReportPrintFailed();
        return false;  // cancelled
    }
    if (!info.m_printerDc) {
        ReportNoPrinter();
        return false;
    }
    // What the user picked here is also what the next job without a dialog uses.
    app->m_printerSettings = std::move(returned);
    return true;
}

}  // namespace

bool CView::DoPreparePrinting(CPrintInfo* info)
{
    if (!HasPrinter()) {
        ReportNoPrinter();
        return false;
    }
    if (!info->m_printerName.empty())
        return PrepareNamedPrinter(*info);

    CWinApp* app = AfxGetApp();
    PRINTDLGA pd{};
    pd.lStructSize = sizeof pd;
    pd.hwndOwner = app->m_pMainWnd && app->m_pMainWnd->IsWindowVisible() ? app->m_pMainWnd->m_hWnd : nullptr;
    pd.nMinPage = static_cast<WORD>(info->m_nMinPage);
    pd.nMaxPage = static_cast<WORD>(info->m_nMaxPage);
    pd.nFromPage = pd.nMinPage;
    pd.nToPage = pd.nMaxPage;
    pd.nCopies = 1;
    // A view that a close took during a dialog prints nothing and reports
    // nothing.
    const CLiveRef<CView> self(this);
    if (info->m_bDirect || info->m_bPreview)
        return PrepareWithoutDialog(*info, pd, self);
    return PrepareWithDialog(*info, pd, self);
}

void CView::OnFilePrint(UINT id)
{
    // Printer dialogs and drivers run message loops of their own (a printer
    // that asks for a file name shows a dialog inside StartDoc), and so does
    // the job's abort procedure. A close that comes by message meanwhile may
    // take the view away, so after each such step the job goes on only
    // while the view is there.
    //
    // One job at a time: a print command that another program sends while
    // a job's messages are let through is not taken.
    if (JobControl::Running())
        return;
    CWinApp* app = AfxGetApp();
    const CLiveRef self(this);
    std::optional<PrintingBox> box;
    const auto gone = [&] {
        if (box)
            box->Reapply();
        return !self;
    };

    CPrintInfo info;
    info.m_bDirect = id == ID_FILE_PRINT_DIRECT;
    if (info.m_bDirect) {
        PrintToNames& names = PendingPrintTo();
        info.m_printerName = names.printer;
        info.m_driverName = names.driver;
        info.m_portName = names.port;
        names = {};
    }
    const bool prepared = OnPreparePrinting(&info);
    if (gone() || !prepared)
        return;
    HDC dc = info.m_printerDc.get();

    std::string title = m_pDocument ? m_pDocument->GetTitle() : std::string();
    if (title.empty())
        title = app->m_strAppName;
    DOCINFOA doc{};
    doc.cbSize = sizeof doc;
    doc.lpszDocName = title.c_str();
    OnBeginPrinting(dc, &info);
    JobControl control(dc, self);
    // The main window stays enabled across StartDoc: a driver's dialog in
    // it would leave an owner it found disabled so, and when it closed
    // Windows would activate another program's window.
    PrintDocument job(dc, doc);
    control.Started();
    if (gone())
        return;
    if (!job.Started()) {
        OnEndPrinting(dc, &info);
        ReportPrintFailed();
        return;
    }
    // From here to the end of the job the main window takes no input; the
    // Printing box does.
    box.emplace(app->m_pMainWnd ? app->m_pMainWnd->m_hWnd : nullptr, title);
    control.SetBox(&*box);
    bool ok = true;
    bool ended = false;  // by the box's Cancel, or a quit
    for (info.m_nCurPage = info.m_nMinPage; ok && info.m_nCurPage <= info.m_nMaxPage; ++info.m_nCurPage) {
        ended = !control.HoldForTest();
        if (gone())
            return;
        if (ended)
            break;
        info.m_rectDraw = {0, 0, ::GetDeviceCaps(dc, HORZRES), ::GetDeviceCaps(dc, VERTRES)};
        ok = ::StartPage(dc) > 0;
        if (gone())
            return;
        if (!ok)
            break;
        OnPrepareDC(dc, &info);
        OnPrint(dc, &info);
        if (gone())
            return;
        ok = ::EndPage(dc) > 0;
        if (gone())
            return;
        ended = !control.GoOn();
        if (gone())
            return;
        if (ended)
            break;
    }
    if (ok && !ended)
        ok = job.End();
    else
        job.Abort();
    box->Close();
    control.SetBox(nullptr);
    if (gone())
        return;
    OnEndPrinting(dc, &info);
    if (ended)
        return;  // cancelled: nothing to report
    if (ok)
        ++app->m_nPrintJobsDone;
    else
        ReportPrintFailed();
}

void CView::OnFilePrintPreview()
{
    // The page is laid out for the printer that a direct print would use.
    auto info = std::make_unique<CPrintInfo>();
    info->m_bPreview = true;
    const CLiveRef self(this);
    if (!OnPreparePrinting(info.get()) || !self)
        return;
    if (!CPreviewView::Begin(this, std::move(info)))
        ReportPrintFailed();
}

void CWinApp::OnFilePrintSetup()
{
    if (!HasPrinter()) {
        ReportNoPrinter();
        return;
    }
    PRINTDLGA pd{};
    pd.lStructSize = sizeof pd;
    pd.hwndOwner = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
    pd.Flags = PD_PRINTSETUP | PD_NOWARNING;
    m_printerSettings.GiveTo(pd);
    const BOOL chosen = ::PrintDlgA(&pd);
    // The dialog may replace the blocks, even when it is cancelled.
    m_printerSettings.TakeFrom(pd);
    if (!chosen && IsNoPrinterError(::CommDlgExtendedError()))
        ReportNoPrinter();
}
