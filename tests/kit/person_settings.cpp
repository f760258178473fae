// Saving a person's keys to a file and putting them back.
#include "tests/kit/person_settings.h"

#include <windows.h>

#include <fstream>
#include <sstream>

#include "tests/kit/test_keys.h"

namespace kit {

namespace {

// Takes snapshots of registry keys, stores them as text in a file and later restores the registry
// from it. SaveKeys first lets PutBack deal with a file already there, then reads each key through
// ReadKeyTree, writes the file and checks it by parsing it again. PutBack goes the other way: it
// parses, writes each tree, compares the registry with the file and deletes the file last. The
// file's existence is what one run tells the next, namely that keys are still to be put back. A
// tree's scope decides whether a key is handled with everything below it or only by its default
// value.
std::wstring Wide(const std::u16string& text)
{
    return {text.begin(), text.end()};
}

// wchar_t has 16 bits on Windows, as char16_t has, so copying unit by unit here and in Wide
// changes nothing, not even in names that are not valid UTF-16.
std::u16string Units(const std::wstring& text)
{
    return {text.begin(), text.end()};
}

std::wstring ParentKey(const std::wstring& key)
{
    const size_t slash = key.find_last_of(L'\\');
    // "Software\A" gives "Software", and "Software" gives the empty string, which ends the upward
    // walk in ReadKeyTree.
    return slash == std::wstring::npos ? std::wstring() : key.substr(0, slash);
}

HKEY RootKey(SavedRoot root)
{
    return root == SavedRoot::ClassesRoot ? HKEY_CLASSES_ROOT : HKEY_CURRENT_USER;
}

bool KeyExists(HKEY root, const std::wstring& key)
{
    HKEY opened = nullptr;
    // A key that is there but may not be read counts as missing.
    if (::RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) {
        return false;
    }
    ::RegCloseKey(opened);
    return true;
}

void ReadDefaultValue(HKEY key, SavedTree& tree)
{
    SavedKey saved;
    DWORD type = REG_NONE;
    DWORD size = 0;
    // The first call only asks for the size, the second fetches the data. Without a default value
    // the key is still recorded, with no values, and WriteDefaultValue takes that as the order to
    // remove one set since.
    if (::RegQueryValueExW(key, nullptr, nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
        std::vector<BYTE> data(size);
        if (::RegQueryValueExW(key, nullptr, nullptr, &type, data.data(), &size) == ERROR_SUCCESS) {
            data.resize(size);
            saved.values.push_back({u"", type, {data.begin(), data.end()}});
        }
    }
    tree.keys.push_back(std::move(saved));
}

// Records the key itself before going down, so a parent stands before its children in tree.keys.
// Paths are relative to the key first asked for, whose own path is empty.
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
        // The longest name is counted without its terminator, but the call needs room for it. With
        // a longest name of 4 the buffer holds 5; nameLength goes in as 5 and comes back as the
        // length without the terminator, to which the name is then cut.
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
            // Below "shell" the child "open" becomes "shell\open"; directly below the top it is
            // just "open", without a leading backslash.
            ReadBelow(childKey, path.empty() ? child : path + L"\\" + child, tree);
            ::RegCloseKey(childKey);
        }
    }
}

bool WriteWholeTree(HKEY root, const SavedTree& tree)
{
    const std::wstring top = Wide(tree.key);
    // Deleting first clears out values and subkeys added since the snapshot, which writing alone
    // would leave. For a key that did not exist then, this is all there is to do.
    DeleteKeyTree(root, top);
    bool ok = true;
    if (tree.existed) {
        for (const SavedKey& saved : tree.keys) {
            const std::wstring path = saved.path.empty() ? top : top + L"\\" + Wide(saved.path);
            HKEY key = nullptr;
            if (::RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
                ERROR_SUCCESS) {
                ok = false;
                continue;
            }
            for (const SavedValue& v : saved.values) {
                // The call stands before "&& ok" so that the remaining values are still written
                // after one has failed; the other way round, the first failure would skip them.
                ok = ::RegSetValueExW(key, Wide(v.name).c_str(), 0, v.type, v.data.data(),
                                      static_cast<DWORD>(v.data.size())) == ERROR_SUCCESS &&
                     ok;
            }
            ::RegCloseKey(key);
        }
    }
    return ok;
}

// Only the default value: what else the key holds is other programs'.
bool WriteDefaultValue(HKEY root, const SavedTree& tree)
{
    const std::wstring top = Wide(tree.key);
    // A key that was not there goes as a whole even in this scope, since what it holds now came
    // after the snapshot.
    if (!tree.existed) {
        DeleteKeyTree(root, top);
        return !KeyExists(root, top);
    }
    HKEY key = nullptr;
    if (::RegCreateKeyExW(root, top.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS) {
        return false;
    }
    const SavedValue* saved = nullptr;
    // Looks for the nameless value of the key itself, the one ReadDefaultValue records. If there
    // is none, saved stays null and the default value is removed below.
    for (const SavedKey& k : tree.keys) {
        for (const SavedValue& v : k.values) {
            saved = k.path.empty() && v.name.empty() ? &v : saved;
        }
    }
    LONG result = ERROR_SUCCESS;
    if (saved) {
        result = ::RegSetValueExW(key, nullptr, 0, saved->type, saved->data.data(),
                                  static_cast<DWORD>(saved->data.size()));
    } else if (result = ::RegDeleteValueW(key, nullptr); result == ERROR_FILE_NOT_FOUND) {
        // A default value that is already gone is the state wanted, so it is no failure.
        result = ERROR_SUCCESS;
    }
    ::RegCloseKey(key);
    return result == ERROR_SUCCESS;
}

bool WriteTree(const SavedTree& tree, std::string& error)
{
    const HKEY root = RootKey(tree.root);
    // A key the test left as it was is not written: where the person may not
    // write it (a class of the machine's), putting it back must not fail.
    const bool same = SameContent(ReadKeyTree({tree.root, Wide(tree.key), tree.scope}), tree);
    const bool ok =
        same || (tree.scope == SavedScope::Tree ? WriteWholeTree(root, tree) : WriteDefaultValue(root, tree));
    // Made by the program or the test it ran; another program's key in one keeps it.
    std::wstring above = Wide(tree.key);
    // Goes from the nearest parent upwards, because a parent can only be empty once its child is
    // gone. If only "Software" existed when "Software\A\B\C" was read, missingAbove is 2, and
    // "Software\A\B" is tried before "Software\A".
    for (std::uint32_t i = 0; i < tree.missingAbove; ++i) {
        above = ParentKey(above);
        DeleteKeyIfEmpty(root, above);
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
    // A short write counts as a failure, and the data is flushed before the move, so that the
    // final name is not given to text that has yet to reach the disk.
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

// Local to this file. Including kit_process.h here would make the calls below ambiguous with the
// function of the same name in kit.
std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

SavedTree ReadKeyTree(const KeyToKeep& key)
{
    const HKEY root = RootKey(key.root);
    SavedTree tree;
    tree.key = Units(key.key);
    tree.root = key.root;
    tree.scope = key.scope;
    // Counts the missing keys above this one, stopping at the first that exists or at the root.
    // WriteTree needs the number to know which parents were made later.
    for (std::wstring above = ParentKey(key.key); !above.empty() && !KeyExists(root, above);
         above = ParentKey(above)) {
        ++tree.missingAbove;
    }
    HKEY opened = nullptr;
    if (::RegOpenKeyExW(root, key.key.c_str(), 0, KEY_READ, &opened) == ERROR_SUCCESS) {
        tree.existed = true;
        if (key.scope == SavedScope::Tree) {
            ReadBelow(opened, L"", tree);
        } else {
            ReadDefaultValue(opened, tree);
        }
        ::RegCloseKey(opened);
    }
    return tree;
}

SavedTree ReadKeyTree(const std::wstring& key)
{
    return ReadKeyTree({SavedRoot::CurrentUser, key, SavedScope::Tree});
}

bool SaveKeys(const std::string& file, const std::vector<KeyToKeep>& keys, std::string& error)
{
    // This must come before the keys are read: after a cut-off run they hold the test's values,
    // and saving those would overwrite the only copy of the person's. NothingSaved is the usual
    // answer and lets the saving go on.
    if (PutBack(file, error) == PutBackResult::Failed) {
        error = "what an earlier run saved in " + file + " could not be put back: " + error;
        return false;
    }
    std::vector<SavedTree> trees;
    for (const KeyToKeep& key : keys) {
        trees.push_back(ReadKeyTree(key));
    }
    std::vector<SavedTree> readBack;
    // Each step runs only if the one before it worked, and the comparison uses what the disk gives
    // back, not the text in memory. A file that fails is deleted, since the next PutBack would
    // otherwise take it for a cut-off run's.
    if (!WriteWholeFile(file, FormatSavedTrees(trees)) || !ParseSavedTrees(ReadWholeFile(file), readBack) ||
        !(readBack == trees)) {
        error = "cannot save the keys to " + file + ", error " + std::to_string(::GetLastError());
        ::DeleteFileA(file.c_str());
        return false;
    }
    return true;
}

bool KeepAside(const std::string& file, std::string& error)
{
    if (!SaveKeys(file, {{SavedRoot::CurrentUser, kShippingProfileKey, SavedScope::Tree}}, error)) {
        return false;
    }
    // Reached only once the saved copy has been read back and found equal, so the key is never
    // removed without one.
    DeleteKeyTree(HKEY_CURRENT_USER, kShippingProfileKey);
    return true;
}

PutBackResult PutBack(const std::string& file, std::string& error)
{
    if (!FileExists(file)) {
        return PutBackResult::NothingSaved;
    }
    std::vector<SavedTree> saved;
    // The whole file is parsed before the first write, so a damaged one leaves the registry
    // untouched.
    if (!ParseSavedTrees(ReadWholeFile(file), saved)) {
        error = "the file cannot be read or is not whole";
        return PutBackResult::Failed;
    }
    bool written = true;
    for (const SavedTree& tree : saved) {
        // WriteTree stands first so that one refused tree does not keep the others from being put
        // back; error then tells of the last that failed.
        written = WriteTree(tree, error) && written;
    }
    if (!written) {
        return PutBackResult::Failed;
    }
    // A pass of its own after all the writing, so that it sees the final state, even if writing
    // one tree touched another.
    for (const SavedTree& tree : saved) {
        if (!SameContent(ReadKeyTree({tree.root, Wide(tree.key), tree.scope}), tree)) {
            error = "they read back otherwise than the file has them";
            return PutBackResult::Failed;
        }
    }
    // A file that stays would be put back again by the next run, over whatever the person has
    // changed by then, so failing to delete it is reported as a failure although the keys are
    // right.
    if (!::DeleteFileA(file.c_str())) {
        error = "the file cannot be deleted, error " + std::to_string(::GetLastError());
        return PutBackResult::Failed;
    }
    return PutBackResult::PutBack;
}

}  // namespace kit
