// The standard print job of a view, print preview and Print Setup.
#include <windows.h>
#include <commdlg.h>

#include "framework/app.h"
#include "framework/doc.h"
#include "framework/frame.h"
#include "framework/ids.h"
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
    HGLOBAL copy = ::GlobalAlloc(GMEM_MOVEABLE, size);
    if (!copy)
        return nullptr;
    void* to = ::GlobalLock(copy);
    void* from = ::GlobalLock(source);
    if (to && from)
        ::CopyMemory(to, from, size);
    ::GlobalUnlock(source);
    ::GlobalUnlock(copy);
    return copy;
}

void ReportNoPrinter()
{
    AfxMessageBox(AFX_IDP_NO_PRINTER, MB_OK | MB_ICONEXCLAMATION);
}

bool IsNoPrinterError(DWORD error)
{
    return error == PDERR_NODEFAULTPRN || error == PDERR_PRINTERNOTFOUND || error == PDERR_NODEVICES;
}

}  // namespace

CPrintInfo::CPrintInfo()
{
    m_pd.lStructSize = sizeof m_pd;
}

CPrintInfo::~CPrintInfo()
{
    if (m_pd.hDC)
        ::DeleteDC(m_pd.hDC);
    if (m_pd.hDevMode)
        ::GlobalFree(m_pd.hDevMode);
    if (m_pd.hDevNames)
        ::GlobalFree(m_pd.hDevNames);
}

void CView::SetPrintToNames(const std::string& printer, const std::string& driver, const std::string& port)
{
    PendingPrintTo() = {printer, driver, port};
}

BOOL CView::DoPreparePrinting(CPrintInfo* info)
{
    CWinApp* app = AfxGetApp();
    PRINTDLGA& pd = info->m_pd;
    pd.hwndOwner = app->m_pMainWnd && app->m_pMainWnd->IsWindowVisible() ? app->m_pMainWnd->m_hWnd : nullptr;
    pd.nMinPage = static_cast<WORD>(info->m_nMinPage);
    pd.nMaxPage = static_cast<WORD>(info->m_nMaxPage);
    pd.nFromPage = pd.nMinPage;
    pd.nToPage = pd.nMaxPage;
    pd.nCopies = 1;

    if (!info->m_printerName.empty()) {
        pd.hDC = ::CreateDCA(info->m_driverName.empty() ? nullptr : info->m_driverName.c_str(),
                             info->m_printerName.c_str(), info->m_portName.empty() ? nullptr : info->m_portName.c_str(),
                             nullptr);
        if (!pd.hDC) {
            ReportNoPrinter();
            return FALSE;
        }
        return TRUE;
    }

    pd.hDevMode = CopyGlobal(app->m_hDevMode);
    pd.hDevNames = CopyGlobal(app->m_hDevNames);
    pd.Flags = PD_RETURNDC | PD_NOSELECTION | PD_NOPAGENUMS | PD_USEDEVMODECOPIESANDCOLLATE | PD_HIDEPRINTTOFILE;
    if (info->m_bDirect || info->m_bPreview)
        pd.Flags |= PD_RETURNDEFAULT;
    if (info->m_bDirect && pd.hDevNames) {
        // A printer chosen in Print Setup is used without asking.
        pd.Flags &= ~PD_RETURNDEFAULT;
        auto* names = static_cast<DEVNAMES*>(::GlobalLock(pd.hDevNames));
        const char* base = reinterpret_cast<const char*>(names);
        pd.hDC = ::CreateDCA(base + names->wDriverOffset, base + names->wDeviceOffset, base + names->wOutputOffset,
                             nullptr);
        ::GlobalUnlock(pd.hDevNames);
        if (pd.hDC)
            return TRUE;
        pd.Flags |= PD_RETURNDEFAULT;
    }
    if (pd.Flags & PD_RETURNDEFAULT) {
        // The default printer is asked for without any device settings.
        if (pd.hDevMode) { ::GlobalFree(pd.hDevMode); pd.hDevMode = nullptr; }
        if (pd.hDevNames) { ::GlobalFree(pd.hDevNames); pd.hDevNames = nullptr; }
    }
    if (!::PrintDlgA(&pd)) {
        const DWORD error = ::CommDlgExtendedError();
        if (IsNoPrinterError(error) || (error != 0 && (pd.Flags & PD_RETURNDEFAULT)))
            ReportNoPrinter();
        else if (error != 0)
            AfxMessageBox(AFX_IDP_PRINT_FAILED, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    if (!pd.hDC) {
        ReportNoPrinter();
        return FALSE;
    }
    return TRUE;
}

void CView::OnFilePrint()
{
    CPrintInfo info;
    const MSG& msg = AfxGetCurrentMessage();
    info.m_bDirect = msg.message == WM_COMMAND && LOWORD(msg.wParam) == ID_FILE_PRINT_DIRECT;
    if (info.m_bDirect) {
        PrintToNames& names = PendingPrintTo();
        info.m_printerName = names.printer;
        info.m_driverName = names.driver;
        info.m_portName = names.port;
        names = {};
    }
    if (!OnPreparePrinting(&info))
        return;
    HDC dc = info.m_pd.hDC;

    std::string title = m_pDocument ? m_pDocument->GetTitle() : std::string();
    if (title.empty())
        title = AfxGetApp()->m_pszAppName;
    DOCINFOA doc{};
    doc.cbSize = sizeof doc;
    doc.lpszDocName = title.c_str();
    if (::StartDocA(dc, &doc) <= 0) {
        AfxMessageBox(AFX_IDP_PRINT_FAILED, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    OnBeginPrinting(dc, &info);
    bool ok = true;
    for (info.m_nCurPage = info.m_nMinPage; ok && info.m_nCurPage <= info.m_nMaxPage; ++info.m_nCurPage) {
        info.m_rectDraw = {0, 0, ::GetDeviceCaps(dc, HORZRES), ::GetDeviceCaps(dc, VERTRES)};
        ok = ::StartPage(dc) > 0;
        if (!ok)
            break;
        OnPrepareDC(dc, &info);
        OnPrint(dc, &info);
        ok = ::EndPage(dc) > 0;
    }
    OnEndPrinting(dc, &info);
    if (ok)
        ::EndDoc(dc);
    else {
        ::AbortDoc(dc);
        AfxMessageBox(AFX_IDP_PRINT_FAILED, MB_OK | MB_ICONEXCLAMATION);
    }
}

void CView::OnFilePrintPreview()
{
    // Preview needs a printer to lay the page out for; the page itself is
    // what the view prints, which here is nothing.
    CPrintInfo info;
    info.m_bPreview = true;
    if (!OnPreparePrinting(&info))
        return;
    const int width = ::GetDeviceCaps(info.m_pd.hDC, HORZSIZE);
    const int height = ::GetDeviceCaps(info.m_pd.hDC, VERTSIZE);
    (void)width;
    (void)height;
}

BOOL CWinApp::GetPrinterDeviceDefaults(PRINTDLGA* pd)
{
    pd->hDevMode = CopyGlobal(m_hDevMode);
    pd->hDevNames = CopyGlobal(m_hDevNames);
    return pd->hDevNames != nullptr;
}

void CWinApp::OnFilePrintSetup()
{
    PRINTDLGA pd{};
    pd.lStructSize = sizeof pd;
    pd.hwndOwner = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
    pd.Flags = PD_PRINTSETUP;
    pd.hDevMode = m_hDevMode;
    pd.hDevNames = m_hDevNames;
    if (::PrintDlgA(&pd)) {
        m_hDevMode = pd.hDevMode;
        m_hDevNames = pd.hDevNames;
        return;
    }
    // The dialog may have replaced the handles even when cancelled.
    m_hDevMode = pd.hDevMode;
    m_hDevNames = pd.hDevNames;
    if (IsNoPrinterError(::CommDlgExtendedError()))
        ReportNoPrinter();
}
