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

static bool DeleteChildren(HKEY key)
{
    for (;;) {
        char name[256];
        DWORD len = sizeof name;
        const LONG r = ::RegEnumKeyExA(key, 0, name, &len, nullptr, nullptr, nullptr, nullptr);
        if (r == ERROR_NO_MORE_ITEMS)
            return true;
        if (r != ERROR_SUCCESS)
            return false;
        Key child = Open(key, name, KEY_READ | KEY_WRITE);
        if (!child || !DeleteChildren(child.get()))
            return false;
        child.reset();
        if (::RegDeleteKeyA(key, name) != ERROR_SUCCESS)
            return false;
    }
}

bool DeleteTree(HKEY root, const std::string& path)
{
    {
        Key key = Open(root, path, KEY_READ | KEY_WRITE);
        if (!key)
            return true;  // nothing there
        if (!DeleteChildren(key.get()))
            return false;
    }
    return ::RegDeleteKeyA(root, path.c_str()) == ERROR_SUCCESS;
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
