// Scratch folders and files of a test.
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/process.h"

namespace e2e {

std::string TempPath()
{
    char path[MAX_PATH] = "";
    const DWORD n = GetTempPathA(sizeof path, path);
    return std::string(path, n < sizeof path ? n : 0);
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
    for (auto d = m_dirs.rbegin(); d != m_dirs.rend(); ++d) {
        RemoveDirectoryA(d->c_str());
    }
    RemoveDirectoryA(m_path.c_str());
}

std::string TempFolder::File(const std::string& name, const std::string& content)
{
    const std::string path = m_path + "\\" + name;
    std::ofstream(path, std::ios::binary) << content;
    m_files.push_back(path);
    return path;
}

std::string TempFolder::HeldFile(const std::string& name, const std::string& content)
{
    const std::string path = File(name, content);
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
    CreateDirectoryA(path.c_str(), nullptr);
    m_dirs.push_back(path);
    return path;
}

}  // namespace e2e
