// The standard print job of a view, print preview and Print Setup.
#include <windows.h>
#include <commdlg.h>

#include <memory>
#include <vector>

#include "framework/app.h"
#include "framework/doc.h"
#include "framework/frame.h"
#include "framework/ids.h"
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

void FreeGlobal(HGLOBAL& block)
{
    if (block)
        ::GlobalFree(block);
    block = nullptr;
}

void ReportNoPrinter()
{
    AfxMessageBox(AFX_IDP_NO_PRINTER, MB_OK | MB_ICONEXCLAMATION);
}

void ReportPrintFailed()
{
    AfxMessageBox(AFX_IDP_PRINT_FAILED, MB_OK | MB_ICONEXCLAMATION);
}

bool IsNoPrinterError(DWORD error)
{
    return error == PDERR_NODEFAULTPRN || error == PDERR_PRINTERNOTFOUND || error == PDERR_NODEVICES;
}

// Asked before any printer dialog: with no printer at all the system's
// dialogs put up warnings of their own, and ours is the one to see.
bool HasPrinter()
{
    DWORD needed = 0;
    DWORD count = 0;
    if (::EnumPrintersA(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 2, nullptr, 0, &needed,
                        &count))
        return count > 0;
    if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed == 0)
        return false;
    std::vector<BYTE> buffer(needed);
    if (!::EnumPrintersA(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 2, buffer.data(), needed,
                         &needed, &count))
        return false;
    return count > 0;
}

// A device context for the printer a DEVNAMES block names, with its settings.
HDC CreatePrinterDC(HGLOBAL devNames, HGLOBAL devMode)
{
    if (!devNames)
        return nullptr;
    auto* names = static_cast<DEVNAMES*>(::GlobalLock(devNames));
    if (!names)
        return nullptr;
    const char* base = reinterpret_cast<const char*>(names);
    auto* mode = devMode ? static_cast<DEVMODEA*>(::GlobalLock(devMode)) : nullptr;
    HDC dc = ::CreateDCA(base + names->wDriverOffset, base + names->wDeviceOffset,
                         base + names->wOutputOffset, mode);
    if (mode)
        ::GlobalUnlock(devMode);
    ::GlobalUnlock(devNames);
    return dc;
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

    if (!HasPrinter()) {
        ReportNoPrinter();
        return FALSE;
    }

    if (!info->m_printerName.empty()) {
        // The printer the command line names; "WINSPOOL" stands for any
        // printer driver when the named one is not known by that name.
        const char* port = info->m_portName.empty() ? nullptr : info->m_portName.c_str();
        if (!info->m_driverName.empty())
            pd.hDC = ::CreateDCA(info->m_driverName.c_str(), info->m_printerName.c_str(), port, nullptr);
        if (!pd.hDC)
            pd.hDC = ::CreateDCA("WINSPOOL", info->m_printerName.c_str(), nullptr, nullptr);
        if (!pd.hDC) {
            AfxMessageBox((LoadResString(AFX_IDP_PRINT_FAILED) + "\n\n" + info->m_printerName).c_str(),
                          MB_OK | MB_ICONEXCLAMATION);
            return FALSE;
        }
        return TRUE;
    }

    if (info->m_bDirect || info->m_bPreview) {
        // No dialog: the printer chosen in Print Setup, else the default.
        pd.hDC = CreatePrinterDC(app->m_hDevNames, app->m_hDevMode);
        if (pd.hDC)
            return TRUE;
        pd.Flags = PD_RETURNDEFAULT | PD_RETURNDC;
        if (!::PrintDlgA(&pd) || !pd.hDC) {
            ReportNoPrinter();
            return FALSE;
        }
        return TRUE;
    }

    pd.Flags = PD_RETURNDC | PD_NOSELECTION | PD_NOPAGENUMS | PD_USEDEVMODECOPIESANDCOLLATE |
               PD_HIDEPRINTTOFILE | PD_NOWARNING;
    pd.hDevMode = CopyGlobal(app->m_hDevMode);
    pd.hDevNames = CopyGlobal(app->m_hDevNames);
    BOOL chosen = ::PrintDlgA(&pd);
    DWORD error = chosen ? 0 : ::CommDlgExtendedError();
    if (!chosen && error == PDERR_PRINTERNOTFOUND && app->m_hDevNames) {
        // The printer chosen earlier has gone: offer the default instead.
        FreeGlobal(pd.hDevMode);
        FreeGlobal(pd.hDevNames);
        FreeGlobal(app->m_hDevMode);
        FreeGlobal(app->m_hDevNames);
        chosen = ::PrintDlgA(&pd);
        error = chosen ? 0 : ::CommDlgExtendedError();
    }
    if (!chosen) {
        if (IsNoPrinterError(error))
            ReportNoPrinter();
        else if (error != 0)
            ReportPrintFailed();
        return FALSE;  // cancelled
    }
    if (!pd.hDC) {
        ReportNoPrinter();
        return FALSE;
    }
    // What the user picked here is also what the next job without a dialog uses.
    FreeGlobal(app->m_hDevMode);
    FreeGlobal(app->m_hDevNames);
    app->m_hDevMode = CopyGlobal(pd.hDevMode);
    app->m_hDevNames = CopyGlobal(pd.hDevNames);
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
    OnBeginPrinting(dc, &info);
    if (::StartDocA(dc, &doc) <= 0) {
        OnEndPrinting(dc, &info);
        ReportPrintFailed();
        return;
    }
    bool ok = true;
    for (info.m_nCurPage = info.m_nMinPage; info.m_nCurPage <= info.m_nMaxPage; ++info.m_nCurPage) {
        info.m_rectDraw = {0, 0, ::GetDeviceCaps(dc, HORZRES), ::GetDeviceCaps(dc, VERTRES)};
        ok = ::StartPage(dc) > 0;
        if (!ok)
            break;
        OnPrepareDC(dc, &info);
        OnPrint(dc, &info);
        ok = ::EndPage(dc) > 0;
        if (!ok)
            break;
    }
    if (ok)
        ok = ::EndDoc(dc) > 0;
    else
        ::AbortDoc(dc);
    OnEndPrinting(dc, &info);
    if (!ok)
        ReportPrintFailed();
}

void CView::OnFilePrintPreview()
{
    // The page is laid out for the printer that a direct print would use.
    auto info = std::make_unique<CPrintInfo>();
    info->m_bPreview = true;
    if (!OnPreparePrinting(info.get()))
        return;
    if (!CPreviewView::Begin(this, std::move(info)))
        ReportPrintFailed();
}

BOOL CWinApp::GetPrinterDeviceDefaults(PRINTDLGA* pd)
{
    pd->hDevMode = CopyGlobal(m_hDevMode);
    pd->hDevNames = CopyGlobal(m_hDevNames);
    return pd->hDevNames != nullptr;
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
    pd.hDevMode = m_hDevMode;
    pd.hDevNames = m_hDevNames;
    const BOOL chosen = ::PrintDlgA(&pd);
    // The dialog may replace the handles, even when it is cancelled.
    m_hDevMode = pd.hDevMode;
    m_hDevNames = pd.hDevNames;
    if (!chosen && IsNoPrinterError(::CommDlgExtendedError()))
        ReportNoPrinter();
}
