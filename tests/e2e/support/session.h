// What a test run owns on a desktop it shares with the user: its own
// processes, a profile root of its own for the checked program, the user's
// Holtscan settings kept in a file while the shipping program runs, and
// windows of other programs standing in for the user's.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace e2e {

// Processes the tests started count as their own; a window of any other
// process is the user's and no test may act on it.
void CountAsOwn(DWORD processId);
void CountAsForeign(DWORD processId);
bool IsOwnProcess(DWORD processId);
// A window of this process or of one it started for itself.
bool IsOwnWindow(HWND hwnd);

// The name of the first window among `windows` that is another program's;
// empty when there is none (handles of windows that are gone count as none). For the message of a test that
// refuses to act.
std::string FirstForeign(const std::vector<HWND>& windows);

// The windows the run opened as another program's (HOLTSCAN_FOREIGN_WINDOWS=1);
// none otherwise.
const std::vector<HWND>& ForeignWindows();

// Whether the program at the path keeps its profile below the root the
// session gives it (the checked build); the shipping one always uses the
// person's own settings.
bool HonorsProfileRoot(const std::string& exe);

// Saves the person's Holtscan settings to a file of the kit's folder and
// removes them, once per test program; they come back from the file when
// the program ends, or at the runner's next start if it is ended before.
// False, with a test failure, when they could not be saved: the shipping
// program must not start then.
bool KeepPersonsSettingsAside();

// True in a Wine prefix, where a test may change what the computer has (its
// printers) because nobody's own settings are there.
bool UnderWine();

// A registry subtree below HKEY_CURRENT_USER with every key and value,
// names kept in UTF-16 so that no name the ANSI code page lacks is lost.
class SavedRegistryTree {
public:
    explicit SavedRegistryTree(std::wstring path);
    bool Existed() const { return m_existed; }
    // Removes what is there now and puts back what was saved.
    void Restore() const;

private:
    struct Value {
        std::wstring name;
        DWORD type{REG_NONE};
        std::vector<BYTE> data;
    };
    struct Key {
        std::wstring path;  // below HKEY_CURRENT_USER
        std::vector<Value> values;
    };
    void SaveBelow(HKEY key, const std::wstring& path);

    std::wstring m_path;
    bool m_existed{false};
    std::vector<Key> m_keys;  // parents before their children
};

}  // namespace e2e
