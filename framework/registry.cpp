// Registry access for the profile.
#include "framework/registry.h"

#include <algorithm>
#include <vector>

namespace registry {

Key Open(HKEY root, const std::string& path, REGSAM access)
{
    Key key;
    // A failed call hands out no key, whatever it left in the slot.
    if (::RegOpenKeyExA(root, path.c_str(), 0, access, key.put()) != ERROR_SUCCESS)
        key.release();
    return key;
}

Key Create(HKEY root, const std::string& path)
{
    Key key;
    if (::RegCreateKeyExA(root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE,
                          nullptr, key.put(), nullptr) != ERROR_SUCCESS)
        key.release();
    return key;
}

bool ReadDword(const std::string& path, const std::string& name, DWORD& value)
{
    Key key = Open(HKEY_CURRENT_USER, path, KEY_QUERY_VALUE);
    if (!key)
        return false;
    DWORD type = 0;
    DWORD data = 0;
    DWORD size = sizeof data;
    if (::RegQueryValueExA(key.get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&data), &size) !=
        ERROR_SUCCESS)
        return false;
    if (type != REG_DWORD || size != sizeof data)
        return false;
    value = data;
    return true;
}

bool WriteDword(const std::string& path, const std::string& name, DWORD value)
{
    Key key = Create(HKEY_CURRENT_USER, path);
    return key && ::RegSetValueExA(key.get(), name.c_str(), 0, REG_DWORD,
                                   reinterpret_cast<const BYTE*>(&value), sizeof value) == ERROR_SUCCESS;
}

bool ReadString(const std::string& path, const std::string& name, std::string& value)
{
    Key key = Open(HKEY_CURRENT_USER, path, KEY_QUERY_VALUE);
    if (!key)
        return false;
    DWORD type = 0;
    DWORD size = 0;
    const LONG asked = ::RegQueryValueExA(key.get(), name.c_str(), nullptr, &type, nullptr, &size);
    if (asked != ERROR_SUCCESS && asked != ERROR_MORE_DATA)
        return false;
    // The size asked for first is the stored UTF-16 one, which a UTF-8 code
    // page can outgrow by half; and the value may change in between. The
    // registry says how much it needs when the room was too small.
    for (int attempt = 0; attempt < 32; ++attempt) {
        if (type != REG_SZ && type != REG_EXPAND_SZ)
            return false;
        std::vector<char> buf(size + 1, '\0');
        DWORD got = size;
        const LONG status = ::RegQueryValueExA(key.get(), name.c_str(), nullptr, &type,
                                               reinterpret_cast<BYTE*>(buf.data()), &got);
        if (status == ERROR_MORE_DATA) {
            size = std::max<DWORD>(got, size * 2 + 16);
            continue;
        }
        if (status != ERROR_SUCCESS)
            return false;
        value.assign(buf.data());  // up to the first NUL, which may be missing in the data
        return true;
    }
    return false;
}

bool WriteString(const std::string& path, const std::string& name, const std::string& value)
{
    Key key = Create(HKEY_CURRENT_USER, path);
    return key &&
           ::RegSetValueExA(key.get(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                            static_cast<DWORD>(value.size() + 1)) == ERROR_SUCCESS;
}

namespace {

// Reading is all the walk needs: each deletion asks for its own right.
constexpr REGSAM kWalkAccess = KEY_READ;
// The longest key name, in characters, with its terminating NUL.
constexpr DWORD kMaxKeyName = 256;

bool Deleted(LONG status)
{
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

std::wstring Wide(const std::string& text)
{
    const int n = ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
    return wide;
}

std::string Narrow(const std::wstring& text)
{
    const int n = ::WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                        nullptr, nullptr);
    std::string narrow(static_cast<size_t>(n), '\0');
    ::WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), narrow.data(), n, nullptr,
                          nullptr);
    return narrow;
}

// The names of key's subkeys as they are now. Listing them first, and
// trying each once, keeps the walk finite whatever stays.
std::vector<std::wstring> SubkeyNames(HKEY key)
{
    std::vector<std::wstring> names;
    for (DWORD i = 0;; ++i) {
        wchar_t name[kMaxKeyName];
        DWORD len = kMaxKeyName;
        if (::RegEnumKeyExW(key, i, name, &len, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            return names;
        names.emplace_back(name, len);
    }
}

// Deletes parent\name with its subkeys; true when it is gone. Otherwise
// each key that stayed of itself (not only because a key below it stayed)
// is added to stayed, as its path below parent. The names are UTF-16: our
// own keys may have names the ANSI code page cannot hold, and the ANSI
// calls would hand those back as '?'s that open nothing.
bool DeleteKeyAndBelow(HKEY parent, const std::wstring& name, std::vector<std::wstring>& stayed)
{
    HKEY opened = nullptr;
    const LONG status = ::RegOpenKeyExW(parent, name.c_str(), 0, kWalkAccess, &opened);
    if (status == ERROR_FILE_NOT_FOUND)
        return true;
    if (status == ERROR_SUCCESS) {
        Key key(opened);
        bool allGone = true;
        for (const std::wstring& child : SubkeyNames(key.get())) {
            std::vector<std::wstring> below;
            if (!DeleteKeyAndBelow(key.get(), child, below)) {
                allGone = false;
                for (const std::wstring& b : below)
                    stayed.push_back(name + L"\\" + b);
            }
        }
        if (!allGone)
            return false;
    }
    // A key that cannot be read may still be deleted: the registry itself
    // refuses while subkeys are left under it.
    if (!Deleted(::RegDeleteKeyW(parent, name.c_str()))) {
        stayed.push_back(name);
        return false;
    }
    return true;
}

// What the key holds: whether it has subkeys or values, or nothing when
// that cannot be asked (a key that is not there holds nothing).
enum class Contents { None, Some, Unknown };
Contents KeyContents(HKEY root, const std::string& path)
{
    Key key;
    const LONG status = ::RegOpenKeyExA(root, path.c_str(), 0, KEY_QUERY_VALUE, key.put());
    if (status == ERROR_FILE_NOT_FOUND)
        return Contents::None;
    DWORD subkeys = 0;
    DWORD values = 0;
    if (status != ERROR_SUCCESS ||
        ::RegQueryInfoKeyA(key.get(), nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr,
                           nullptr, nullptr, nullptr) != ERROR_SUCCESS)
        return Contents::Unknown;
    return subkeys > 0 || values > 0 ? Contents::Some : Contents::None;
}

}  // namespace

bool DeleteTree(HKEY root, const std::string& path, std::vector<std::string>* stayed)
{
    if (path.empty())
        return false;  // that would be all of root
    std::vector<std::wstring> left;
    if (DeleteKeyAndBelow(root, Wide(path), left))
        return true;
    if (stayed)
        for (const std::wstring& key : left)
            stayed->push_back(Narrow(key));
    return false;
}

EmptyKeyDeletion DeleteKeyIfEmpty(HKEY root, const std::string& path)
{
    // The registry deletes a key with its values and refuses only one with
    // subkeys, so the values are looked at first; a subkey that another
    // program adds after that look still keeps the key. (A value written
    // in between would go with it: no deletion of the registry spares
    // values.)
    for (int attempt = 0; attempt < 3; ++attempt) {
        switch (KeyContents(root, path)) {
        case Contents::Some: return EmptyKeyDeletion::KeptInUse;
        case Contents::Unknown: return EmptyKeyDeletion::Stayed;
        case Contents::None: break;
        }
        if (Deleted(::RegDeleteKeyA(root, path.c_str())))
            return EmptyKeyDeletion::Deleted;
    }
    return EmptyKeyDeletion::Stayed;
}

}  // namespace registry
