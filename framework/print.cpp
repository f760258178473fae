// The standard print job of a view, print preview and Print Setup.
#include "framework/print.h"

#include <memory>
#include <utility>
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
    handles::UniqueGlobal copy(::GlobalAlloc(GMEM_MOVEABLE, size));
    if (!copy)
        return nullptr;
    void* to = ::GlobalLock(copy.get());
    void* from = ::GlobalLock(source);
    if (to && from)
        ::CopyMemory(to, from, size);
    ::GlobalUnlock(source);
    ::GlobalUnlock(copy.get());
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

handles::UniqueMemoryDc CPrinterSettings::CreatePrinterDC() const
{
    if (!m_devNames)
        return {};
    auto* names = static_cast<DEVNAMES*>(::GlobalLock(m_devNames.get()));
    if (!names)
        return {};
    const char* base = reinterpret_cast<const char*>(names);
    auto* mode = m_devMode ? static_cast<DEVMODEA*>(::GlobalLock(m_devMode.get())) : nullptr;
    handles::UniqueMemoryDc dc(::CreateDCA(base + names->wDriverOffset, base + names->wDeviceOffset,
                                           base + names->wOutputOffset, mode));
    if (mode)
        ::GlobalUnlock(m_devMode.get());
    ::GlobalUnlock(m_devNames.get());
    return dc;
}

void CView::SetPrintToNames(const std::string& printer, const std::string& driver, const std::string& port)
{
    PendingPrintTo() = {printer, driver, port};
}

bool CView::DoPreparePrinting(CPrintInfo* info)
{
    CWinApp* app = AfxGetApp();
    PRINTDLGA pd{};
    pd.lStructSize = sizeof pd;
    pd.hwndOwner = app->m_pMainWnd && app->m_pMainWnd->IsWindowVisible() ? app->m_pMainWnd->m_hWnd : nullptr;
    pd.nMinPage = static_cast<WORD>(info->m_nMinPage);
    pd.nMaxPage = static_cast<WORD>(info->m_nMaxPage);
    pd.nFromPage = pd.nMinPage;
    pd.nToPage = pd.nMaxPage;
    pd.nCopies = 1;

    if (!HasPrinter()) {
        ReportNoPrinter();
        return false;
    }

    if (!info->m_printerName.empty()) {
        // The printer the command line names; "WINSPOOL" stands for any
        // printer driver when the named one is not known by that name.
        const char* port = info->m_portName.empty() ? nullptr : info->m_portName.c_str();
        if (!info->m_driverName.empty())
            info->m_printerDc.reset(
                ::CreateDCA(info->m_driverName.c_str(), info->m_printerName.c_str(), port, nullptr));
        if (!info->m_printerDc)
            info->m_printerDc.reset(::CreateDCA("WINSPOOL", info->m_printerName.c_str(), nullptr, nullptr));
        if (!info->m_printerDc) {
            AfxMessageBox((LoadResString(AFX_IDP_PRINT_FAILED) + "\n\n" + info->m_printerName).c_str(),
                          MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
        return true;
    }

    // Whatever a dialog returns is owned here from the moment it returns.
    CPrinterSettings returned;
    if (info->m_bDirect || info->m_bPreview) {
        // No dialog: the printer chosen in Print Setup, else the default.
        info->m_printerDc = app->m_printerSettings.CreatePrinterDC();
        if (info->m_printerDc)
            return true;
        pd.Flags = PD_RETURNDEFAULT | PD_RETURNDC;
        const BOOL found = ::PrintDlgA(&pd);
        returned.TakeFrom(pd);
        info->m_printerDc.reset(std::exchange(pd.hDC, nullptr));
        if (!found || !info->m_printerDc) {
            ReportNoPrinter();
            return false;
        }
        return true;
    }

    pd.Flags = PD_RETURNDC | PD_NOSELECTION | PD_NOPAGENUMS | PD_USEDEVMODECOPIESANDCOLLATE |
               PD_HIDEPRINTTOFILE | PD_NOWARNING;
    app->m_printerSettings.CopyTo(pd);
    BOOL chosen = ::PrintDlgA(&pd);
    DWORD error = chosen ? 0 : ::CommDlgExtendedError();
    returned.TakeFrom(pd);
    info->m_printerDc.reset(std::exchange(pd.hDC, nullptr));
    if (!chosen && error == PDERR_PRINTERNOTFOUND && !app->m_printerSettings.IsEmpty()) {
        // The printer chosen earlier has gone: offer the default instead.
        returned.Reset();
        app->m_printerSettings.Reset();
        chosen = ::PrintDlgA(&pd);
        error = chosen ? 0 : ::CommDlgExtendedError();
        returned.TakeFrom(pd);
        info->m_printerDc.reset(std::exchange(pd.hDC, nullptr));
    }
    if (!chosen) {
        if (IsNoPrinterError(error))
            ReportNoPrinter();
        else if (error != 0)
            ReportPrintFailed();
        return false;  // cancelled
    }
    if (!info->m_printerDc) {
        ReportNoPrinter();
        return false;
    }
    // What the user picked here is also what the next job without a dialog uses.
    app->m_printerSettings = std::move(returned);
    return true;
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
    HDC dc = info.m_printerDc.get();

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
