// The saved settings' file format.
#include "tests/kit/saved_tree.h"

#include <algorithm>
#include <cstdlib>

namespace kit {

namespace {

// Turns saved registry trees into lines of text and reads them back. FormatSavedTrees writes a
// header, then for each tree a "tree" line, its "key" lines and under each key that key's "value"
// lines, and closes with an end line. ParseSavedTrees hangs each line on the tree or key read
// last, so the order of the lines alone carries the nesting. The small writers and readers come in
// pairs and must change together, or files already written no longer load. SameContent compares
// two trees without regard to the order of keys and values.
constexpr std::string_view kHeader = "Holtscan settings saved by the test kit, version 2";
constexpr std::string_view kEnd = "end";

// Lower case only, because Digit refuses A to F. The byte 0x4F gives "4f", and size 0 gives an
// empty string without touching the pointer.
std::string Hex(const std::uint8_t* bytes, size_t size)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(size * 2);
    for (size_t i = 0; i < size; ++i) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 15];
    }
    return text;
}

// Each UTF-16 unit low byte first, as the registry holds it.
std::string HexName(const std::u16string& name)
{
    std::vector<std::uint8_t> bytes;
    for (const char16_t unit : name) {
        bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    // The quotes keep an empty name visible as "" on its line. Between them stand only hex digits,
    // so a name with spaces is still one word; the name A (0x0041) becomes "4100".
    std::string quoted(1, '"');
    quoted += Hex(bytes.data(), bytes.size());
    quoted += '"';
    return quoted;
}

int Digit(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

bool ReadHex(std::string_view text, std::vector<std::uint8_t>& bytes)
{
    // Two digits make one byte, so an odd length means a digit was lost. Empty text passes and
    // gives no bytes, as a value without data needs.
    if (text.size() % 2 != 0) {
        return false;
    }
    bytes.clear();
    for (size_t i = 0; i < text.size(); i += 2) {
        const int high = Digit(text[i]);
        const int low = Digit(text[i + 1]);
        if (high < 0 || low < 0) {
            return false;
        }
        bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    return true;
}

bool ReadName(std::string_view word, std::u16string& name)
{
    std::vector<std::uint8_t> bytes;
    // The length comes first: a lone quote is both front and back, and size() - 2 would wrap round
    // for it. The byte count must be even since each UTF-16 unit takes two.
    if (word.size() < 2 || word.front() != '"' || word.back() != '"' ||
        !ReadHex(word.substr(1, word.size() - 2), bytes) || bytes.size() % 2 != 0) {
        return false;
    }
    name.clear();
    for (size_t i = 0; i < bytes.size(); i += 2) {
        name += static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
    }
    return true;
}

// Split at every space, so that an empty field (a value with no bytes) is
// a word too.
std::vector<std::string_view> Words(std::string_view line)
{
    std::vector<std::string_view> words;
    for (;;) {
        // The last word runs to the end of the line, as substr takes npos for "the rest". Even an
        // empty line gives one empty word, so the parser may look at words[0] unasked.
        const size_t space = line.find(' ');
        words.push_back(line.substr(0, space));
        if (space == std::string_view::npos) {
            return words;
        }
        line.remove_prefix(space + 1);
    }
}

bool ReadFlag(std::string_view word, bool& flag)
{
    if (word != "yes" && word != "no") {
        return false;
    }
    flag = word == "yes";
    return true;
}

bool ReadNumber(std::string_view word, std::uint32_t& number)
{
    const std::string text(word);
    char* end = nullptr;
    const unsigned long read = std::strtoul(text.c_str(), &end, 10);
    // strtoul itself would take leading blanks and a sign, so the first character must be a digit:
    // "-1" and " 7" are refused, and "7x" because reading stops at the x.
    if (text.empty() || text[0] < '0' || text[0] > '9' || *end != '\0' || read > 0xFFFFFFFFu) {
        return false;
    }
    number = static_cast<std::uint32_t>(read);
    return true;
}

const char* RootWord(SavedRoot root)
{
    return root == SavedRoot::ClassesRoot ? "classes-root" : "current-user";
}

const char* ScopeWord(SavedScope scope)
{
    return scope == SavedScope::DefaultValue ? "default-value" : "tree";
}

bool ReadRoot(std::string_view word, SavedRoot& root)
{
    // Compares with the words RootWord writes, so each spelling stands in one place. A new root
    // needs an entry in this list as well as its own word there.
    for (const SavedRoot r : {SavedRoot::CurrentUser, SavedRoot::ClassesRoot}) {
        if (word == RootWord(r)) {
            root = r;
            return true;
        }
    }
    return false;
}

bool ReadScope(std::string_view word, SavedScope& scope)
{
    for (const SavedScope s : {SavedScope::Tree, SavedScope::DefaultValue}) {
        if (word == ScopeWord(s)) {
            scope = s;
            return true;
        }
    }
    return false;
}

// Works on its own copy, so the caller's tree keeps its parents-first order.
SavedTree Sorted(SavedTree tree)
{
    for (SavedKey& key : tree.keys) {
        std::sort(key.values.begin(), key.values.end(),
                  [](const SavedValue& a, const SavedValue& b) { return a.name < b.name; });
    }
    std::sort(tree.keys.begin(), tree.keys.end(),
              [](const SavedKey& a, const SavedKey& b) { return a.path < b.path; });
    return tree;
}

}  // namespace

std::string FormatSavedTrees(const std::vector<SavedTree>& trees)
{
    std::string text(kHeader);
    text += "\r\n";
    for (const SavedTree& tree : trees) {
        // Six words, in the order the parser reads them, for example: tree current-user tree
        // "4100" yes 0
        text += std::string("tree ") + RootWord(tree.root) + " " + ScopeWord(tree.scope) + " " +
                HexName(tree.key) + (tree.existed ? " yes " : " no ") + std::to_string(tree.missingAbove) +
                "\r\n";
        for (const SavedKey& key : tree.keys) {
            text += "key " + HexName(key.path) + "\r\n";
            for (const SavedValue& value : key.values) {
                // A value without data leaves a space at the end of its line; Words makes the
                // empty fourth word from it that the parser counts on.
                text += "value " + HexName(value.name) + " " + std::to_string(value.type) + " " +
                        Hex(value.data.data(), value.data.size()) + "\r\n";
            }
        }
    }
    text += std::string(kEnd) + "\r\n";
    return text;
}

std::string FormatSavedTree(const SavedTree& tree)
{
    return FormatSavedTrees({tree});
}

bool ParseSavedTrees(std::string_view text, std::vector<SavedTree>& trees)
{
    // After a failure the list may still hold the trees read before the bad line, so use it only
    // when the result is true.
    trees.clear();
    bool header = false;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        if (end == std::string_view::npos) {
            return false;  // every line ends, the last one too
        }
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (!header) {
            if (line != kHeader) {
                return false;
            }
            header = true;
            continue;
        }
        const std::vector<std::string_view> words = Words(line);
        // The end line counts only after at least one tree and with nothing behind it.
        if (words[0] == kEnd && words.size() == 1) {
            return !trees.empty() && text.empty();
        }
        if (words[0] == "tree" && words.size() == 6) {
            SavedTree tree;
            if (!ReadRoot(words[1], tree.root) || !ReadScope(words[2], tree.scope) ||
                !ReadName(words[3], tree.key) || !ReadFlag(words[4], tree.existed) ||
                !ReadNumber(words[5], tree.missingAbove)) {
                return false;
            }
            trees.push_back(std::move(tree));
        } else if (words[0] == "key" && words.size() == 2 && !trees.empty()) {
            SavedKey key;
            if (!ReadName(words[1], key.path)) {
                return false;
            }
            trees.back().keys.push_back(std::move(key));
        } else if (words[0] == "value" && words.size() == 4 && !trees.empty() && !trees.back().keys.empty()) {
            SavedValue value;
            if (!ReadName(words[1], value.name) || !ReadNumber(words[2], value.type) ||
                !ReadHex(words[3], value.data)) {
                return false;
            }
            trees.back().keys.back().values.push_back(std::move(value));
        } else {
            return false;
        }
    }
    // The text ran out at a line's end without the end line: a file cut between two lines.
    return false;
}

bool ParseSavedTree(std::string_view text, SavedTree& tree)
{
    std::vector<SavedTree> trees;
    // Exactly one tree is wanted; otherwise the caller gets a default tree, not a half-read one.
    if (!ParseSavedTrees(text, trees) || trees.size() != 1) {
        tree = {};
        return false;
    }
    tree = std::move(trees[0]);
    return true;
}

bool SameContent(const SavedTree& a, const SavedTree& b)
{
    // missingAbove is left out on purpose of this comparison, unlike in SavedTree's own ==. The
    // plain fields go first, so the sorted copies are made only when those agree.
    return a.key == b.key && a.root == b.root && a.scope == b.scope && a.existed == b.existed &&
           Sorted(a).keys == Sorted(b).keys;
}

}  // namespace kit
