// Scratch files of one test: a folder of its own under the temp folder.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace e2e {

// This test program's own folder under the system's temp folder (GetTempPathA),
// made at the first call and removed with everything in it when the program
// ends; ends in a backslash.
std::string TempPath();
// Removes that folder now, if it was made.
void RemoveTempPath();

// A folder of this test's own under the temp folder, removed with what it
// made in it when the object goes.
class TempFolder {
public:
    TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder();

    // A file with that content; its path.
    std::string File(const std::string& name, const std::string& content);
    // A file with that content that this object holds open without sharing
    // for as long as it lives, as another program might; its path.
    std::string HeldFile(const std::string& name, const std::string& content);
    std::string Folder(const std::string& name);
    // The path of a file that is not there.
    std::string Missing(const std::string& name) const { return m_path + "\\" + name; }

private:
    std::string m_path;
    std::vector<std::string> m_files;
    std::vector<std::string> m_dirs;
    std::vector<HANDLE> m_held;
};

}  // namespace e2e
