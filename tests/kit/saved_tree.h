// Registry keys with everything below them as text, for the files a test run
// keeps a person's settings in while it must let the shipping program use
// them, or while it points the person's web-link handlers elsewhere:
// platform-free, so it is tested natively.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

struct SavedValue {
    std::u16string name;
    std::uint32_t type{0};
    std::vector<std::uint8_t> data;
    bool operator==(const SavedValue&) const = default;
};

struct SavedKey {
    std::u16string path;  // below the saved key, L"" for the key itself
    std::vector<SavedValue> values;
    bool operator==(const SavedKey&) const = default;
};

enum class SavedRoot { CurrentUser, ClassesRoot };

// The key with everything below it, or its default value alone, which
// leaves the rest of a key that other programs share as it is.
enum class SavedScope { Tree, DefaultValue };

struct SavedTree {
    std::u16string key;  // below the root
    bool existed{false};
    // How many of the keys above it were not there; they go again once empty.
    std::uint32_t missingAbove{0};
    std::vector<SavedKey> keys;  // parents before their children
    SavedRoot root{SavedRoot::CurrentUser};
    SavedScope scope{SavedScope::Tree};
    bool operator==(const SavedTree&) const = default;
};

// Names and bytes in hexadecimal, so that every name, type and byte comes
// back as it was; the last line says the file is whole.
std::string FormatSavedTrees(const std::vector<SavedTree>& trees);
std::string FormatSavedTree(const SavedTree& tree);

// False for a file that is cut short or not one of ours.
bool ParseSavedTrees(std::string_view text, std::vector<SavedTree>& trees);
bool ParseSavedTree(std::string_view text, SavedTree& tree);

// The same key, keys and values, in whatever order the registry lists them.
bool SameContent(const SavedTree& a, const SavedTree& b);

}  // namespace kit
