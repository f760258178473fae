// Print preview in the frame's pane.
#include "framework/preview.h"

#include <algorithm>

#include "framework/app.h"
#include "framework/bars.h"
#include "framework/frame.h"
#include "framework/handles.h"
#include "framework/ids.h"
#include "framework/resources.h"

const CRuntimeClass CPreviewView::kRuntimeClass = MakeRuntimeClass<CPreviewView, CView>("CPreviewView");

namespace {

constexpr int kBarHeight = 30;  // the row of buttons above the page
constexpr int kButtonWidth = 84;
constexpr int kButtonHeight = 22;
constexpr int kButtonGap = 6;
constexpr int kPageMargin = 16;  // grey around the page
constexpr int kShadow = 3;
constexpr char kPrintText[] = "&Print...";
constexpr char kCloseText[] = "&Close";

std::string PreviewClassName()
{
    CWinApp* app = AfxGetApp();
    return (app ? app->m_strAppName : std::string("Afx")) + "Preview";
}

// The paper in the printer's device units, and where its printable part
// starts; drivers that do not tell the paper size get the printable part.
struct PaperGeometry {
    int width, height, offsetX, offsetY;
};

PaperGeometry PaperOf(HDC printer)
{
    PaperGeometry g{::GetDeviceCaps(printer, PHYSICALWIDTH), ::GetDeviceCaps(printer, PHYSICALHEIGHT),
                    ::GetDeviceCaps(printer, PHYSICALOFFSETX), ::GetDeviceCaps(printer, PHYSICALOFFSETY)};
    if (g.width <= 0 || g.height <= 0)
        g = {::GetDeviceCaps(printer, HORZRES), ::GetDeviceCaps(printer, VERTRES), 0, 0};
    g.width = std::max(g.width, 1);
    g.height = std::max(g.height, 1);
    return g;
}

const CommandEntry<CPreviewView> kPreviewCommands[] = {
    Command<CPreviewView>(AFX_ID_PREVIEW_CLOSE, &CPreviewView::OnPreviewClose),
    CommandRange<CPreviewView>(ID_FILE_PRINT, ID_FILE_PRINT_DIRECT, &CPreviewView::OnPreviewPrint),
    Command<CPreviewView>(ID_FILE_PRINT_PREVIEW, &CPreviewView::OnPreviewAgain),
};

}  // namespace

CPreviewView::CPreviewView(CView* printView, std::unique_ptr<CPrintInfo> info)
    : m_pPrintView(printView),
      m_hPrintView(printView->m_hWnd),
      m_pFrame(printView->GetParentFrame()),
      m_pInfo(std::move(info))
{
    // The preview answers for the document like the view, without being
    // one of the document's views.
    m_pDocument = printView->GetDocument();
}

CPreviewView::~CPreviewView()
{
    m_pDocument = nullptr;  // not one of the document's views
}

bool CPreviewView::Begin(CView* printView, std::unique_ptr<CPrintInfo> info)
{
    CFrameWnd* frame = printView->GetParentFrame();
    if (!frame || !info || !info->m_printerDc ||
        !RegisterWindowClass(PreviewClassName().c_str(), CS_HREDRAW | CS_VREDRAW, nullptr))
        return false;

    RECT rc{};
    printView->GetWindowRect(&rc);
    frame->ScreenToClient(&rc);
    info->m_bPreview = true;
    printView->OnBeginPrinting(info->m_printerDc.get(), info.get());

    // Given up here (AfxDeleteLater) if its window cannot be made; see CWnd::GiveToWindow.
    std::unique_ptr<CPreviewView> owned(new CPreviewView(printView, std::move(info)));
    if (!owned->CreateEx(0, PreviewClassName().c_str(), "", WS_CHILD | WS_CLIPCHILDREN, rc.left, rc.top,
                         rc.right - rc.left, rc.bottom - rc.top, frame->m_hWnd, nullptr)) {
        AfxDeleteLater(owned.release());
        return false;
    }
    CPreviewView* preview = CWnd::GiveToWindow(std::move(owned));
    preview->CreateButtons();

    // The preview takes the view's place as the frame's pane.
    ::SetWindowLongPtrA(printView->m_hWnd, GWLP_ID, AFX_IDW_PANE_SAVE);
    printView->ShowWindow(SW_HIDE);
    ::SetWindowLongPtrA(preview->m_hWnd, GWLP_ID, AFX_IDW_PANE_FIRST);
    if (CControlBar* bar = frame->GetControlBar(AFX_IDW_TOOLBAR); bar && bar->IsVisible()) {
        preview->m_bToolBarWasVisible = true;
        frame->ShowControlBar(bar, false);
    }
    frame->RecalcLayout();
    frame->SetMessageText(AFX_IDS_IDLEMESSAGE);  // no prompt of a button now hidden
    preview->ShowWindow(SW_SHOW);
    // A preview in a hidden frame could be neither seen nor closed.
    if (!frame->IsWindowVisible())
        frame->ActivateFrame(-1);
    frame->SetActiveView(preview);
    if (::GetActiveWindow() == frame->m_hWnd)
        preview->SetFocus();
    return true;
}

void CPreviewView::CreateButtons()
{
    const struct {
        const char* text;
        UINT id;
    } buttons[] = {{kPrintText, ID_FILE_PRINT}, {kCloseText, AFX_ID_PREVIEW_CLOSE}};
    HFONT font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    int x = kButtonGap;
    for (const auto& b : buttons) {
        HWND button = ::CreateWindowExA(
            0, "BUTTON", b.text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, x,
            (kBarHeight - kButtonHeight) / 2, kButtonWidth, kButtonHeight, m_hWnd,
            reinterpret_cast<HMENU>(static_cast<UINT_PTR>(b.id)), AfxGetResourceHandle(), nullptr);
        ::SendMessageA(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        x += kButtonWidth + kButtonGap;
    }
}

CView* CPreviewView::LivePrintView() const
{
    return ::IsWindow(m_hPrintView) && CWnd::FromHandlePermanent(m_hPrintView) == m_pPrintView ? m_pPrintView
                                                                                               : nullptr;
}

void CPreviewView::OnPreviewClose()
{
    if (m_bClosing)
        return;
    m_bClosing = true;
    CFrameWnd* frame = m_pFrame;
    CView* view = LivePrintView();
    const bool showToolBar = m_bToolBarWasVisible;

    if (view)
        view->OnEndPrinting(m_pInfo->m_printerDc.get(), m_pInfo.get());
    ::SetWindowLongPtrA(m_hWnd, GWLP_ID, 0);
    if (view) {
        ::SetWindowLongPtrA(view->m_hWnd, GWLP_ID, AFX_IDW_PANE_FIRST);
        view->ShowWindow(SW_SHOW);
    }
    frame->SetActiveView(view);
    DestroyWindow();  // gives this up: only locals from here

    if (showToolBar)
        if (CControlBar* bar = frame->GetControlBar(AFX_IDW_TOOLBAR))
            frame->ShowControlBar(bar, true);
    frame->RecalcLayout();
    if (view && ::GetActiveWindow() == frame->m_hWnd)
        view->SetFocus();
}

void CPreviewView::OnPreviewPrint(UINT id)
{
    CFrameWnd* frame = m_pFrame;
    OnPreviewClose();
    frame->PostMessage(WM_COMMAND, id);
}

bool CPreviewView::OnCmdMsg(UINT id, CCmdUI* ui)
{
    return DispatchCommand<CPreviewView>(this, kPreviewCommands, id, ui) || CView::OnCmdMsg(id, ui);
}

bool CPreviewView::PreTranslateMessage(MSG* msg)
{
    // Escape leaves the preview, whichever of its windows has the focus.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) {
        OnPreviewClose();
        return true;
    }
    return false;
}

RECT CPreviewView::PageRect() const
{
    RECT client{};
    GetClientRect(&client);
    const PaperGeometry paper = PaperOf(m_pInfo->m_printerDc.get());
    const int areaWidth = std::max(1L, client.right - 2 * kPageMargin);
    const int areaHeight = std::max(1L, client.bottom - kBarHeight - 2 * kPageMargin);
    // The whole sheet fits, in the paper's own proportions.
    int width = areaWidth;
    int height = ::MulDiv(width, paper.height, paper.width);
    if (height > areaHeight) {
        height = areaHeight;
        width = ::MulDiv(height, paper.width, paper.height);
    }
    const int left = (client.right - width) / 2;
    const int top = kBarHeight + kPageMargin + (areaHeight - height) / 2;
    return {left, top, left + width, top + height};
}

void CPreviewView::OnDraw(HDC dc)
{
    RECT client{};
    GetClientRect(&client);
    RECT bar{0, 0, client.right, kBarHeight};
    ::FillRect(dc, &bar, ::GetSysColorBrush(COLOR_BTNFACE));
    RECT area{0, kBarHeight, client.right, client.bottom};
    ::FillRect(dc, &area, ::GetSysColorBrush(COLOR_APPWORKSPACE));

    const RECT page = PageRect();
    RECT shadow{page.left + kShadow, page.top + kShadow, page.right + kShadow, page.bottom + kShadow};
    ::FillRect(dc, &shadow, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    ::FillRect(dc, &page, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    ::FrameRect(dc, &page, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));

    // The view prints into the page as into the printer: its device units
    // scaled to the page on the screen, its origin at the printable part.
    CView* view = LivePrintView();
    if (!view)
        return;
    HDC printer = m_pInfo->m_printerDc.get();
    const PaperGeometry paper = PaperOf(printer);
    const handles::SaveDcGuard saved(dc);
    ::IntersectClipRect(dc, page.left + 1, page.top + 1, page.right - 1, page.bottom - 1);
    ::SetMapMode(dc, MM_ANISOTROPIC);
    ::SetWindowExtEx(dc, paper.width, paper.height, nullptr);
    ::SetViewportExtEx(dc, page.right - page.left, page.bottom - page.top, nullptr);
    ::SetWindowOrgEx(dc, -paper.offsetX, -paper.offsetY, nullptr);
    ::SetViewportOrgEx(dc, page.left, page.top, nullptr);
    m_pInfo->m_nCurPage = m_pInfo->m_nMinPage;
    m_pInfo->m_rectDraw = {0, 0, ::GetDeviceCaps(printer, HORZRES), ::GetDeviceCaps(printer, VERTRES)};
    view->OnPrepareDC(dc, m_pInfo.get());
    view->OnPrint(dc, m_pInfo.get());
}

void CPreviewView::OnPaint()
{
    const handles::PaintDc dc(m_hWnd);
    OnDraw(dc.get());
}

void CPreviewView::OnDestroy()
{
    // The frame is closing with the preview still up.
    if (!m_bClosing)
        if (CView* view = LivePrintView())
            view->OnEndPrinting(m_pInfo->m_printerDc.get(), m_pInfo.get());
    CView::OnDestroy();
}

LRESULT CPreviewView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND: return 1;  // OnDraw covers every pixel
    case WM_PAINT: OnPaint(); return 0;
    default: break;
    }
    return CView::WindowProc(message, wParam, lParam);
}
