// CHoltscanApp: start-up, the profile root, the document template and the
// application's commands.
#pragma once

#include "framework/app.h"

class CHoltscanApp : public CWinApp {
public:
    bool InitInstance() override;
    bool OnCmdMsg(UINT id, CCmdUI* ui) override;

    void OnShowAbout();
};
