// Thin owners over the ADVAPI32 registry calls on HKEY_CURRENT_USER.
#include "support/registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
// Needs windows.h first.
#include <aclapi.h>

namespace e2e::reg {

namespace {

// Reads, writes, lists, dumps and deletes registry keys for the tests, and can narrow the rights
// on a key for a while. Key opens one key below HKEY_CURRENT_USER and closes it at the end of its
// scope; a null handle tells the value functions that opening failed. ReadDword and ReadString
// then return an empty result, while the write functions add a test failure. The tree walks use
// wide names and let ChildNames list the subkeys before going down into them. Dump and
// RestrictedKey take a root, so they can also reach other hives.
class Key {
public:
    // With create set, missing keys along the path are made, so writers need no parent key
    // beforehand. Readers pass false and leave the registry as it was.
    Key(const std::string& path, REGSAM access, bool create)
    {
        const LONG result = create ? RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, access,
                                                     nullptr, &m_key, nullptr)
                                   : RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, access, &m_key);
        if (result != ERROR_SUCCESS) {
            m_key = nullptr;
        }
    }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    ~Key()
    {
        if (m_key) {
            RegCloseKey(m_key);
        }
    }
    HKEY get() const { return m_key; }

private:
    HKEY m_key{nullptr};
};

// The names of key's subkeys, listed once before any is changed. Wide
// names throughout: a key whose name the ANSI code page cannot hold comes
// back from the ANSI calls as '?'s, which open nothing.
std::vector<std::wstring> ChildNames(HKEY key)
{
    std::vector<std::wstring> children;
    for (DWORD i = 0;; ++i) {
        // A key name has at most 255 characters, so this holds it with its terminator. The length
        // is overwritten by each call and must be set anew every round.
        wchar_t child[256];
        DWORD length = 256;
        if (RegEnumKeyExW(key, i, child, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
            break;
        }
        children.emplace_back(child, length);
    }
    return children;
}

// Works from the bottom up, because RegDeleteKeyW refuses a key that still has subkeys. A key that
// cannot be opened is passed over.
void DeleteBelow(HKEY parent, const std::wstring& name)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(parent, name.c_str(), 0, KEY_READ | KEY_WRITE, &key) != ERROR_SUCCESS) {
        return;
    }
    // Listed first and each tried once, so that a key that stays cannot keep the walk going.
    const std::vector<std::wstring> children = ChildNames(key);
    for (const std::wstring& child : children) {
        DeleteBelow(key, child);
    }
    // Closed before the deletion, since a deleted key lingers until its last handle is closed.
    RegCloseKey(key);
    RegDeleteKeyW(parent, name.c_str());
}

}  // namespace

bool KeyExists(const std::string& key)
{
    // The temporary Key lives until the comparison is done. A key that exists but may not be read
    // counts as absent.
    return Key(key, KEY_READ, false).get() != nullptr;
}

DWORD ValueType(const std::string& key, const std::string& name)
{
    Key k(key, KEY_READ, false);
    DWORD type = REG_NONE;
    if (!k.get() ||
        RegQueryValueExA(k.get(), name.c_str(), nullptr, &type, nullptr, nullptr) != ERROR_SUCCESS) {
        return REG_NONE;
    }
    return type;
}

std::optional<DWORD> ReadDword(const std::string& key, const std::string& name)
{
    Key k(key, KEY_READ, false);
    DWORD type = REG_NONE;
    DWORD value = 0;
    DWORD size = sizeof value;
    // Type and size are both checked, so four bytes of binary data are not taken for a number.
    // Longer data already fails the query, as it does not fit.
    if (!k.get() ||
        RegQueryValueExA(k.get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof value) {
        return std::nullopt;
    }
    return value;
}

void WriteDword(const std::string& key, const std::string& name, DWORD value)
{
    Key k(key, KEY_WRITE, true);
    if (!k.get() || RegSetValueExA(k.get(), name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                                   sizeof value) != ERROR_SUCCESS) {
        ADD_FAILURE() << "cannot write HKCU\\" << key << "\\" << name;
    }
}

std::string ReadString(const std::string& key, const std::string& name)
{
    Key k(key, KEY_READ, false);
    char value[MAX_PATH * 2] = "";
    // One byte is held back because a registry string may be stored without its terminator; the
    // zero-filled buffer then supplies it. Text that does not fit in 519 bytes reads as empty.
    DWORD size = sizeof value - 1;
    DWORD type = REG_NONE;
    if (!k.get() ||
        RegQueryValueExA(k.get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(value), &size) !=
            ERROR_SUCCESS ||
        type != REG_SZ) {
        return {};
    }
    return value;
}

void WriteString(const std::string& key, const std::string& name, const std::string& value)
{
    Key k(key, KEY_WRITE, true);
    // The size of a REG_SZ value includes the terminator, hence the one added to the length.
    if (!k.get() ||
        RegSetValueExA(k.get(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>(value.size() + 1)) != ERROR_SUCCESS) {
        ADD_FAILURE() << "cannot write HKCU\\" << key << "\\" << name;
    }
}

std::vector<std::string> RecentFiles()
{
    std::vector<std::string> files;
    for (int i = 1; i <= 4; ++i) {
        const std::string entry = "File" + std::to_string(i);
        // A number stored under this name fails the test but does not stop it; ReadString then
        // returns empty text, which ends the list.
        EXPECT_NE(ValueType(kRecentKey, entry), static_cast<DWORD>(REG_DWORD));
        std::string path = ReadString(kRecentKey, entry);
        // The first gap ends the list: with File1 and File3 stored, only File1 is returned.
        if (path.empty()) {
            break;
        }
        files.push_back(path);
    }
    return files;
}

void WriteRecentFiles(const std::vector<std::string>& paths)
{
    for (size_t i = 0; i < paths.size(); ++i) {
        // Numbering starts at 1 to match RecentFiles, so paths[0] goes to File1.
        WriteString(kRecentKey, "File" + std::to_string(i + 1), paths[i]);
    }
}

void DeleteValue(const std::string& key, const std::string& name)
{
    // Opened without creating, so deleting from a missing key does not bring that key into being.
    // A missing value is passed over as well.
    Key k(key, KEY_WRITE, false);
    if (k.get()) {
        RegDeleteValueA(k.get(), name.c_str());
    }
}

std::vector<std::string> ValueNames(const std::string& key)
{
    Key k(key, KEY_READ, false);
    std::vector<std::string> names;
    // The handle is part of the loop condition, so a key that cannot be opened gives an empty
    // list.
    for (DWORD i = 0; k.get(); ++i) {
        char name[256];
        DWORD length = sizeof name;
        if (RegEnumValueA(k.get(), i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
            break;
        }
        names.emplace_back(name, length);
    }
    return names;
}

void DeleteTree(const std::string& key)
{
    // Only the last key of the path goes, with what is below it: for "A\B", B is removed and A
    // stays.
    DeleteBelow(HKEY_CURRENT_USER, Wide(key));
}

void DeleteTreeW(const std::wstring& key)
{
    DeleteBelow(HKEY_CURRENT_USER, key);
}

std::wstring Wide(const std::string& text)
{
    // The first call only measures. Passing the length leaves the terminator out of the count, and
    // empty text gives 0 and so an empty result.
    const int n = MultiByteToWideChar(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), wide.data(), n);
    return wide;
}

bool CreateKeyW(const std::wstring& key)
{
    HKEY k = nullptr;
    // Also succeeds when the key is already there, so true does not mean that it is new.
    if (RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &k, nullptr) !=
        ERROR_SUCCESS) {
        return false;
    }
    RegCloseKey(k);
    return true;
}

bool KeyExistsW(const std::wstring& key)
{
    HKEY k = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) {
        return false;
    }
    RegCloseKey(k);
    return true;
}

namespace {

std::string Utf8(const std::wstring& text)
{
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0,
                                      nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), out.data(), n, nullptr,
                        nullptr);
    return out;
}

// The name is relative to the open parent and serves to open the key; the path is the full name
// and serves only for the text.
void DumpBelow(HKEY parent, const std::wstring& name, const std::wstring& path,
               std::vector<std::string>& lines)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(parent, name.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return;
    }
    lines.push_back(Utf8(path));
    DWORD longestName = 0;
    DWORD longestData = 0;
    // Asks for the longest value name and data in this key, so that the buffers below can hold any
    // of its values whole. The name length is in characters without the terminator, hence the one
    // added.
    RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &longestName,
                     &longestData, nullptr, nullptr);
    for (DWORD i = 0;; ++i) {
        std::wstring valueName(longestName + 1, L'\0');
        std::vector<BYTE> data(longestData + 1);
        // Both sizes go in as capacities and come back as actual lengths, so they are set again
        // for each value.
        DWORD nameLength = longestName + 1;
        DWORD size = static_cast<DWORD>(data.size());
        DWORD type = REG_NONE;
        if (RegEnumValueW(key, i, valueName.data(), &nameLength, nullptr, &type, data.data(), &size) !=
            ERROR_SUCCESS) {
            break;
        }
        valueName.resize(nameLength);
        // A DWORD of 100 named "0_width" in key K reads "K | 0_width | type 4 | 64 00 00 00", with
        // the lowest byte first.
        std::string line = Utf8(path) + " | " + Utf8(valueName) + " | type " + std::to_string(type) + " |";
        for (DWORD b = 0; b < size; ++b) {
            char hex[4];
            std::snprintf(hex, sizeof hex, " %02x", data[b]);
            line += hex;
        }
        lines.push_back(line);
    }
    const std::vector<std::wstring> children = ChildNames(key);
    for (const std::wstring& child : children) {
        DumpBelow(key, child, path + L"\\" + child, lines);
    }
    RegCloseKey(key);
}

}  // namespace

std::string Dump(const std::wstring& key, HKEY root)
{
    std::vector<std::string> lines;
    DumpBelow(root, key, key, lines);
    // Sorting makes the text independent of the order in which the registry lists keys and values,
    // so equal trees compare equal.
    std::sort(lines.begin(), lines.end());
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

std::string WidthName(int column)
{
    return std::to_string(column) + "_width";
}

std::string OrderName(int column)
{
    return std::to_string(column) + "_order";
}

namespace {

// Gives everyone exactly these rights on the key; its owner may still
// change them again.
bool GrantEveryone(HKEY root, const std::string& path, DWORD rights)
{
    HKEY key = nullptr;
    // Asks for WRITE_DAC alone, the right an owner keeps even under a narrow list. Asking for more
    // could be refused when the restriction is to be lifted.
    if (RegOpenKeyExA(root, path.c_str(), 0, WRITE_DAC, &key) != ERROR_SUCCESS) {
        return false;
    }
    EXPLICIT_ACCESS_A access{};
    access.grfAccessPermissions = rights;
    access.grfAccessMode = SET_ACCESS;
    access.grfInheritance = NO_INHERITANCE;
    access.Trustee.TrusteeForm = TRUSTEE_IS_NAME;
    access.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
    access.Trustee.ptstrName = const_cast<char*>("EVERYONE");
    PACL acl = nullptr;
    SECURITY_DESCRIPTOR sd;
    // No former list is passed in, so the new one holds this single entry and replaces the key's
    // list instead of adding to it. The chain stops at the first step that fails.
    const bool ok = SetEntriesInAclA(1, &access, nullptr, &acl) == ERROR_SUCCESS &&
                    InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION) &&
                    SetSecurityDescriptorDacl(&sd, TRUE, acl, FALSE) &&
                    RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, &sd) == ERROR_SUCCESS;
    // SetEntriesInAclA allocates the list, and the descriptor only points to it, so it is freed
    // after the key has taken the descriptor.
    if (acl) {
        LocalFree(acl);
    }
    RegCloseKey(key);
    return ok;
}

}  // namespace

// Members are set in the order of their declaration, so root and path are ready when GrantEveryone
// uses them. It must be given m_path, as the parameter has been moved from.
RestrictedKey::RestrictedKey(HKEY root, std::string path, DWORD rights)
    : m_root(root), m_path(std::move(path)), m_made(GrantEveryone(m_root, m_path, rights))
{
}

void RestrictedKey::Lift()
{
    if (m_made) {
        // Success clears the flag, so the destructor does nothing after an explicit Lift. After a
        // failure the flag stays set and the next call tries again.
        m_made = !GrantEveryone(m_root, m_path, KEY_ALL_ACCESS);
    }
}

}  // namespace e2e::reg
