// Saving the program's key to a file and putting it back.
#include "tests/kit/person_settings.h"

#include <windows.h>

#include <fstream>
#include <sstream>

#include "tests/kit/test_keys.h"

namespace kit {

namespace {

std::wstring Wide(const std::u16string& text)
{
    return {text.begin(), text.end()};
}

std::u16string Units(const std::wstring& text)
{
    return {text.begin(), text.end()};
}

std::wstring ParentKey(const std::wstring& key)
{
    const size_t slash = key.find_last_of(L'\\');
    return slash == std::wstring::npos ? std::wstring() : key.substr(0, slash);
}

bool KeyExists(const std::wstring& key)
{
    HKEY opened = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) {
        return false;
    }
    ::RegCloseKey(opened);
    return true;
}

void ReadBelow(HKEY key, const std::wstring& path, SavedTree& tree)
{
    DWORD subKeys = 0;
    DWORD longestKey = 0;
    DWORD values = 0;
    DWORD longestName = 0;
    DWORD longestData = 0;
    ::RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subKeys, &longestKey, nullptr, &values, &longestName,
                       &longestData, nullptr, nullptr);
    SavedKey saved{Units(path), {}};
    for (DWORD i = 0; i < values; ++i) {
        std::wstring name(longestName + 1, L'\0');
        std::vector<BYTE> data(longestData + 1);
        DWORD nameLength = longestName + 1;
        DWORD size = static_cast<DWORD>(data.size());
        DWORD type = REG_NONE;
        if (::RegEnumValueW(key, i, name.data(), &nameLength, nullptr, &type, data.data(), &size) !=
            ERROR_SUCCESS) {
            continue;
        }
        name.resize(nameLength);
        data.resize(size);
        saved.values.push_back({Units(name), type, {data.begin(), data.end()}});
    }
    tree.keys.push_back(std::move(saved));
    for (DWORD i = 0; i < subKeys; ++i) {
        std::wstring child(longestKey + 1, L'\0');
        DWORD length = longestKey + 1;
        if (::RegEnumKeyExW(key, i, child.data(), &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS) {
            continue;
        }
        child.resize(length);
        HKEY childKey = nullptr;
        if (::RegOpenKeyExW(key, child.c_str(), 0, KEY_READ, &childKey) == ERROR_SUCCESS) {
            ReadBelow(childKey, path.empty() ? child : path + L"\\" + child, tree);
            ::RegCloseKey(childKey);
        }
    }
}

bool WriteTree(const SavedTree& tree, std::string& error)
{
    const std::wstring top = Wide(tree.key);
    DeleteKeyTree(HKEY_CURRENT_USER, top);
    bool ok = true;
    if (tree.existed) {
        for (const SavedKey& saved : tree.keys) {
            const std::wstring path = saved.path.empty() ? top : top + L"\\" + Wide(saved.path);
            HKEY key = nullptr;
            if (::RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                                  nullptr) != ERROR_SUCCESS) {
                ok = false;
                continue;
            }
            for (const SavedValue& v : saved.values) {
                ok = ::RegSetValueExW(key, Wide(v.name).c_str(), 0, v.type, v.data.data(),
                                      static_cast<DWORD>(v.data.size())) == ERROR_SUCCESS &&
                     ok;
            }
            ::RegCloseKey(key);
        }
    }
    if (!tree.parentExisted) {
        // Made by the program it ran; another program's key in it keeps it.
        const std::wstring parent = ParentKey(top);
        const int n = ::WideCharToMultiByte(CP_ACP, 0, parent.c_str(), -1, nullptr, 0, nullptr, nullptr);
        std::string narrow(static_cast<size_t>(n > 0 ? n : 1), '\0');
        ::WideCharToMultiByte(CP_ACP, 0, parent.c_str(), -1, narrow.data(), n, nullptr, nullptr);
        DeleteKeyIfEmpty(narrow.c_str());
    }
    if (!ok) {
        error = "the registry refused a key or a value";
    }
    return ok;
}

bool WriteWholeFile(const std::string& path, const std::string& text)
{
    // Written beside it and then moved in its place, so that a run cut off
    // while writing leaves the last whole file, or none.
    const std::string part = path + ".part";
    HANDLE file = ::CreateFileA(part.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    DWORD written = 0;
    const bool wrote = ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
                       written == text.size() && ::FlushFileBuffers(file);
    ::CloseHandle(file);
    if (!wrote ||
        !::MoveFileExA(part.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        ::DeleteFileA(part.c_str());
        return false;
    }
    return true;
}

bool FileExists(const std::string& path)
{
    return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

SavedTree ReadKeyTree(const std::wstring& key)
{
    SavedTree tree;
    tree.key = Units(key);
    tree.parentExisted = KeyExists(ParentKey(key));
    HKEY opened = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &opened) == ERROR_SUCCESS) {
        tree.existed = true;
        ReadBelow(opened, L"", tree);
        ::RegCloseKey(opened);
    }
    return tree;
}

bool KeepAside(const std::string& file, std::string& error)
{
    if (PutBack(file, error) == PutBackResult::Failed) {
        error = "the settings an earlier run saved in " + file + " could not be put back: " + error;
        return false;
    }
    const SavedTree tree = ReadKeyTree(kShippingProfileKey);
    SavedTree readBack;
    if (!WriteWholeFile(file, FormatSavedTree(tree)) || !ParseSavedTree(ReadWholeFile(file), readBack) ||
        !(readBack == tree)) {
        error = "cannot save the settings to " + file + ", error " + std::to_string(::GetLastError());
        ::DeleteFileA(file.c_str());
        return false;
    }
    DeleteKeyTree(HKEY_CURRENT_USER, kShippingProfileKey);
    return true;
}

PutBackResult PutBack(const std::string& file, std::string& error)
{
    if (!FileExists(file)) {
        return PutBackResult::NothingSaved;
    }
    SavedTree saved;
    if (!ParseSavedTree(ReadWholeFile(file), saved)) {
        error = "the file cannot be read or is not whole";
        return PutBackResult::Failed;
    }
    if (!WriteTree(saved, error)) {
        return PutBackResult::Failed;
    }
    if (!SameContent(ReadKeyTree(Wide(saved.key)), saved)) {
        error = "they read back otherwise than the file has them";
        return PutBackResult::Failed;
    }
    if (!::DeleteFileA(file.c_str())) {
        error = "the file cannot be deleted, error " + std::to_string(::GetLastError());
        return PutBackResult::Failed;
    }
    return PutBackResult::PutBack;
}

}  // namespace kit
