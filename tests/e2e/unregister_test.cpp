// Unregistering when a key of the profile cannot be removed, end to end: the
// program names the key that stayed instead of confirming, and its exit code
// says it failed, also when it was started embedded and shows nothing.
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "dialog_helpers.h"
#include "fixtures/link_handlers.h"
#include "support/registry.h"

namespace e2e {
namespace {

bool WriteKept(HKEY root, const std::string& path)
{
    HKEY key = nullptr;
    if (RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS) {
        return false;
    }
    const DWORD one = 1;
    const LONG r = RegSetValueExA(key, "kept", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one);
    RegCloseKey(key);
    return r == ERROR_SUCCESS;
}

bool Kept(HKEY root, const std::string& path)
{
    DWORD value = 0;
    DWORD size = sizeof value;
    return RegGetValueA(root, path.c_str(), "kept", RRF_RT_REG_DWORD, nullptr, &value, &size) ==
               ERROR_SUCCESS &&
           value == 1;
}

// A key that cannot be read, with a key below it: the walk cannot reach
// what is below, and the registry deletes no key that still has subkeys.
// (Wine deletes a key whatever its access list says, so an access list that
// only denies deletion would show nothing here.)
TEST(Unregister, AKeyThatCannotBeRemovedIsNamedAndTheExitCodeSaysSo)
{
    const std::string fileType = "Holtscan.Document";
    const std::string extra = std::string(reg::kLayoutKey) + "\\Extra";
    constexpr DWORD kNoReading = READ_CONTROL | WRITE_DAC;
    const struct {
        const char* name;
        HKEY root;
        std::string unreadable;
        std::string below;  // a key below it
        std::vector<std::string> args;
        std::string named;  // the key the message names; empty: no message
    } cases[] = {
        {"a section",
         HKEY_CURRENT_USER,
         reg::kLayoutKey,
         extra,
         {"/Unregister"},
         std::string("HKEY_CURRENT_USER\\") + reg::kLayoutKey},
        // Not to be taken for a key that is not there.
        {"the program's key",
         HKEY_CURRENT_USER,
         reg::kProfileKey,
         reg::kLayoutKey,
         {"/Unregister"},
         std::string("HKEY_CURRENT_USER\\") + reg::kProfileKey},
        {"the vendor's key, with another program's settings",
         HKEY_CURRENT_USER,
         reg::kVendorKey,
         std::string(reg::kVendorKey) + "\\Other",
         {"-UNREGSERVER"},
         std::string("HKEY_CURRENT_USER\\") + reg::kVendorKey},
        {"the shell's file type",
         HKEY_CLASSES_ROOT,
         fileType,
         fileType + "\\shell",
         {"/Unregister"},
         "HKEY_CLASSES_ROOT\\" + fileType},
        {"embedded: no message",
         HKEY_CURRENT_USER,
         reg::kLayoutKey,
         extra,
         {"/unregister", "-Embedding"},
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reg::CleanProfile profile;
        reg::WriteDword(reg::kLayoutKey, reg::WidthName(0), 120);
        ASSERT_TRUE(WriteKept(c.root, c.below));
        reg::RestrictedKey restricted(c.root, c.unreadable, kNoReading);
        ASSERT_TRUE(restricted.Made());

        const WindowlessRun run = RunToEnd(c.args);
        EXPECT_FALSE(run.frameShown);
        ASSERT_TRUE(run.exitCode.has_value()) << "the program did not end";
        EXPECT_NE(*run.exitCode, 0u);
        if (c.named.empty()) {
            EXPECT_TRUE(run.messages.empty()) << run.messages[0];
        } else {
            ASSERT_EQ(run.messages.size(), 1u);
            const std::string& text = run.messages[0];
            EXPECT_EQ(text.find("have been removed"), std::string::npos) << text;
            EXPECT_NE(text.find("could not all be removed"), std::string::npos) << text;
            EXPECT_NE(text.find("\n\n" + c.named + "\n"), std::string::npos) << text;
        }
        restricted.Lift();
        EXPECT_TRUE(Kept(c.root, c.below)) << "a key below one that stayed is gone";
        if (c.root == HKEY_CLASSES_ROOT) {
            linktest::DeleteKeyTree(HKEY_CLASSES_ROOT, fileType);
        }
    }
}

}  // namespace
}  // namespace e2e
