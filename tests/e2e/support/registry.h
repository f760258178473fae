// The current user's registry as Holtscan keeps its profile there.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/kit/test_keys.h"

namespace e2e::reg {

// Key paths below HKEY_CURRENT_USER. The checked program this test program
// starts keeps its profile below the program's own root (the session tells
// it so), never in the person's HKCU\Software\Kelderwick.
inline const std::string kTestRoot = kit::OwnTestRoot();
inline const std::string kVendorKey = kTestRoot + "\\Kelderwick";
inline const std::string kProfileKey = kVendorKey + "\\Holtscan";
inline const std::string kLayoutKey = kProfileKey + "\\ListViewExt";
inline const std::string kRecentKey = kProfileKey + "\\Recent File List";

bool KeyExists(const std::string& key);
// The value's type (REG_DWORD, ...), or REG_NONE if there is no such value.
DWORD ValueType(const std::string& key, const std::string& name);
// The value if it is a REG_DWORD.
std::optional<DWORD> ReadDword(const std::string& key, const std::string& name);
void WriteDword(const std::string& key, const std::string& name, DWORD value);
// The value if it is a REG_SZ; empty otherwise.
std::string ReadString(const std::string& key, const std::string& name);
void WriteString(const std::string& key, const std::string& name, const std::string& value);
// The stored recent-file list, File1, File2, ... as far as they go.
std::vector<std::string> RecentFiles();
// Stores it as the program would.
void WriteRecentFiles(const std::vector<std::string>& paths);
void DeleteValue(const std::string& key, const std::string& name);
std::vector<std::string> ValueNames(const std::string& key);
// Removes the key with everything below it; nothing happens if it does not exist.
void DeleteTree(const std::string& key);
void DeleteTreeW(const std::wstring& key);

// Keys by their UTF-16 names, which the ANSI code page may not hold.
std::wstring Wide(const std::string& text);
bool CreateKeyW(const std::wstring& key);
bool KeyExistsW(const std::wstring& key);

// Every key and value below the key, one sorted line each with the value's
// type and bytes: two trees read the same only when all of it is the same.
std::string Dump(const std::wstring& key, HKEY root = HKEY_CURRENT_USER);

// "0_width", "3_order": the stored layout's value names for a column.
std::string WidthName(int column);
std::string OrderName(int column);

// Empties the vendor's tree below the program's root now and again when the
// object goes, so that no test sees a profile another test left behind.
class CleanProfile {
public:
    CleanProfile() { DeleteTree(kVendorKey); }
    CleanProfile(const CleanProfile&) = delete;
    CleanProfile& operator=(const CleanProfile&) = delete;
    ~CleanProfile() { DeleteTree(kVendorKey); }
};

// Gives everyone only these rights on the key (below root) for as long as
// the object lives, as an administrator or a policy might; all rights come
// back whatever happens, so the profile can be removed afterwards.
class RestrictedKey {
public:
    RestrictedKey(HKEY root, std::string path, DWORD rights);
    ~RestrictedKey() { Lift(); }
    RestrictedKey(const RestrictedKey&) = delete;
    RestrictedKey& operator=(const RestrictedKey&) = delete;
    bool Made() const { return m_made; }
    // Gives all rights back now.
    void Lift();

private:
    HKEY m_root;
    std::string m_path;
    bool m_made;
};

}  // namespace e2e::reg
