// CHyperLink: a static text control that acts as a web link.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "about/link_rules.h"
#include "framework/dialog.h"

// Drawn in a colour for its state with an underlined copy of its font, sized
// to its text, with a hand pointer and a tooltip showing the target; a click
// or the space bar opens the target. Set up when a dialog's static control
// is subclassed.
class CHyperLink : public CStatic {
public:
    static const CRuntimeClass kRuntimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &kRuntimeClass; }

    CHyperLink() = default;
    // The tooltip window and the link font go with the members that own them.
    ~CHyperLink() override = default;

    // Colours for every link of the process; a hover colour of -1 takes the
    // system's highlight colour of the moment.
    static void SetStateColors(COLORREF link, COLORREF active, COLORREF visited, COLORREF hover);
    void SetTarget(std::string target);
    void FitToText();
    void FollowLink();
    static void LoadHandCursor();

    void PreSubclassWindow() override;
    bool PreTranslateMessage(MSG* msg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool OnReflect(UINT reflected, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

protected:
    BOOL m_active = FALSE;
    BOOL m_hover = FALSE;
    BOOL m_visited = FALSE;
    std::uint32_t m_options = holtscan::HLO_DEFAULT;
    std::string m_target;
    CFont m_linkFont;
    CToolTipCtrl m_tipCtrl;

    static inline COLORREF s_linkColor = RGB(0, 0, 255);
    static inline COLORREF s_activeColor = RGB(0, 128, 128);
    static inline COLORREF s_visitedColor = RGB(128, 0, 128);
    static inline COLORREF s_hoverColor = RGB(255, 0, 0);
    static inline HCURSOR s_handCursor = nullptr;  // shared, never destroyed

    HBRUSH CtlColor(HDC dc, UINT ctlType);
    BOOL OnSetCursor(HWND wnd, UINT hitTest, UINT message);
    void OnMouseMove(UINT flags, POINT point);
    void OnLButtonUp(UINT flags, POINT point);
    void OnSetFocus(HWND oldWnd);
    void OnKillFocus(HWND newWnd);
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    UINT OnNcHitTest(POINT screen);
    void OnLButtonDown(UINT flags, POINT point);
    void OnCaptureChanged(HWND newCapture);

private:
    // Redraws the control together with the parent's background behind it.
    void Repaint();

    static constexpr UINT kToolId = 1;
};
