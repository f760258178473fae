// The keys test programs keep their profiles in: one for each running
// program, HKCU\Software\Kelderwick Tests\<program>-<process id>, so that no
// test reads or writes a person's own settings under Software\Kelderwick.
#pragma once

#include <windows.h>

#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

namespace kit {

inline constexpr char kTestsKey[] = "Software\\Kelderwick Tests";

// The checked program takes its profile root from this variable.
inline constexpr char kProfileRootVariable[] = "HOLTSCAN_PROFILE_ROOT";

// "<program>-<process id>" of this process.
inline std::string OwnTestKeyName()
{
    char path[MAX_PATH] = "";
    const DWORD n = ::GetModuleFileNameA(nullptr, path, sizeof path);
    std::string name(path, n);
    name = name.substr(name.find_last_of("\\/") + 1);
    if (name.size() > 4 && _stricmp(name.c_str() + name.size() - 4, ".exe") == 0) {
        name.resize(name.size() - 4);
    }
    return name + "-" + std::to_string(::GetCurrentProcessId());
}

// This process's own root below HKEY_CURRENT_USER.
inline const std::string& OwnTestRoot()
{
    static const std::string root = std::string(kTestsKey) + "\\" + OwnTestKeyName();
    return root;
}

// Removes the key with everything below it; wide names, so that a name the
// ANSI code page cannot hold goes too.
inline void DeleteKeyTree(HKEY parent, const std::wstring& name)
{
    HKEY key = nullptr;
    if (::RegOpenKeyExW(parent, name.c_str(), 0, KEY_READ | KEY_WRITE, &key) != ERROR_SUCCESS) {
        return;
    }
    // Listed first and each tried once, so that a key that stays cannot keep the walk going.
    std::vector<std::wstring> children;
    for (DWORD i = 0;; ++i) {
        wchar_t child[256];
        DWORD length = 256;
        if (::RegEnumKeyExW(key, i, child, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
            break;
        }
        children.emplace_back(child, length);
    }
    for (const std::wstring& child : children) {
        DeleteKeyTree(key, child);
    }
    ::RegCloseKey(key);
    ::RegDeleteKeyW(parent, name.c_str());
}

// RegDeleteKey removes a key that still holds values: asked first. Wide
// names, as for DeleteKeyTree.
inline void DeleteKeyIfEmpty(HKEY root, const std::wstring& path)
{
    HKEY key = nullptr;
    if (path.empty() || ::RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return;
    }
    DWORD subKeys = 1;
    DWORD values = 1;
    const bool read = ::RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values,
                                         nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    ::RegCloseKey(key);
    if (read && subKeys == 0 && values == 0) {
        ::RegDeleteKeyW(root, path.c_str());
    }
}

// Removes one program's root, and the tests' key once nothing is left in it.
inline void RemoveTestRoot(const std::string& keyName)
{
    HKEY tests = nullptr;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, kTestsKey, 0, KEY_READ | KEY_WRITE, &tests) != ERROR_SUCCESS) {
        return;
    }
    const int n =
        ::MultiByteToWideChar(CP_ACP, 0, keyName.c_str(), static_cast<int>(keyName.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, keyName.c_str(), static_cast<int>(keyName.size()), wide.data(), n);
    DeleteKeyTree(tests, wide);
    ::RegCloseKey(tests);
    DeleteKeyIfEmpty(HKEY_CURRENT_USER, std::wstring(std::begin(kTestsKey), std::end(kTestsKey) - 1));
}

// Whether the process that named a root so still runs; a name that is not
// "<program>-<id>" belongs to no test program.
inline bool TestRootOwnerRuns(const std::string& keyName)
{
    const size_t dash = keyName.find_last_of('-');
    if (dash == std::string::npos || dash + 1 == keyName.size()) {
        return false;
    }
    char* end = nullptr;
    const unsigned long id = std::strtoul(keyName.c_str() + dash + 1, &end, 10);
    if (*end != '\0' || id == 0) {
        return false;
    }
    HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(id));
    if (!process) {
        return false;
    }
    const bool runs = ::WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    ::CloseHandle(process);
    return runs;
}

// Removes the roots of test programs that ended without removing their own:
// ended from outside, or past their time-out.
inline void RemoveLeftTestRoots()
{
    HKEY tests = nullptr;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, kTestsKey, 0, KEY_READ, &tests) != ERROR_SUCCESS) {
        return;
    }
    std::vector<std::string> names;
    for (DWORD i = 0;; ++i) {
        char name[256];
        DWORD length = sizeof name;
        if (::RegEnumKeyExA(tests, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
            break;
        }
        names.emplace_back(name, length);
    }
    ::RegCloseKey(tests);
    for (const std::string& name : names) {
        if (!TestRootOwnerRuns(name)) {
            RemoveTestRoot(name);
        }
    }
}

}  // namespace kit
