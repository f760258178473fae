// A person's Holtscan settings, kept in a file of the kit's folder while a
// test runs the shipping program, which always uses them: the key is saved
// before anything touches it and put back from the file afterwards, also by
// the next start of the runner when a run was cut off. Nothing else under
// the vendor's key is read or written.
#pragma once

#include <string>

#include "tests/kit/saved_tree.h"

namespace kit {

inline constexpr char kSavedSettingsFile[] = "holtscan-settings-saved.txt";
inline constexpr wchar_t kShippingProfileKey[] = L"Software\\Kelderwick\\Holtscan";

// The key below HKEY_CURRENT_USER as it is now.
SavedTree ReadKeyTree(const std::wstring& key);

// Saves the program's key to the file and removes the key. A file that is
// there already is a cut-off run's and is put back first. False, with the
// reason, when the file could not be written and read back whole or the
// earlier one could not be put back; the key is then as it was.
bool KeepAside(const std::string& file, std::string& error);

enum class PutBackResult { NothingSaved, PutBack, Failed };

// Puts back what the file holds, and deletes the file only once the key
// reads back as saved; on a failure the file stays for the next try.
PutBackResult PutBack(const std::string& file, std::string& error);

}  // namespace kit
