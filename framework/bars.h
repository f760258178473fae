// Control bars: the toolbar and the status bar that the frame lays out
// around its view. Docking and floating live in dockbar.h.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/handles.h"
#include "framework/wnd.h"

// Bar styles, kept in CControlBar::m_dwStyle beside the window style.
inline constexpr DWORD CBRS_ALIGN_LEFT = 0x1000;
inline constexpr DWORD CBRS_ALIGN_TOP = 0x2000;
inline constexpr DWORD CBRS_ALIGN_RIGHT = 0x4000;
inline constexpr DWORD CBRS_ALIGN_BOTTOM = 0x8000;
inline constexpr DWORD CBRS_ALIGN_ANY = 0xF000;
inline constexpr DWORD CBRS_BORDER_LEFT = 0x0100;
inline constexpr DWORD CBRS_BORDER_TOP = 0x0200;
inline constexpr DWORD CBRS_BORDER_RIGHT = 0x0400;
inline constexpr DWORD CBRS_BORDER_BOTTOM = 0x0800;
inline constexpr DWORD CBRS_TOOLTIPS = 0x0010;
inline constexpr DWORD CBRS_FLYBY = 0x0020;
inline constexpr DWORD CBRS_SIZE_DYNAMIC = 0x0004;
inline constexpr DWORD CBRS_GRIPPER = 0x00400000;
inline constexpr DWORD CBRS_TOP = CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM;
inline constexpr DWORD CBRS_BOTTOM = CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP;
inline constexpr DWORD CBRS_FLOATING = 0x0001;  // in its own tool window
inline constexpr DWORD CBRS_ALL = 0x0040FFFF;

// What CalcDynamicLayout is asked for.
inline constexpr DWORD LM_STRETCH = 0x01;   // the whole length of the frame's side
inline constexpr DWORD LM_HORZ = 0x02;      // a horizontal layout
inline constexpr DWORD LM_MRUWIDTH = 0x04;  // floating: the row length chosen last
inline constexpr DWORD LM_HORZDOCK = 0x08;  // docked at the top or bottom: one row
inline constexpr DWORD LM_VERTDOCK = 0x10;  // docked at the left or right: one column
inline constexpr DWORD LM_LENGTHY = 0x20;   // floating: length is a height, not a width
inline constexpr DWORD LM_COMMIT = 0x40;    // apply the layout, not only measure it

class CFrameWnd;
class CDockBar;
class CMiniDockFrameWnd;

class CControlBar : public CWnd {
public:
    static const CRuntimeClass kRuntimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &kRuntimeClass; }
    ~CControlBar() override;

    DWORD m_dwStyle = 0;      // CBRS_ bits
    DWORD m_dwDockStyle = 0;  // edges it may dock at
    CFrameWnd* m_pDockSite = nullptr;

    // Where the bar is and was; kept only while the program runs.
    CDockBar* m_pDockBar = nullptr;                   // the dock bar holding it, or null
    std::unique_ptr<CMiniDockFrameWnd> m_pMiniFrame;  // its floating window, once it floated
    UINT m_nLastDockId = 0;                           // the dock bar it was last docked in
    POINT m_ptFloat{0, 0};                            // top-left of its floating window, last time
    bool m_bFloatPlaced = false;                      // m_ptFloat holds a place
    int m_nMRUWidth = 32767;                          // floating: the row length last chosen

    // The size the bar wants when laid out along an edge.
    virtual SIZE CalcFixedLayout(bool stretch, bool horizontal) = 0;
    // The window size for a layout (LM_ bits); length is a width or, with
    // LM_LENGTHY, a height, and -1 for none. Fixed bars ignore the mode.
    virtual SIZE CalcDynamicLayout(int length, DWORD mode);
    // Brings buttons and panes up to date through the frame's routing.
    virtual void OnUpdateCmdUI(CFrameWnd* target, bool disableIfNoHandler) = 0;
    // The bar's orientation or floating state changed.
    virtual void OnBarStyleChange(DWORD oldStyle, DWORD newStyle);
    // Whether a press at this client point grabs the bar to drag it.
    virtual bool IsDragPoint(POINT client) const;

    void EnableDocking(DWORD dockStyle);
    void SetBarStyle(DWORD style);
    bool IsFloating() const;
    bool IsHorizontal() const;
    bool IsVisible() const;
    bool IsDockBar() const;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    // Docked in a frame that offers docking: the bar can be dragged.
    bool IsDockable() const;
    LRESULT OnNcHitTest(POINT screen);
    // A press on the gripper drags the bar; a double click docks or floats it.
    LRESULT OnLButtonDown(POINT client, bool doubleClick);
    // Pixels at the leading edge that the gripper takes, when it has one.
    static constexpr int kGripper = 8;
    bool HasGripper() const;
    // Two raised bars along the leading edge: upright in a horizontal bar,
    // lying in a vertical one.
    void DrawGripper(HDC dc, const RECT& window) const;
};

class CToolBar : public CControlBar {
public:
    static const CRuntimeClass kRuntimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &kRuntimeClass; }
    ~CToolBar() override;

    bool CreateEx(CFrameWnd* parent, DWORD ctrlStyle, DWORD style, RECT borders, UINT id);
    // Items from the toolbar resource (type 241), images from the bitmap of
    // the same number with the standard colours mapped to the button colours.
    bool LoadToolBar(UINT resourceId);
    bool SetButtons(const std::vector<UINT>& ids);

    SIZE CalcFixedLayout(bool stretch, bool horizontal) override;
    SIZE CalcDynamicLayout(int length, DWORD mode) override;
    void OnUpdateCmdUI(CFrameWnd* target, bool disableIfNoHandler) override;
    void OnBarStyleChange(DWORD oldStyle, DWORD newStyle) override;
    bool IsDragPoint(POINT client) const override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    SIZE m_sizeImage{16, 15};
    SIZE m_sizeButton{23, 22};

private:
    // The non-client margins for a bar style: the gripper and a thin border.
    RECT Margins(DWORD style) const;
    // Sets TBSTATE_WRAP on the items as wraps says, by position.
    void ApplyWraps(const std::vector<bool>& wraps);
    // Separators that end a row, drawn as lines between the rows.
    void DrawRowSeparators();
    void OnNcCalcSize(RECT& client);
    // The control paints its buttons, then the row separators go on top.
    LRESULT OnPaint(HDC given);
    // The gripper and the border around the buttons.
    void OnNcPaint();
    // The images are mapped to the button colours again.
    void OnSysColorChange();
    // The tooltip control, and the buttons made its tools.
    void MakeTips();

    // Freed after the window: the bar draws from it while it lives.
    handles::UniqueBitmap m_hbmImageWell;
    UINT m_nIDBitmap = 0;  // the resource the images come from
    int m_nImages = 0;
    std::vector<UINT> m_ids;
    bool m_bTipsToMake = false;  // CBRS_TOOLTIPS, and the mouse not yet over the bar
};

class CStatusBar : public CControlBar {
public:
    static const CRuntimeClass kRuntimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &kRuntimeClass; }

    bool Create(CFrameWnd* parent, DWORD style, UINT id);
    // Panes in order; the text of each indicator is its string resource.
    bool SetIndicators(const UINT* ids, int count);
    void SetPaneText(int index, const std::string& text);

    SIZE CalcFixedLayout(bool stretch, bool horizontal) override;
    void OnUpdateCmdUI(CFrameWnd* target, bool disableIfNoHandler) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    struct Pane {
        UINT id;
        std::string text;   // the indicator's own text
        std::string shown;  // what the pane shows now
        int width;
    };
    void ApplyParts();
    LRESULT OnSize();
    std::vector<Pane> m_panes;
};
