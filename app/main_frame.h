// CMainFrame: the program's main window with its toolbar and status bar.
#pragma once

#include "framework/bars.h"
#include "framework/frame.h"

class CMainFrame : public CFrameWnd {
public:
    static const CRuntimeClass kRuntimeClass;
    const CRuntimeClass* GetRuntimeClass() const override { return &kRuntimeClass; }

    int OnCreate(CREATESTRUCTA* cs) override;

    CStatusBar m_statusBar;
    CToolBar m_toolBar;
};
