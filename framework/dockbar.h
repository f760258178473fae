// Docking: the dock bars along the frame's four sides, the small tool
// window a floating bar lives in, and the drag that moves a bar between
// them. Nothing of where a bar is gets stored.
#pragma once

#include <windows.h>

#include <array>
#include <vector>

#include "framework/bars.h"
#include "framework/messages.h"

// A dock site: a strip along one side of the frame's client area holding
// docked bars, one row (or column) each, in order from the frame's edge
// inwards. It is as thick as its visible bars, and zero without any.
class CDockBar : public CControlBar {
public:
    static const CRuntimeClass kRuntimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &kRuntimeClass; }

    // The site along the side that align names (one CBRS_ALIGN_ bit), with
    // its id; its window is made by Create, when a bar first needs it.
    void DefineSite(CFrameWnd* frame, DWORD align, UINT id);
    UINT SiteId() const { return m_nSiteId; }
    // The strip's window, once.
    bool Create();

    // Puts the bar in this dock bar; a screen rectangle picks its row (the
    // outermost row without one).
    void DockControlBar(CControlBar* bar, const RECT* rect = nullptr);
    void RemoveControlBar(CControlBar* bar);

    // Full length along the side, as thick as the bars it shows.
    SIZE CalcFixedLayout(bool stretch, bool horizontal) override;
    void OnUpdateCmdUI(CFrameWnd* target, bool disableIfNoHandler) override;
    // Places the bars in their rows after the dock bar was sized.
    void LayoutBars();

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // Window and client area are the same: no border or scroll bar.
    bool HasNoFrame() const;

    UINT m_nSiteId = 0;

    std::vector<CControlBar*> m_arrBars;
};

// The floating window of one bar: a tool window with a caption and a sizing
// border, owned by the frame, whose client area is the bar. It never takes
// the activation, so the keyboard stays in the frame, and its caption looks
// active while the frame is.
class CMiniDockFrameWnd : public CWnd {
public:
    static const CRuntimeClass kRuntimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &kRuntimeClass; }

    static constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CLIPCHILDREN;
    static constexpr DWORD kExStyle = WS_EX_TOOLWINDOW;

    bool Create(CFrameWnd* frame, CControlBar* bar);
    // The window rectangle around a bar window of that size.
    static SIZE WindowSizeFor(SIZE barSize);
    // Sizes the window to the bar's current floating layout.
    void RecalcLayout();
    // The window rectangle a resize by the border part hit (HTLEFT ...)
    // ends in after the mouse moved by dx, dy from start: the bar's layout
    // nearest to it, the edges not dragged staying where they were.
    RECT SnapSize(UINT hit, const RECT& start, LONG dx, LONG dy) const;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    LRESULT OnMouseActivate();
    LRESULT OnNcActivate();
    // From the frame: look active or not with it.
    void OnFloatStatus(bool active);
    LRESULT OnNcLButtonDown(UINT hit, POINT screen);
    LRESULT OnNcLButtonDblClk(UINT hit);
    void OnClose();
    void OnGetMinMaxInfo(MINMAXINFO& info);
    void OnSize();
    void OnMove();
    // WM_SYSCOLORCHANGE and WM_SETTINGCHANGE, passed on to the bar.
    void OnSystemChange(UINT message, WPARAM wParam, LPARAM lParam);

    CFrameWnd* m_pDockSite = nullptr;
    CControlBar* m_pBar = nullptr;
};

// A rectangle outline on the screen in a grey dither, shown while a bar is
// dragged: thin where the bar would dock, thick where it would float. Four
// small topmost windows make its sides, which every desktop shows as they are.
class CDragFrame {
public:
    CDragFrame() = default;
    CDragFrame(const CDragFrame&) = delete;
    CDragFrame& operator=(const CDragFrame&) = delete;
    ~CDragFrame();

    void Show(const RECT& rect, int thickness, HWND owner);
    void Hide();

private:
    std::array<HWND, 4> m_sides{};
};

// One drag of a bar, by its gripper or its floating window's caption: the
// bar follows the mouse as an outline and lands, when the button is
// released, docked at the side it touches or floating where it is. Ctrl
// keeps it from docking; Esc and the right button call the drag off.
class CDockContext {
public:
    explicit CDockContext(CControlBar* bar);

    // Runs the drag until the button is released; a press without a move
    // changes nothing.
    void StartDrag(POINT screen);
    // Resizes a floating bar's window by a border part (HTLEFT ...): the
    // outline snaps to the layouts the bar can take.
    void StartResize(UINT hit, POINT screen);
    // A double click: a floating bar docks at its last side, a docked bar
    // floats where it floated last (first time: where it is).
    void ToggleDocking();

private:
    void Move(POINT screen);
    bool Track();
    void EndDrag();

    CControlBar* m_pBar;
    CFrameWnd* m_pDockSite;
    POINT m_ptStart{};
    SIZE m_sizeHorz{};   // docked at the top or bottom
    SIZE m_sizeVert{};   // docked at the left or right
    SIZE m_sizeFloat{};  // the floating window
    POINT m_offHorz{};   // where the mouse holds each of them
    POINT m_offVert{};
    POINT m_offFloat{};
    RECT m_rectLast{};
    UINT m_nHitTest = 0;            // resizing by this border part, or 0 for a drag
    RECT m_rectStart{};             // the floating window when the resize began
    CDockBar* m_pTarget = nullptr;  // where it would dock now, or null to float
    bool m_bMoved = false;
    CDragFrame m_frame;
};
