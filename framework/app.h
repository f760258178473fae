// The application object: entry point, message loop with idle processing,
// the registry profile, the recent-file list, the document template and the
// application-level commands New, Open, Print Setup and Exit.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/cmdtarget.h"
#include "framework/command_line.h"
#include "framework/print.h"

using holtscan::CommandLineInfo;
using holtscan::ShellCommand;

class CDocTemplate;
class CDocument;
class CWnd;

// The most recently opened files, newest first.
class CRecentFileList {
public:
    CRecentFileList(std::string section, std::string entryFormat, size_t size);
    void Add(const std::string& path);
    // Removes the entry for that path, in any case of letters.
    void Remove(const std::string& path);
    const std::vector<std::string>& Entries() const { return m_entries; }
    void ReadList();
    void WriteList();

private:
    std::string m_section;
    std::string m_entryFormat;
    size_t m_size;
    std::vector<std::string> m_entries;
};

// What the command line came to. The program goes on only with its main
// window up (Runs); otherwise it ends at once, and ExitInstance turns the
// result into the exit code.
enum class ShellResult {
    Runs,              // the main window is up, for the message loop
    Ended,             // nothing more to do, or a failure that was reported
    PrintFailed,       // the command line's print did not come out
    Unregistered,      // the profile is gone, and nothing of it is written again
    UnregisterFailed,  // a key of the profile stayed
};

class CWinApp : public CCmdTarget {
public:
    explicit CWinApp(const char* appName = nullptr);
    ~CWinApp() override;

    std::string m_strAppName;
    std::string m_strRegistryKey;
    std::string m_strProfileName;
    int m_nCmdShow = SW_SHOWNORMAL;
    CWnd* m_pMainWnd = nullptr;
    std::unique_ptr<CRecentFileList> m_pRecentFileList;
    UINT m_nNumPreviewPages = 0;
    CPrinterSettings m_printerSettings;  // the printer chosen in Print Setup
    UINT m_nPrintJobsDone = 0;           // print jobs that came out whole

    // Runs before InitInstance at start-up; nothing here needs it yet.
    virtual bool InitApplication() { return true; }
    virtual bool InitInstance() { return true; }
    virtual int ExitInstance();
    // The message loop, until the quit message or the main window's end.
    virtual int Run();
    // One message as the loop handles it: offered to PreTranslateMessage,
    // then translated and dispatched.
    void HandleMessage(MSG& msg);
    // Idle work; count is how often it ran since the last message. True
    // asks for more idle time.
    virtual bool OnIdle(LONG count);
    // The message goes to each window from its target up to the main
    // window, then to the main window's accelerators.
    virtual bool PreTranslateMessage(MSG* msg);

    void SetRegistryKey(const char* key);
    void LoadStdProfileSettings(UINT maxMRU = 4);
    UINT GetProfileInt(const char* section, const char* entry, int defaultValue);
    bool WriteProfileInt(const char* section, const char* entry, int value);
    std::string GetProfileString(const char* section, const char* entry, const char* defaultValue = "");
    bool WriteProfileString(const char* section, const char* entry, const char* value);
    // Removes a whole section; false when it could not be removed.
    bool DeleteProfileSection(const char* section);
    // The key HKCU\Software\<registry key>\<profile name>; empty without a
    // key. The checked build puts HOLTSCAN_PROFILE_ROOT in Software's place
    // where it is set.
    std::string GetAppRegistryPath() const;

    void AddDocTemplate(std::unique_ptr<CDocTemplate> tmpl);
    CDocTemplate* GetDocTemplate() const { return m_templates.empty() ? nullptr : m_templates.front().get(); }
    void ParseCommandLine(CommandLineInfo& info);
    // Carries out the command line; the result is also what ExitInstance
    // ends the program with.
    ShellResult ProcessShellCommand(CommandLineInfo& info);
    virtual CDocument* OpenDocumentFile(const char* path);
    virtual void AddToRecentFileList(const char* path);
    void CloseAllDocuments(bool endSession);
    bool SaveAllModified();

    // Standard commands; a derived application lists the ones it offers.
    void OnFileNew();
    void OnFileOpen();
    void OnFilePrintSetup();
    void OnAppExit();
    void OnOpenRecentFile(UINT id);

    // Unregistration: the shell's file type and the profile tree. False when
    // a key could not be removed; keysLeft then names each such key in full.
    bool Unregister(std::vector<std::string>& keysLeft);
    // The exit code of an unregistration that left a key behind.
    static constexpr int kUnregisterFailedExitCode = 1;
    // The exit code of a print from the command line that did not come out:
    // no printer, a printer that is not there, a file that cannot be opened.
    static constexpr int kPrintFailedExitCode = 1;

    // Writes the recent-file list and the preview page count.
    void SaveStdProfileSettings();
    // The log-on ends and the process may be ended as soon as this returns:
    // what an orderly close stores is stored now, and the profile then
    // takes no more writes, so a close that still follows stores nothing
    // twice. Nothing is closed: a dialog of ours may be up, its caller
    // still using the frame.
    void OnEndSession();

    bool OnCmdMsg(UINT id, CCmdUI* ui) override;

    MSG m_msgCur{};
    int m_nQuitCode = 0;  // what the quit message carried; a main window's end posts 0

private:
    ShellResult CarryOut(CommandLineInfo& info);
    bool IsIdleMessage(const MSG& msg);
    void TouchAppKey();
    bool m_appKeyTouched = false;
    bool m_bProfileClosed = false;                  // by the session's end
    ShellResult m_shellResult = ShellResult::Runs;  // for ExitInstance
    std::vector<std::unique_ptr<CDocTemplate>> m_templates;
    POINT m_ptLastMouse{-1, -1};
    UINT m_nLastMouseMsg = 0;
};

CWinApp* AfxGetApp();
HINSTANCE AfxGetResourceHandle();
// A modal message box with the application's name as its caption, owned
// by the active window. helpId stays because the link opener's report
// passes one (0); the program has no help to show.
int AfxMessageBox(const char* text, UINT type = MB_OK, UINT helpId = 0);
int AfxMessageBox(UINT stringId, UINT type = MB_OK, UINT helpId = 0);

// The entry point's work: initialise, InitInstance, the loop, ExitInstance.
int AfxWinMain(HINSTANCE instance, HINSTANCE prev, LPSTR cmdLine, int cmdShow);
