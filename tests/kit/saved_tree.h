// A registry key with everything below it as text, for the file a test run
// keeps a person's settings in while it must let the shipping program use
// them: platform-free, so it is tested natively.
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

struct SavedTree {
    std::u16string key;  // below HKEY_CURRENT_USER
    bool existed{false};
    // Whether the key's parent was there; if not, it goes again once empty.
    bool parentExisted{false};
    std::vector<SavedKey> keys;  // parents before their children
    bool operator==(const SavedTree&) const = default;
};

// Names and bytes in hexadecimal, so that every name, type and byte comes
// back as it was; the last line says the file is whole.
std::string FormatSavedTree(const SavedTree& tree);

// False for a file that is cut short or not one of ours.
bool ParseSavedTree(std::string_view text, SavedTree& tree);

// The same keys and values, in whatever order the registry lists them.
bool SameContent(const SavedTree& a, const SavedTree& b);

}  // namespace kit
