// A person's registry keys, kept in a file of the kit's folder while a test
// changes them: the Holtscan settings while a test runs the shipping
// program, which always uses them, and the web-link handlers while a test
// points them at the command recorder. The keys are saved before anything
// touches them and put back from the file afterwards, also by the next
// start of the runner when a run was cut off. Nothing else is read or
// written.
#pragma once

#include <string>
#include <vector>

#include "tests/kit/saved_tree.h"

namespace kit {

inline constexpr char kSavedSettingsFile[] = "holtscan-settings-saved.txt";
inline constexpr wchar_t kShippingProfileKey[] = L"Software\\Kelderwick\\Holtscan";

// One file for each test program, "<stem><program>-<process id>.txt": test
// programs running side by side each keep their own.
inline constexpr char kSavedHandlersStem[] = "link-handlers-saved-";

struct KeyToKeep {
    SavedRoot root;
    std::wstring key;
    SavedScope scope;
};

// The key as it is now.
SavedTree ReadKeyTree(const KeyToKeep& key);
SavedTree ReadKeyTree(const std::wstring& key);

// Saves the keys to the file and reads them back from it. A file that is
// there already is a cut-off run's and is put back first. False, with the
// reason, when the file could not be written and read back whole or the
// earlier one could not be put back; the keys are then as they were.
bool SaveKeys(const std::string& file, const std::vector<KeyToKeep>& keys, std::string& error);

// Saves the program's key to the file and removes the key.
bool KeepAside(const std::string& file, std::string& error);

enum class PutBackResult { NothingSaved, PutBack, Failed };

// Puts back what the file holds, and deletes the file only once the keys
// read back as saved; on a failure the file stays for the next try.
PutBackResult PutBack(const std::string& file, std::string& error);

}  // namespace kit
