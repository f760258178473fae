// Scratch folders and files of a test.
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/process.h"

namespace e2e {

namespace {

std::string SystemTempPath()
{
    char path[MAX_PATH] = "";
    const DWORD n = GetTempPathA(sizeof path, path);
    // The call returns the length without the NUL, or the size it needs if the buffer is too
    // small; the latter gives an empty string, as a failure does.
    return std::string(path, n < sizeof path ? n : 0);
}

bool g_made = false;

// Named once for the program; made again if it was removed.
const std::string& RunFolder()
{
    static const std::string folder = SystemTempPath() + UniqueName("holtscan-tests") + "\\";
    if (!g_made) {
        // A folder that already exists will do. After any other error the flag stays false, so the
        // next call tries again.
        g_made = CreateDirectoryA(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
        if (!g_made) {
            ADD_FAILURE() << "cannot make " << folder;
        }
    }
    return folder;
}

// Best effort: a file another program still holds stays.
void RemoveBelow(const std::string& folder)
{
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = data.cFileName;
            // Following ".." would delete the contents of the parent folder.
            if (name == "." || name == "..") {
                continue;
            }
            const std::string path = folder + "\\" + name;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveBelow(path);
            } else {
                // A read-only file cannot be deleted until the attribute is cleared.
                SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(path.c_str());
            }
        } while (FindNextFileA(find, &data));
        // The search must be closed first, as its open handle keeps the folder in use.
        FindClose(find);
    }
    RemoveDirectoryA(folder.c_str());
}

}  // namespace

std::string TempPath()
{
    return RunFolder();
}

void RemoveTempPath()
{
    // Without this test RunFolder() would make the folder only for it to be removed.
    if (g_made) {
        std::string folder = RunFolder();
        // Takes off the trailing backslash, since RemoveBelow adds its own.
        folder.pop_back();
        RemoveBelow(folder);
        g_made = false;
    }
}

TempFolder::TempFolder() : m_path(TempPath() + UniqueName("holtscan-e2e"))
{
    if (!CreateDirectoryA(m_path.c_str(), nullptr)) {
        ADD_FAILURE() << "cannot make " << m_path;
    }
}

TempFolder::~TempFolder()
{
    // Let go first: a file held open cannot be deleted.
    for (HANDLE held : m_held) {
        CloseHandle(held);
    }
    for (const auto& f : m_files) {
        DeleteFileA(f.c_str());
    }
    // Last made, first removed: "a\b" has to go before "a", because only an empty folder can be
    // removed. Files the object did not make itself stay, with their folder, until RemoveTempPath.
    for (auto d = m_dirs.rbegin(); d != m_dirs.rend(); ++d) {
        RemoveDirectoryA(d->c_str());
    }
    RemoveDirectoryA(m_path.c_str());
}

std::string TempFolder::File(const std::string& name, const std::string& content)
{
    const std::string path = m_path + "\\" + name;
    // The temporary stream closes at the end of the statement, so HeldFile can open the file
    // exclusively right after.
    std::ofstream(path, std::ios::binary) << content;
    m_files.push_back(path);
    return path;
}

std::string TempFolder::HeldFile(const std::string& name, const std::string& content)
{
    const std::string path = File(name, content);
    // Share mode 0 makes other attempts to open the file fail until the destructor closes the
    // handle.
    HANDLE held =
        CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (held == INVALID_HANDLE_VALUE) {
        ADD_FAILURE() << "cannot hold " << path;
    } else {
        m_held.push_back(held);
    }
    return path;
}

std::string TempFolder::Folder(const std::string& name)
{
    const std::string path = m_path + "\\" + name;
    // Makes one level only, so a parent folder must be made by an earlier call.
    CreateDirectoryA(path.c_str(), nullptr);
    m_dirs.push_back(path);
    return path;
}

}  // namespace e2e
