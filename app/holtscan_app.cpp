// Start-up and the application's commands.
#include "app/holtscan_app.h"

#include <memory>

#include "about/about_box.h"
#include "app/holtscan_doc.h"
#include "app/main_frame.h"
#include "app/resource.h"
#include "framework/doc.h"
#include "winlist/holtscan_view.h"

namespace {

const CommandEntry<CHoltscanApp> kAppCommands[] = {
    Command<CHoltscanApp>(ID_APP_ABOUT, &CHoltscanApp::OnShowAbout),
    Command<CHoltscanApp>(ID_FILE_NEW, &CWinApp::OnFileNew),
    Command<CHoltscanApp>(ID_FILE_OPEN, &CWinApp::OnFileOpen),
    Command<CHoltscanApp>(ID_FILE_PRINT_SETUP, &CWinApp::OnFilePrintSetup),
};

}  // namespace

bool CHoltscanApp::OnCmdMsg(UINT id, CCmdUI* ui)
{
    return DispatchCommand<CHoltscanApp>(this, kAppCommands, id, ui) || CWinApp::OnCmdMsg(id, ui);
}

bool CHoltscanApp::InitInstance()
{
    // Dialogs host no ActiveX controls and Win32 draws 3-D controls
    // itself, so start-up begins with the profile.
    SetRegistryKey("Kelderwick");
    LoadStdProfileSettings(4);

    AddDocTemplate(std::make_unique<CSingleDocTemplate>(IDR_APP_FRAME, RuntimeClassOf<CHoltscanDoc>(),
                                                        RuntimeClassOf<CMainFrame>(),
                                                        RuntimeClassOf<CHoltscanView>()));

    // Printing from the command line and unregistering end here too.
    CommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    if (ProcessShellCommand(cmdInfo) != ShellResult::Runs)
        return false;

    m_pMainWnd->ShowWindow(SW_SHOW);
    m_pMainWnd->UpdateWindow();

    // The caption rule has just put "Untitled - " in front; start-up shows
    // the plain title.
    std::string title;
    GetDocTemplate()->GetDocString(title, CDocTemplate::windowTitle);
    m_pMainWnd->SetWindowText(title);
    return true;
}

void CHoltscanApp::OnShowAbout()
{
    CAboutBox about;
    about.DoModal();
}
