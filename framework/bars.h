// Control bars: the toolbar and the status bar that the frame lays out
// around its view.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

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
inline constexpr DWORD CBRS_FLOAT_MULTI = 0x0040;
inline constexpr DWORD CBRS_SIZE_DYNAMIC = 0x0004;
inline constexpr DWORD CBRS_SIZE_FIXED = 0x0002;
inline constexpr DWORD CBRS_GRIPPER = 0x00400000;
inline constexpr DWORD CBRS_TOP = CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM;
inline constexpr DWORD CBRS_BOTTOM = CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP;
inline constexpr DWORD CBRS_ALL = 0x0040FFFF;

class CFrameWnd;

class CControlBar : public CWnd {
public:
    static const CRuntimeClass kRuntimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &kRuntimeClass; }

    DWORD m_dwStyle = 0;          // CBRS_ bits
    DWORD m_dwDockStyle = 0;      // edges it may dock at
    CFrameWnd* m_pDockSite = nullptr;

    // The size the bar wants when laid out along an edge.
    virtual SIZE CalcFixedLayout(BOOL stretch, BOOL horizontal) = 0;
    // Brings buttons and panes up to date through the frame's routing.
    virtual void OnUpdateCmdUI(CFrameWnd* target, bool disableIfNoHandler) = 0;

    void EnableDocking(DWORD dockStyle);
    bool IsFloating() const;
    bool IsHorizontal() const;
    bool IsVisible() const;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class CToolBar : public CControlBar {
public:
    static const CRuntimeClass kRuntimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &kRuntimeClass; }
    ~CToolBar() override;

    BOOL CreateEx(CFrameWnd* parent, DWORD ctrlStyle, DWORD style, RECT borders, UINT id);
    // Items from the toolbar resource (type 241), images from the bitmap of
    // the same number with the standard colours mapped to the button colours.
    BOOL LoadToolBar(UINT resourceId);
    BOOL SetButtons(const std::vector<UINT>& ids);
    UINT GetItemID(int index) const;
    int GetCount() const;

    SIZE CalcFixedLayout(BOOL stretch, BOOL horizontal) override;
    void OnUpdateCmdUI(CFrameWnd* target, bool disableIfNoHandler) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    SIZE m_sizeImage{16, 15};
    SIZE m_sizeButton{23, 22};

private:
    HBITMAP m_hbmImageWell = nullptr;
    std::vector<UINT> m_ids;
    int m_nGripper = 0;  // pixels reserved for the gripper
};

class CStatusBar : public CControlBar {
public:
    static const CRuntimeClass kRuntimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &kRuntimeClass; }

    BOOL Create(CFrameWnd* parent, DWORD style, UINT id);
    // Panes in order; the text of each indicator is its string resource.
    BOOL SetIndicators(const UINT* ids, int count);
    void SetPaneText(int index, const std::string& text);
    std::string GetPaneText(int index) const;
    int CommandToIndex(UINT id) const;

    SIZE CalcFixedLayout(BOOL stretch, BOOL horizontal) override;
    void OnUpdateCmdUI(CFrameWnd* target, bool disableIfNoHandler) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    struct Pane {
        UINT id;
        std::string text;    // the indicator's own text
        std::string shown;   // what the pane shows now
        int width;
    };
    void ApplyParts();
    std::vector<Pane> m_panes;
};
