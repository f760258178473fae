// The main frame: menu bar, accelerators, caption rule, the view as its one
// pane, bars laid out around it, status prompts, update handlers before
// menus open and while idle, and the command routing view -> document ->
// frame -> application.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/dockbar.h"
#include "framework/handles.h"
#include "framework/wnd.h"

class CView;
class CDocument;
class CControlBar;
struct CCreateContext;

// Frame styles beside the window style.
inline constexpr DWORD FWS_ADDTOTITLE = 0x00008000;   // the document's title in the caption
inline constexpr DWORD FWS_PREFIXTITLE = 0x00004000;  // ...in front of the application's

class CFrameWnd : public CWnd {
public:
    static const CRuntimeClass kRuntimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &kRuntimeClass; }

    // Menu, accelerators, icon and title from resourceId, then the window.
    bool LoadFrame(UINT resourceId, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                   CWnd* parent = nullptr, CCreateContext* context = nullptr);
    bool PreCreateWindow(CREATESTRUCTA& cs) override;
    // WM_CREATE: creates the view from the creation context.
    virtual int OnCreate(CREATESTRUCTA* cs);
    virtual bool OnCreateClient(CREATESTRUCTA* cs, CCreateContext* context);
    CWnd* CreateView(CCreateContext* context, UINT id);

    CView* GetActiveView() const { return m_pViewActive; }
    void SetActiveView(CView* view);
    CDocument* GetActiveDocument() const;

    // Bars along the edges, the view in the rest of the client area: bars
    // that never dock outermost (the status bar), then the dock sites, the
    // top and bottom ones across the whole width, the left and right ones
    // between them.
    virtual void RecalcLayout();
    // Dock sites at the sides named (CBRS_ALIGN_ bits), defined once. A
    // site's window is made when a bar first docks there, or when a drag
    // begins for all of them: an empty site is a window nobody sees, and
    // three of them were a tenth of what start-up did beyond a bare list.
    void EnableDocking(DWORD dockStyle);
    // The windows of all sites, laid out.
    void MakeDockSites();
    // Docks the bar in the dock bar with that id; id 0 takes the one on the
    // bar's own side. A screen rectangle picks the row within the site.
    void DockControlBar(CControlBar* bar, UINT dockBarId = 0, const RECT* rect = nullptr);
    void DockControlBar(CControlBar* bar, CDockBar* dockBar, const RECT* rect = nullptr);
    // Floats the bar in its tool window with the window's top-left there.
    void FloatControlBar(CControlBar* bar, POINT where);
    // Hides or shows a bar where it is, docked or floating.
    void ShowControlBar(CControlBar* bar, bool show);
    CControlBar* GetControlBar(UINT id) const;
    CDockBar* GetDockBar(UINT id) const;
    // The dock site a bar being dragged would land in: the first whose strip
    // the bar's shape for that side overlaps (horz for the top and bottom,
    // vert for the left and right), among the sides both allow.
    CDockBar* CanDock(const RECT& horz, const RECT& vert, DWORD dockStyle) const;
    void AddControlBar(CControlBar* bar);
    void RemoveControlBar(CControlBar* bar);
    // Edges the frame offers as dock sites (CBRS_ALIGN_ bits).
    DWORD m_dwDockStyle = 0;

    // Pane 1 of the status bar.
    void SetMessageText(const std::string& text);
    void SetMessageText(UINT id);
    // The prompt of a command: its string up to the first newline.
    virtual std::string GetMessageString(UINT id) const;

    virtual void OnUpdateFrameTitle(bool addToTitle);
    void InitialUpdateFrame(CDocument* doc, bool makeVisible);
    virtual void ActivateFrame(int cmdShow = -1);
    const std::string& GetTitle() const { return m_strTitle; }

    // The active view (and through it the document) first, then the
    // frame's own commands, then the application.
    bool OnCmdMsg(UINT id, CCmdUI* ui) override;
    // The frame's own commands; a derived frame asks its table, then this.
    virtual bool OnFrameCmdMsg(UINT id, CCmdUI* ui);
    bool PreTranslateMessage(MSG* msg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // View > Toolbar and View > Status Bar.
    void OnBarCheck(UINT id);
    void OnUpdateControlBarMenu(CCmdUI& ui);
    // The status bar's key indicators.
    void OnUpdateKeyIndicator(CCmdUI& ui);
    // F6 and Shift+F6, which a frame of one pane disables.
    void OnUpdateNextPane(CCmdUI& ui);

protected:
    bool OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    // Called when the frame window is asked to close.
    virtual void OnClose();
    void OnSize(UINT type);
    LRESULT OnSetFocus();
    void OnEnable(bool enable);
    LRESULT OnNcActivate(bool active);
    void OnInitMenuPopup(HMENU menu, bool sysMenu);
    LRESULT OnMenuSelect(UINT item, UINT flags, HMENU menu);
    void OnExitMenuLoop();
    // WM_SETMESSAGESTRING: a prompt by its string id, or a text.
    LRESULT OnSetMessageString(WPARAM id, LPARAM text);
    // A toolbar button's tooltip: false when the tool is not a button.
    bool OnToolTipText(NMTTDISPINFOA& info);
    void OnHotItemChange(const NMTBHOTITEM& hot);
    void OnIdleUpdateCmdUI();
    void OnNcDestroy();
    // WM_QUERYENDSESSION: the session may end once every document that
    // wants saving is saved.
    bool OnQueryEndSession();
    // WM_ENDSESSION: ending is false when the session goes on after all.
    void OnEndSession(bool ending);
    // WM_SYSCOLORCHANGE and WM_SETTINGCHANGE, passed on to every child.
    void OnSystemChange(UINT message, WPARAM wParam, LPARAM lParam);
    // Repaints the client area after a bar docked, floated, hid or showed.
    void RedrawBars();

    std::string m_strTitle;
    handles::UniqueAccelerator m_hAccelTable;
    DWORD m_dwFrameStyle = 0;  // FWS_ bits
    CView* m_pViewActive = nullptr;
    std::vector<CControlBar*> m_listControlBars;
    // The dock sites, in layout order: top, bottom, left, right.
    std::vector<std::unique_ptr<CDockBar>> m_dockBars;
    bool m_bInMenu = false;
    UINT m_nFlyById = 0;  // toolbar button under the mouse, or 0

private:
    // WM_CREATE, with the layout made once at its end.
    int OnCreateLaidOutOnce(CREATESTRUCTA* cs);
    // The layout asked for while the frame makes its view and bars.
    void LayOutWhatIsHeld();
    bool m_bLayoutHeld = false;
    bool m_bLayoutDue = false;
};
