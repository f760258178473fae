// Titles and file names in scripts that the system's code page cannot hold
// (Cyrillic, Japanese, an emoji): windows listed exactly, files opened from
// every way in and kept in the recent-file list exactly, settings an earlier
// version stored read back, Unregister naming the key that stayed. Run in a
// 1252 prefix and again in a 932 one.
//
// This test carries the program's manifest, so its own texts are UTF-8 and
// the names it passes on are exact; what it checks it reads back as UTF-16
// (LVM_GETITEMTEXTW, GetWindowTextW, RegQueryValueExW), whatever code page
// the program's texts are in.
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "dialog_helpers.h"
#include "framework/ids.h"
#include "support/holtscan.h"
#include "support/input.h"
#include "support/listview.h"
#include "support/process.h"
#include "support/registry.h"
#include "support/remote.h"
#include "support/screenshot.h"
#include "support/temp_folder.h"
#include "support/wait.h"

namespace e2e {
namespace {

std::wstring Utf16(const std::string& text)
{
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
    return wide;
}

std::string Utf8(const std::wstring& text)
{
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                      nullptr, nullptr);
    std::string narrow(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(), n, nullptr,
                        nullptr);
    return narrow;
}

// Names 1252 cannot hold, and one it can, as an earlier version stored it.
// In 932 the last character of "表示ソ十" ends in byte 0x5C (ソ 83 5C, 十 8F 5C).
const std::vector<std::wstring> kNames = {
    L"Привет мир.txt",
    L"表示ソ十",
    L"\U0001F600 smile.txt",
    L"café.txt",
};

std::wstring WindowTextW(HWND hwnd)
{
    wchar_t text[1024] = L"";
    GetWindowTextW(hwnd, text, 1024);
    return text;
}

// The texts of a message box's controls, one a line.
std::wstring BoxTexts(HWND box)
{
    std::wstring text;
    for (HWND child = box ? GetWindow(box, GW_CHILD) : nullptr; child;
         child = GetWindow(child, GW_HWNDNEXT)) {
        text += WindowTextW(child) + L"\n";
    }
    return text;
}

bool WaitForCaptionW(HWND frame, const std::wstring& caption)
{
    return WaitUntil([&] { return WindowTextW(frame) == caption; });
}

// The first column of every row, as UTF-16 from the list's own process.
std::vector<std::wstring> TitlesW(HWND list)
{
    std::vector<std::wstring> titles;
    for (int row = 0; row < lv::RowCount(list); ++row)
        titles.push_back(lv::TitleCellW(list, row));
    return titles;
}

// The list's own measure of a UTF-16 text in its font.
int StringWidthW(HWND list, const std::wstring& text)
{
    RemoteMemory memory(list, (text.size() + 1) * sizeof(wchar_t));
    memory.WriteBytes(text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    return static_cast<int>(SendMessageW(list, LVM_GETSTRINGWIDTHW, 0, memory.AsLParam()));
}

std::wstring ReadStringW(const std::string& key, const std::wstring& name)
{
    wchar_t value[2048] = L"";
    DWORD size = sizeof value - sizeof(wchar_t);
    if (RegGetValueW(HKEY_CURRENT_USER, Utf16(key).c_str(), name.c_str(), RRF_RT_REG_SZ, nullptr, value,
                     &size) != ERROR_SUCCESS) {
        return {};
    }
    return value;
}

std::vector<std::wstring> RecentFilesW()
{
    std::vector<std::wstring> files;
    for (int n = 1;; ++n) {
        const std::wstring file = ReadStringW(reg::kRecentKey, L"File" + std::to_wstring(n));
        if (file.empty()) {
            return files;
        }
        files.push_back(file);
    }
}

// Top-level windows with these titles, made with the wide functions by a
// thread of this process that keeps answering their messages.
class WideTitledWindows {
public:
    explicit WideTitledWindows(std::vector<std::wstring> titles) : m_titles(std::move(titles))
    {
        m_thread = std::thread([this] { Run(); });
        WaitUntil([&] { return m_ready.load(); });
    }
    WideTitledWindows(const WideTitledWindows&) = delete;
    WideTitledWindows& operator=(const WideTitledWindows&) = delete;
    ~WideTitledWindows()
    {
        PostThreadMessageW(m_threadId.load(), WM_QUIT, 0, 0);
        m_thread.join();
    }

private:
    void Run()
    {
        m_threadId = GetCurrentThreadId();
        std::vector<HWND> windows;
        for (size_t i = 0; i < m_titles.size(); ++i) {
            HWND hwnd = CreateWindowExW(0, L"Static", m_titles[i].c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                        60 + 30 * static_cast<int>(i), 60 + 30 * static_cast<int>(i), 300,
                                        100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
            windows.push_back(hwnd);
        }
        MSG msg;
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the queue, for the quit message
        m_ready = true;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            DispatchMessageW(&msg);
        }
        for (HWND hwnd : windows) {
            DestroyWindow(hwnd);
        }
    }

    std::vector<std::wstring> m_titles;
    std::thread m_thread;
    std::atomic<DWORD> m_threadId{0};
    std::atomic<bool> m_ready{false};
};

class Names : public testing::Test {
protected:
    ~Names() override
    {
        for (const std::wstring& file : m_files) {
            DeleteFileW(file.c_str());
        }
        for (auto folder = m_folders.rbegin(); folder != m_folders.rend(); ++folder) {
            RemoveDirectoryW(folder->c_str());
        }
    }

    // Files of these names in the test's folder, made with the wide
    // functions (the C runtime's take at most MAX_PATH bytes); their paths.
    std::vector<std::string> Files(const std::vector<std::wstring>& names)
    {
        std::vector<std::string> paths;
        for (const std::wstring& name : names) {
            const std::wstring path = Utf16(m_temp.Missing(Utf8(name)));
            if (const size_t folder = name.find(L'\\'); folder != std::wstring::npos) {
                m_folders.push_back(Utf16(m_temp.Missing(Utf8(name.substr(0, folder)))));
                CreateDirectoryW(m_folders.back().c_str(), nullptr);
            }
            HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
            EXPECT_NE(file, INVALID_HANDLE_VALUE) << Utf8(path);
            CloseHandle(file);
            m_files.push_back(path);
            paths.push_back(Utf8(path));
        }
        return paths;
    }

    reg::CleanProfile m_profile;
    TempFolder m_temp;
    std::vector<std::wstring> m_files;
    std::vector<std::wstring> m_folders;
};

// The run is in the code pages it is meant for: the process's UTF-8 from
// the manifest, the system's as the test's environment names it.
TEST(NamesSetting, ProcessInUtf8OnTheSystemsCodePage)
{
    EXPECT_EQ(GetACP(), static_cast<UINT>(CP_UTF8));
    wchar_t system[8] = L"";
    GetLocaleInfoW(LOCALE_SYSTEM_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE, system, 8);
    const char* expected = std::getenv("HOLTSCAN_EXPECT_SYSTEM_ACP");
    ASSERT_NE(expected, nullptr);
    EXPECT_EQ(Utf8(system), expected);
}

TEST_F(Names, WindowTitlesInAnyScriptAreListedExactlyInColumnsThatFitThem)
{
    const std::vector<std::wstring> titles = {
        L"Wide \U0001F600 smile",
        L"Wide 日本語",
        L"Wide Привет",
        L"Wide 表示ソ十",
        L"  Wide 日本語の長い題名はこの列の幅を決めます\t",
    };
    const WideTitledWindows windows(titles);
    Holtscan app;
    ASSERT_TRUE(app.Launch());
    const std::vector<std::wstring> listed = TitlesW(app.List());
    const int width = lv::ColumnWidths(app.List()).at(0);
    for (std::wstring title : titles) {
        title = title.substr(title.find_first_not_of(L" \t"));
        title = title.substr(0, title.find_last_not_of(L" \t") + 1);
        SCOPED_TRACE(Utf8(title));
        EXPECT_EQ(std::count(listed.begin(), listed.end(), title), 1);
        EXPECT_GE(width, StringWidthW(app.List(), title + L"WW")) << "the title column does not fit it";
    }
    SaveScreenshot("titles", app.Frame());
    EXPECT_EQ(app.Close(), std::optional<DWORD>(0));
}

TEST_F(Names, FilesNamedInAnyScriptOpenFromTheCommandLineAndAreKept)
{
    for (const std::string& path : Files(kNames)) {
        SCOPED_TRACE(path);
        {
            Holtscan app;
            ASSERT_TRUE(app.Launch({path})) << "the file did not open";
            EXPECT_EQ(app.Close(), std::optional<DWORD>(0));
        }
        const std::vector<std::wstring> recent = RecentFilesW();
        ASSERT_FALSE(recent.empty());
        EXPECT_EQ(recent.front(), Utf16(path));
    }
}

// A path of more bytes in UTF-8 than a path has characters comes too (in
// a folder: Linux takes at most 255 bytes a name).
TEST_F(Names, FilesNamedInAnyScriptOpenFromTheOpenDialog)
{
    std::wstring longName;
    for (int i = 0; i < 14; ++i) {
        longName += L"日本語";
    }
    std::vector<std::wstring> names = kNames;
    names.push_back(longName + L"\\" + longName + L".txt");
    const std::vector<std::string> paths = Files(names);
    Holtscan app;
    ASSERT_TRUE(app.Launch());
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(paths[i]);
        PostMessageW(app.Frame(), WM_COMMAND, ID_FILE_OPEN, 0);
        HWND open = WaitForDialog(app.process().Id(), "Open");
        ASSERT_NE(open, nullptr) << "no Open dialog";
        HWND edit = FindDescendant(GetDlgItem(open, 0x47c), "Edit");  // cmb13, or edt1 in older dialogs
        if (!edit) {
            edit = GetDlgItem(open, 0x480);
        }
        ASSERT_NE(edit, nullptr);
        ASSERT_TRUE(BringToFront(open));
        SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Utf16(paths[i]).c_str()));
        PressKey(VK_RETURN);
        ASSERT_TRUE(WaitUntil([&] { return !IsWindow(open); }))
            << "the Open dialog stayed, saying " << Utf8(BoxTexts(FindDialog(app.process().Id())));
        const std::wstring title = names[i].substr(names[i].find(L'\\') + 1);
        EXPECT_TRUE(WaitForCaptionW(app.Frame(), title + L" - Holtscan")) << Utf8(WindowTextW(app.Frame()));
        EXPECT_EQ(FindDialog(app.process().Id()), nullptr) << "a message instead of the file";
    }
    EXPECT_EQ(app.Close(), std::optional<DWORD>(0));
    const std::vector<std::wstring> recent = RecentFilesW();
    ASSERT_FALSE(recent.empty());
    EXPECT_EQ(recent.front(), Utf16(paths.back()));
}

// The registry keeps UTF-16, so what an earlier version stored in its own
// code page reads back as it was.
TEST_F(Names, RecentFilesStoredWideOpenFromTheListAndAreKept)
{
    const std::vector<std::string> paths = Files(kNames);
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, Utf16(reg::kRecentKey).c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    for (size_t i = 0; i < paths.size(); ++i) {
        const std::wstring path = Utf16(paths[i]);
        RegSetValueExW(key, (L"File" + std::to_wstring(i + 1)).c_str(), 0, REG_SZ,
                       reinterpret_cast<const BYTE*>(path.c_str()),
                       static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t)));
    }
    RegCloseKey(key);

    Holtscan app;
    ASSERT_TRUE(app.Launch());
    // The last entry each time: opened, it moves to the top, so the four
    // come up from the last to the first.
    for (size_t i = paths.size(); i-- > 0;) {
        SCOPED_TRACE(paths[i]);
        PostMessageW(app.Frame(), WM_COMMAND, ID_FILE_MRU_FILE1 + 3, 0);
        EXPECT_TRUE(WaitForCaptionW(app.Frame(), kNames[i] + L" - Holtscan"))
            << Utf8(WindowTextW(app.Frame()));
        EXPECT_EQ(FindDialog(app.process().Id()), nullptr) << "a message instead of the file";
    }
    EXPECT_EQ(app.Close(), std::optional<DWORD>(0));
    std::vector<std::wstring> stored;
    for (const std::string& path : paths) {
        stored.push_back(Utf16(path));
    }
    EXPECT_EQ(RecentFilesW(), stored);
}

// A key that cannot be read, with a key below it, stays: the message names
// it as it is called.
TEST_F(Names, UnregisterNamesAKeyThatStayedAsItIsCalled)
{
    const std::wstring name = L"Привет 表示ソ \U0001F600";
    const std::string stays = std::string(reg::kProfileKey) + "\\" + Utf8(name);
    HKEY below = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, Utf16(stays + "\\below").c_str(), 0, nullptr, 0, KEY_WRITE,
                              nullptr, &below, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(below);
    reg::RestrictedKey restricted(HKEY_CURRENT_USER, stays, READ_CONTROL | WRITE_DAC);
    ASSERT_TRUE(restricted.Made());

    std::vector<std::wstring> said;
    const WindowlessRun run = RunToEnd({"/Unregister"}, [&](HWND box) { said.push_back(BoxTexts(box)); });
    restricted.Lift();
    ASSERT_TRUE(run.exitCode.has_value()) << "the program did not end";
    EXPECT_EQ(*run.exitCode, 1u);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find(L"\nHKEY_CURRENT_USER\\" + Utf16(stays) + L"\n"), std::wstring::npos)
        << Utf8(said[0]);
}

}  // namespace
}  // namespace e2e
