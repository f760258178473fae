// The application object, the message loop and the registry profile.
#include "framework/app.h"

#include <commctrl.h>
#include <commdlg.h>

#include <cstdio>
#include <cstdlib>

#include "framework/ansi_code_page.h"
#include "framework/doc.h"
#include "framework/frame.h"
#include "framework/ids.h"
#include "framework/live_ref.h"
#include "framework/messages.h"
#include "framework/registry.h"
#include "framework/view.h"
#include "framework/wnd.h"

namespace {

CWinApp* g_app = nullptr;

const CommandEntry<CWinApp> kAppCommands[] = {
    Command<CWinApp>(ID_APP_EXIT, &CWinApp::OnAppExit),
    CommandRange<CWinApp>(ID_FILE_MRU_FILE1, ID_FILE_MRU_LAST, &CWinApp::OnOpenRecentFile),
};

// The key below HKEY_CURRENT_USER that holds the vendor's key. The checked
// build takes it from HOLTSCAN_PROFILE_ROOT, so that a test run keeps to a
// key of its own and never touches the person's settings; read at each use,
// since a test may set it after the program started. Any value set is taken
// as it is: one the registry refuses leaves the program without a profile,
// never with the person's.
std::string ProfileRoot()
{
#ifdef HOLTSCAN_CHECK_WINDOWS
    if (const DWORD size = ::GetEnvironmentVariableA("HOLTSCAN_PROFILE_ROOT", nullptr, 0); size > 1) {
        std::string root(size, '\0');
        const DWORD n = ::GetEnvironmentVariableA("HOLTSCAN_PROFILE_ROOT", root.data(), size);
        if (n > 0 && n < size) {
            root.resize(n);
            return root;
        }
    }
#endif
    return "Software";
}

}  // namespace

CWinApp* AfxGetApp()
{
    return g_app;
}

HINSTANCE AfxGetResourceHandle()
{
    return ::GetModuleHandleA(nullptr);
}

int AfxMessageBox(const char* text, UINT type, UINT helpId)
{
    (void)helpId;
    CWinApp* app = AfxGetApp();
    HWND owner = ::GetActiveWindow();
    if (!owner && app && app->m_pMainWnd && ::IsWindowVisible(app->m_pMainWnd->m_hWnd))
        owner = app->m_pMainWnd->m_hWnd;
    const char* caption = app && !app->m_strAppName.empty() ? app->m_strAppName.c_str() : nullptr;
    return ::MessageBoxA(owner, text, caption, type);
}

int AfxMessageBox(UINT stringId, UINT type, UINT helpId)
{
    return AfxMessageBox(LoadResString(stringId).c_str(), type, helpId);
}

// --- recent files ----------------------------------------------------------

CRecentFileList::CRecentFileList(std::string section, std::string entryFormat, size_t size)
    : m_section(std::move(section)), m_entryFormat(std::move(entryFormat)), m_size(size)
{
}

void CRecentFileList::Add(const std::string& path)
{
    Remove(path);
    m_entries.insert(m_entries.begin(), path);
    if (m_entries.size() > m_size)
        m_entries.resize(m_size);
}

void CRecentFileList::Remove(const std::string& path)
{
    std::erase_if(m_entries, [&path](const std::string& entry) {
        return ::lstrcmpiA(entry.c_str(), path.c_str()) == 0;
    });
}

static std::string EntryName(const std::string& format, size_t n)
{
    char name[64];
    std::snprintf(name, sizeof name, format.c_str(), static_cast<int>(n));
    return name;
}

void CRecentFileList::ReadList()
{
    m_entries.clear();
    for (size_t i = 1; i <= m_size; ++i) {
        std::string path = g_app->GetProfileString(m_section.c_str(), EntryName(m_entryFormat, i).c_str());
        if (!path.empty())
            m_entries.push_back(path);
    }
}

void CRecentFileList::WriteList()
{
    // The section is written anew, so entries that fell off the end go too.
    g_app->DeleteProfileSection(m_section.c_str());
    for (size_t i = 0; i < m_entries.size(); ++i)
        g_app->WriteProfileString(m_section.c_str(), EntryName(m_entryFormat, i + 1).c_str(),
                                  m_entries[i].c_str());
}

// --- application -----------------------------------------------------------

CWinApp::CWinApp(const char* appName)
{
    if (appName)
        m_strAppName = appName;
    g_app = this;
}

CWinApp::~CWinApp()
{
    m_templates.clear();
    if (g_app == this)
        g_app = nullptr;
}

bool CWinApp::OnCmdMsg(UINT id, CCmdUI* ui)
{
    return DispatchCommand<CWinApp>(this, kAppCommands, id, ui);
}

void CWinApp::SetRegistryKey(const char* key)
{
    m_strRegistryKey = key;
    m_strProfileName = m_strAppName;
}

std::string CWinApp::GetAppRegistryPath() const
{
    if (m_strRegistryKey.empty())
        return {};
    return ProfileRoot() + "\\" + m_strRegistryKey + "\\" + m_strProfileName;
}

void CWinApp::LoadStdProfileSettings(UINT maxMRU)
{
    if (maxMRU > 0) {
        m_pRecentFileList = std::make_unique<CRecentFileList>("Recent File List", "File%d", maxMRU);
        m_pRecentFileList->ReadList();
    }
    m_nNumPreviewPages = GetProfileInt("Settings", "PreviewPages", 0);
}

void CWinApp::TouchAppKey()
{
    // The profile's own key exists from its first use on, like a store that
    // has been opened.
    if (!m_appKeyTouched && !m_strRegistryKey.empty())
        m_appKeyTouched = static_cast<bool>(registry::Create(HKEY_CURRENT_USER, GetAppRegistryPath()));
}

UINT CWinApp::GetProfileInt(const char* section, const char* entry, int defaultValue)
{
    TouchAppKey();
    DWORD value = 0;
    if (registry::ReadDword(GetAppRegistryPath() + "\\" + section, entry, value))
        return value;
    return static_cast<UINT>(defaultValue);
}

bool CWinApp::WriteProfileInt(const char* section, const char* entry, int value)
{
    if (m_bProfileClosed)
        return false;
    return registry::WriteDword(GetAppRegistryPath() + "\\" + section, entry, static_cast<DWORD>(value));
}

std::string CWinApp::GetProfileString(const char* section, const char* entry, const char* defaultValue)
{
    TouchAppKey();
    std::string value;
    if (registry::ReadString(GetAppRegistryPath() + "\\" + section, entry, value))
        return value;
    return defaultValue ? defaultValue : "";
}

bool CWinApp::WriteProfileString(const char* section, const char* entry, const char* value)
{
    if (m_bProfileClosed)
        return false;
    return registry::WriteString(GetAppRegistryPath() + "\\" + section, entry, value);
}

bool CWinApp::DeleteProfileSection(const char* section)
{
    if (m_bProfileClosed)
        return false;
    return registry::DeleteTree(HKEY_CURRENT_USER, GetAppRegistryPath() + "\\" + section);
}

void CWinApp::AddDocTemplate(std::unique_ptr<CDocTemplate> tmpl)
{
    tmpl->LoadTemplate();
    m_templates.push_back(std::move(tmpl));
}

void CWinApp::ParseCommandLine(CommandLineInfo& info)
{
    std::vector<std::string> args;
    for (int i = 1; i < __argc; ++i)
        args.emplace_back(__argv[i]);
    info = holtscan::ParseCommandLine(args);
}

ShellResult CWinApp::ProcessShellCommand(CommandLineInfo& info)
{
    m_shellResult = CarryOut(info);
    return m_shellResult;
}

ShellResult CWinApp::CarryOut(CommandLineInfo& info)
{
    const auto runsIfFramed = [this] { return m_pMainWnd ? ShellResult::Runs : ShellResult::Ended; };
    switch (info.m_nShellCommand) {
    case ShellCommand::FileNew: OnFileNew(); return runsIfFramed();
    case ShellCommand::FileDDE:
        // No shell conversation is offered: start as usual, and say that
        // the request that came with this start was not carried out.
        OnFileNew();
        if (!m_pMainWnd)
            return ShellResult::Ended;
        AfxMessageBox(AFX_IDP_DDE_UNSUPPORTED, MB_OK | MB_ICONINFORMATION);
        // A close during the box has taken the main window.
        return runsIfFramed();
    case ShellCommand::FileOpen:
        if (!OpenDocumentFile(info.m_strFileName.c_str()))
            return ShellResult::Ended;
        return runsIfFramed();
    case ShellCommand::FilePrint:
    case ShellCommand::FilePrintTo: {
        m_nCmdShow = SW_HIDE;
        // Whatever stopped the print has said so; the exit code tells as well.
        const UINT jobsBefore = m_nPrintJobsDone;
        if (OpenDocumentFile(info.m_strFileName.c_str()) && m_pMainWnd) {
            if (info.m_nShellCommand == ShellCommand::FilePrintTo)
                CView::SetPrintToNames(info.m_strPrinterName, info.m_strDriverName, info.m_strPortName);
            m_pMainWnd->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);
        }
        return m_nPrintJobsDone == jobsBefore ? ShellResult::PrintFailed : ShellResult::Ended;
    }
    case ShellCommand::AppUnregister: {
        std::vector<std::string> keysLeft;
        const bool removed = Unregister(keysLeft);
        const ShellResult result = removed ? ShellResult::Unregistered : ShellResult::UnregisterFailed;
        if (info.m_bRunEmbedded)
            return result;  // no one to read a message; the exit code still tells
        if (removed) {
            AfxMessageBox(AFX_IDP_UNREG_DONE, MB_OK | MB_ICONINFORMATION);
        } else {
            std::string text = LoadResString(AFX_IDP_UNREG_FAILED) + "\n";
            for (const std::string& key : keysLeft)
                text += "\n" + key;
            AfxMessageBox(text.c_str(), MB_OK | MB_ICONEXCLAMATION);
        }
        return result;
    }
    case ShellCommand::FileNothing: return ShellResult::Ended;
    }
    return ShellResult::Ended;
}

CDocument* CWinApp::OpenDocumentFile(const char* path)
{
    CDocTemplate* tmpl = GetDocTemplate();
    return tmpl ? tmpl->OpenDocumentFile(path) : nullptr;
}

void CWinApp::AddToRecentFileList(const char* path)
{
    if (m_pRecentFileList)
        m_pRecentFileList->Add(path);
}

void CWinApp::CloseAllDocuments(bool endSession)
{
    for (auto& t : m_templates)
        t->CloseAllDocuments(endSession);
}

bool CWinApp::SaveAllModified()
{
    for (auto& t : m_templates)
        if (CDocument* doc = t->GetOnlyDocument())
            if (!doc->SaveModified())
                return false;
    return true;
}

void CWinApp::OnFileNew()
{
    if (CDocTemplate* tmpl = GetDocTemplate())
        tmpl->OpenDocumentFile(nullptr);
}

void CWinApp::OnFileOpen()
{
    char path[kAnsiPathSize] = "";
    std::string filter = LoadResString(AFX_IDS_ALLFILTER);
    if (filter.empty())
        filter = "All Files (*.*)";
    filter.push_back('\0');
    filter += "*.*";
    filter.push_back('\0');
    const std::string title = LoadResString(AFX_IDS_OPENFILE);

    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = path;
    ofn.nMaxFile = sizeof path;
    ofn.lpstrTitle = title.empty() ? nullptr : title.c_str();
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER;
    // A file chosen while the program was closed opens nothing.
    const CLiveRef owner(m_pMainWnd);
    if (::GetOpenFileNameA(&ofn) && (!ofn.hwndOwner || owner))
        OpenDocumentFile(path);
}

void CWinApp::OnAppExit()
{
    if (m_pMainWnd)
        m_pMainWnd->SendMessage(WM_CLOSE);
}

void CWinApp::OnOpenRecentFile(UINT id)
{
    if (!m_pRecentFileList)
        return;
    const size_t index = id - ID_FILE_MRU_FILE1;
    if (index >= m_pRecentFileList->Entries().size())
        return;
    // The failure's message box runs other commands meanwhile, which may
    // reorder the list: the entry that goes is found again by its path.
    const std::string path = m_pRecentFileList->Entries()[index];
    if (!OpenDocumentFile(path.c_str()))
        m_pRecentFileList->Remove(path);
}

namespace {

std::string RootName(HKEY root)
{
    return root == HKEY_CLASSES_ROOT ? "HKEY_CLASSES_ROOT" : "HKEY_CURRENT_USER";
}

}  // namespace

bool CWinApp::Unregister(std::vector<std::string>& keysLeft)
{
    // Each part is tried even when one before it stayed, so that as much
    // goes as can; every key that stayed is named.
    const auto remove = [&keysLeft](HKEY root, const std::string& path) {
        std::vector<std::string> stayed;
        if (!registry::DeleteTree(root, path, &stayed))
            for (const std::string& key : stayed)
                keysLeft.push_back(RootName(root) + "\\" + key);
    };
    std::string typeId;
    if (CDocTemplate* tmpl = GetDocTemplate())
        tmpl->GetDocString(typeId, CDocTemplate::regFileTypeId);
    if (!typeId.empty())
        remove(HKEY_CLASSES_ROOT, typeId);
    if (!m_strRegistryKey.empty()) {
        remove(HKEY_CURRENT_USER, GetAppRegistryPath());
        // The vendor's key may hold other programs' settings: it goes only
        // when nothing is left under it.
        const std::string company = ProfileRoot() + "\\" + m_strRegistryKey;
        if (registry::DeleteKeyIfEmpty(HKEY_CURRENT_USER, company) == registry::EmptyKeyDeletion::Stayed)
            keysLeft.push_back(RootName(HKEY_CURRENT_USER) + "\\" + company);
    }
    return keysLeft.empty();
}

int CWinApp::ExitInstance()
{
    switch (m_shellResult) {
    case ShellResult::Unregistered: return m_nQuitCode;
    case ShellResult::UnregisterFailed: return kUnregisterFailedExitCode;
    case ShellResult::PrintFailed: SaveStdProfileSettings(); return kPrintFailedExitCode;
    case ShellResult::Runs:
    case ShellResult::Ended: break;
    }
    SaveStdProfileSettings();
    return m_nQuitCode;
}

void CWinApp::SaveStdProfileSettings()
{
    if (m_pRecentFileList)
        m_pRecentFileList->WriteList();
    if (m_nNumPreviewPages != 0)
        WriteProfileInt("Settings", "PreviewPages", static_cast<int>(m_nNumPreviewPages));
}

void CWinApp::OnEndSession()
{
    if (m_bProfileClosed)
        return;
    // The views store now what they would store as they are destroyed.
    for (auto& t : m_templates)
        if (CDocument* doc = t->GetOnlyDocument())
            for (CView* view : doc->Views())
                view->SendMessage(WM_ENDSESSION, TRUE);
    SaveStdProfileSettings();
    m_bProfileClosed = true;
}

bool CWinApp::IsIdleMessage(const MSG& msg)
{
    // Mouse moves that do not move, paints and the caret blink do not
    // change any command state.
    if (msg.message == WM_MOUSEMOVE || msg.message == WM_NCMOUSEMOVE) {
        if (m_nLastMouseMsg == msg.message && m_ptLastMouse.x == msg.pt.x && m_ptLastMouse.y == msg.pt.y)
            return false;
        m_ptLastMouse = msg.pt;
        m_nLastMouseMsg = msg.message;
        return true;
    }
    return msg.message != WM_PAINT && msg.message != WM_SYSTIMER;
}

bool CWinApp::OnIdle(LONG count)
{
    if (count == 0 && m_pMainWnd && ::IsWindow(m_pMainWnd->m_hWnd)) {
        m_pMainWnd->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
        m_pMainWnd->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, true);
    }
    return false;
}

bool CWinApp::PreTranslateMessage(MSG* msg)
{
    HWND top = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
    for (HWND h = msg->hwnd; h; h = ::GetParent(h)) {
        if (CWnd* w = CWnd::FromHandlePermanent(h))
            if (w->PreTranslateMessage(msg))
                return true;
        if (h == top)
            return false;
    }
    // A floating bar's window is not the main window's child: the main
    // window still translates its keys.
    if (top && msg->hwnd && ::GetAncestor(msg->hwnd, GA_ROOTOWNER) == top)
        if (CWnd* w = CWnd::FromHandlePermanent(top))
            return w->PreTranslateMessage(msg);
    return false;
}

void CWinApp::HandleMessage(MSG& msg)
{
    // PreTranslateMessage runs our code outside any window procedure.
    const CDispatchScope dispatch;
    if (!PreTranslateMessage(&msg)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

int CWinApp::Run()
{
    bool idle = true;
    LONG idleCount = 0;
    // The main window's end ends the loop even when the quit it posted was
    // taken by another loop that did not post it again (Wine's own menu and
    // size loops do not); the window is gone either way.
    while (m_pMainWnd) {
        while (idle && !::PeekMessageA(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(idleCount++))
                idle = false;
        }
        const BOOL got = ::GetMessageA(&m_msgCur, nullptr, 0, 0);
        if (got == 0)
            m_nQuitCode = static_cast<int>(m_msgCur.wParam);
        if (got == 0 || got == -1)
            break;
        HandleMessage(m_msgCur);
        if (IsIdleMessage(m_msgCur)) {
            idle = true;
            idleCount = 0;
        }
    }
    return ExitInstance();
}

int AfxWinMain(HINSTANCE instance, HINSTANCE prev, LPSTR cmdLine, int cmdShow)
{
    (void)instance;
    (void)prev;
    (void)cmdLine;
    CWinApp* app = AfxGetApp();
    if (!app)
        return -1;
    app->m_nCmdShow = cmdShow;
    char exe[kAnsiPathSize] = "";
    ::GetModuleFileNameA(nullptr, exe, sizeof exe);
    std::string name = exe;
    name.erase(0, holtscan::FileTitleStart(name, CAnsiCodePage()));
    if (auto dot = name.find_last_of('.'); dot != std::string::npos)
        name.erase(dot);
    if (app->m_strAppName.empty()) {
        app->m_strAppName = LoadResString(AFX_IDS_APP_TITLE);
        if (app->m_strAppName.empty())
            app->m_strAppName = name;
    }

    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES | ICC_BAR_CLASSES | ICC_LISTVIEW_CLASSES};
    ::InitCommonControlsEx(&icc);

    int result = 0;
    bool started = false;
    {
        // Start-up shows boxes and may print, all of which dispatch.
        const CDispatchScope startUp;
        started = app->InitApplication() && app->InitInstance();
    }
    if (!started) {
        if (app->m_pMainWnd && ::IsWindow(app->m_pMainWnd->m_hWnd))
            app->m_pMainWnd->DestroyWindow();
        // Leave no quit message behind for a loop that will not run.
        MSG m;
        while (::PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
        result = app->ExitInstance();
    } else {
        result = app->Run();
    }
    return result;
}

extern "C" int WINAPI WinMain(HINSTANCE instance, HINSTANCE prev, LPSTR cmdLine, int cmdShow)
{
    return AfxWinMain(instance, prev, cmdLine, cmdShow);
}
