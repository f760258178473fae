// CHoltscanView: the program's one view, a list of the desktop's titled
// top-level windows, and the window commands that act on the selected rows.
#pragma once

#include <vector>

#include "listext/list_view_ext.h"
#include "winlist/window_walk.h"

class CHoltscanView : public CListViewExt {
public:
    static const CRuntimeClass kRuntimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &kRuntimeClass; }

    // The fill: a snapshot of the top-level windows in Z-order.
    void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;
    void OnDraw(HDC dc) override;
    bool OnPreparePrinting(CPrintInfo* info) override;
    void OnBeginPrinting(HDC dc, CPrintInfo* info) override;
    void OnEndPrinting(HDC dc, CPrintInfo* info) override;
    void SetupColumns() override;
    bool PreCreateWindow(CREATESTRUCTA& cs) override;

    void OnListRefresh();

    // The selection walk with a show handed to each window's own thread
    // (ours shown at once), or with a posted close request.
    void ShowSelectedWindows(int showCmd);
    void CloseSelectedWindows();
    void OnWndMinimize();
    void OnWndRestore();
    void OnWndMaximize();
    void OnWndHide();
    void OnWndShow();
    void OnWndClose();
    void OnUpdateWindowCommand(CCmdUI& ui);
    void OnContextMenu(HWND wnd, POINT point);

    bool OnCmdMsg(UINT id, CCmdUI* ui) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool OnReflect(UINT reflected, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    void FillRows(const std::vector<holtscan::TitledWindow>& windows);
    // One window's row, as the fill adds it.
    void AddWindowRow(const holtscan::TitledWindow& window);
};
