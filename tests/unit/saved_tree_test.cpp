// The files the test kit keeps a person's Holtscan settings and web-link
// handlers in.
#include "tests/kit/saved_tree.h"

#include <gtest/gtest.h>

#include <string>

namespace kit {
namespace {

// The sample gathers what a text format could lose: the unnamed key and unnamed value, names
// outside ASCII with one that needs a surrogate pair, a value without data, a key without values,
// the largest 32-bit type, and data holding 0x00 and the line-end bytes. Root and scope are left
// at their defaults.
SavedTree Sample()
{
    SavedTree tree;
    tree.key = u"Software\\Kelderwick\\Holtscan";
    tree.existed = true;
    tree.keys = {
        {u"", {{u"", 1, {'x', 0, 0, 0}}}},
        {u"ListViewExt", {{u"0_width", 4, {0x7B, 0, 0, 0}}, {u"blob", 3, {0x00, 0xFF, 0x0A, 0x0D}}}},
        {u"\u0416\u4E2D \U0001F600", {{u"caf\u00E9", 7, {}}, {u"big type", 0xFFFFFFFFu, {1}}}},
        {u"Empty", {}},
    };
    return tree;
}

// Handlers: a class's default value alone, one with none, and a command
// whose keys were not there, three of them.
std::vector<SavedTree> Handlers()
{
    return {
        {u".htm",
         true,
         0,
         {{u"", {{u"", 1, {'h', 0, 0, 0}}}}},
         SavedRoot::ClassesRoot,
         SavedScope::DefaultValue},
        {u"http\\shell\\open\\command",
         true,
         0,
         {{u"", {}}},
         SavedRoot::ClassesRoot,
         SavedScope::DefaultValue},
        {u"https\\shell\\open\\command", false, 3, {}, SavedRoot::ClassesRoot, SavedScope::DefaultValue},
    };
}

// Formatting and then parsing must give back an equal tree. A key that did not exist has to
// survive as well, with its count of missing keys and an empty key list.
TEST(SavedTree, ComesBackWithEveryNameTypeAndByte)
{
    const SavedTree absent{u"Software\\Kelderwick\\Holtscan", false, 1, {}};
    for (const SavedTree& tree : {Sample(), absent}) {
        SavedTree read;
        ASSERT_TRUE(ParseSavedTree(FormatSavedTree(tree), read));
        EXPECT_EQ(read, tree);
    }
    std::vector<SavedTree> read;
    ASSERT_TRUE(ParseSavedTrees(FormatSavedTrees(Handlers()), read));
    EXPECT_EQ(read, Handlers());
    // The reader for a single tree must refuse a text with several, not quietly take the first.
    SavedTree one;
    EXPECT_FALSE(ParseSavedTree(FormatSavedTrees(Handlers()), one)) << "three keys where one is asked for";
}

// Most cases keep the good beginning of a formatted sample and spoil one thing after it, so the
// refusal comes from that one thing. Losing even the final line feed makes the file incomplete.
TEST(SavedTree, RefusesAFileThatIsNotWhole)
{
    const std::string whole = FormatSavedTree(Sample());
    // Runs from the first value line to the end of the text, so it brings the later keys and the
    // end line along.
    const std::string valueLine = whole.substr(whole.find("value "));
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"cut before its end", whole.substr(0, whole.rfind("end"))},
        {"cut inside its last line", whole.substr(0, whole.size() - 1)},
        {"cut inside a value", whole.substr(0, whole.find("value ") + 12)},
        {"something after the end", whole + "key \"\"\r\n"},
        {"another header", "Holtscan settings, version 2\r\n" + whole.substr(whole.find('\n') + 1)},
        {"an odd digit", whole.substr(0, whole.find("value ")) + "value \"6\" 1 00\r\nend\r\n"},
        {"a type that is no number", whole.substr(0, whole.find("value ")) + "value \"\" four 00\r\nend\r\n"},
        {"a value before any key", whole.substr(0, whole.find("key ")) + valueLine},
        {"an empty line", whole.substr(0, whole.find("key ")) + "\r\n" + whole.substr(whole.find("key "))},
        {"no key at all", whole.substr(0, whole.find("tree ")) + "end\r\n"},
        {"an unknown root",
         whole.substr(0, whole.find("tree ")) + "tree local-machine tree \"\" yes 0\r\nend\r\n"},
        {"an unknown scope",
         whole.substr(0, whole.find("tree ")) + "tree current-user some \"\" yes 0\r\nend\r\n"},
        {"a count of missing keys that is no number",
         whole.substr(0, whole.find("tree ")) + "tree current-user tree \"\" yes -1\r\nend\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts empty for each case, so nothing is carried over from the one before.
        SavedTree read;
        EXPECT_FALSE(ParseSavedTree(c.text, read));
    }
}

// Order of keys, and of values within a key, must not matter, while data, types, the set of keys
// and the root must. Each change below starts from a fresh sample, so only one difference is
// tested at a time.
TEST(SavedTree, ReadsTheSameInAnyOrderTheRegistryListsIt)
{
    SavedTree reordered = Sample();
    std::swap(reordered.keys[0], reordered.keys[2]);
    std::swap(reordered.keys[1].values[0], reordered.keys[1].values[1]);
    EXPECT_TRUE(SameContent(reordered, Sample()));
    SavedTree changed = Sample();
    // Flips the lowest bit of the last byte of blob, 0x0D to 0x0C; name, type and length stay the
    // same.
    changed.keys[1].values[1].data.back() ^= 1;
    EXPECT_FALSE(SameContent(changed, Sample()));
    changed = Sample();
    // Only the type changes, from 4 to 11, with the same four bytes of data.
    changed.keys[1].values[0].type = 11;
    EXPECT_FALSE(SameContent(changed, Sample()));
    changed = Sample();
    // Takes away the key named Empty. It holds no values, yet its absence has to count as a
    // difference.
    changed.keys.pop_back();
    EXPECT_FALSE(SameContent(changed, Sample()));
    changed = Sample();
    changed.root = SavedRoot::ClassesRoot;
    EXPECT_FALSE(SameContent(changed, Sample()));
}

}  // namespace
}  // namespace kit
