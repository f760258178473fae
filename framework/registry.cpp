// Registry access for the profile.
#include "framework/registry.h"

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
    if (::RegQueryValueExA(key.get(), name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return false;
    if (type != REG_SZ && type != REG_EXPAND_SZ)
        return false;
    std::vector<char> buf(size + 1, '\0');
    DWORD got = size;
    if (::RegQueryValueExA(key.get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buf.data()),
                           &got) != ERROR_SUCCESS)
        return false;
    value.assign(buf.data());  // up to the first NUL, which may be missing in the data
    return true;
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

bool Deleted(LONG status)
{
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

bool DeleteKeyAndBelow(HKEY parent, const std::string& name, std::string& failed);

// Deletes every subkey of key. On failure, failed is the path below key of
// the subkey that stayed, or empty when key's own subkeys cannot be listed.
bool DeleteChildren(HKEY key, std::string& failed)
{
    for (;;) {
        char name[256];
        DWORD len = sizeof name;
        const LONG r = ::RegEnumKeyExA(key, 0, name, &len, nullptr, nullptr, nullptr, nullptr);
        if (r == ERROR_NO_MORE_ITEMS)
            return true;
        if (r != ERROR_SUCCESS) {
            failed.clear();
            return false;
        }
        if (!DeleteKeyAndBelow(key, name, failed))
            return false;
    }
}

// Deletes parent\name with its subkeys; on failure, failed is the path below
// parent of the key that stayed.
bool DeleteKeyAndBelow(HKEY parent, const std::string& name, std::string& failed)
{
    HKEY opened = nullptr;
    const LONG status = ::RegOpenKeyExA(parent, name.c_str(), 0, kWalkAccess, &opened);
    if (status == ERROR_FILE_NOT_FOUND)
        return true;
    if (status == ERROR_SUCCESS) {
        Key key(opened);
        std::string below;
        if (!DeleteChildren(key.get(), below)) {
            failed = below.empty() ? name : name + "\\" + below;
            return false;
        }
    }
    // A key that cannot be read may still be deleted: the registry itself
    // refuses while subkeys are left under it.
    if (!Deleted(::RegDeleteKeyA(parent, name.c_str()))) {
        failed = name;
        return false;
    }
    return true;
}

}  // namespace

bool DeleteTree(HKEY root, const std::string& path, std::string* failedKey)
{
    std::string failed;
    if (DeleteKeyAndBelow(root, path, failed))
        return true;
    if (failedKey)
        *failedKey = failed;
    return false;
}

bool HasSubkeys(HKEY root, const std::string& path)
{
    Key key = Open(root, path, KEY_READ);
    if (!key)
        return false;
    DWORD subkeys = 0;
    if (::RegQueryInfoKeyA(key.get(), nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr, nullptr,
                           nullptr, nullptr, nullptr) != ERROR_SUCCESS)
        return false;
    return subkeys > 0;
}

}  // namespace registry
