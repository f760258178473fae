// Unregistering end to end: keys whose names the ANSI code page cannot hold
// go with the tree; the vendor's key goes only when nothing else is under
// it; and when a key of the profile cannot be removed, the program names
// the key that stayed instead of confirming, and its exit code says it
// failed, also when it was started embedded and shows nothing.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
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
    const std::string settings = std::string(reg::kProfileKey) + "\\Settings";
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
        reg::WriteDword(settings, "PreviewPages", 2);  // a section beside it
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
        EXPECT_EQ(reg::KeyExists(settings), c.unreadable == reg::kProfileKey)
            << "a key that stayed kept the walk from its siblings";
        restricted.Lift();
        EXPECT_TRUE(Kept(c.root, c.below)) << "a key below one that stayed is gone";
        if (c.root == HKEY_CLASSES_ROOT) {
            linktest::DeleteKeyTree(HKEY_CLASSES_ROOT, fileType);
        }
    }
}

// Names made of characters the ANSI code page has no byte for come back
// from the ANSI calls as '?'s, which open no key.
TEST(Unregister, KeysWhoseNamesTheCodePageCannotHoldAreRemoved)
{
    const std::wstring cjk = L"\u8a2d\u5b9a";  // two CJK characters
    BOOL lossy = FALSE;
    char narrow[16];
    WideCharToMultiByte(CP_ACP, 0, cjk.c_str(), -1, narrow, sizeof narrow, nullptr, &lossy);
    ASSERT_TRUE(lossy) << "this code page holds the name: the test would show nothing";
    const std::wstring profileKey = reg::Wide(reg::kProfileKey);
    const struct {
        const char* name;
        std::vector<std::wstring> keys;  // below the program's key
    } cases[] = {
        {"below Settings", {L"Settings\\" + cjk}},
        {"with keys below it, beside a key the code page holds",
         {L"Settings\\" + cjk + L"\\" + cjk + L"\\deeper", L"Settings\\plain", L"mixed \u4e2d name"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reg::CleanProfile profile;
        reg::WriteDword(reg::kLayoutKey, reg::WidthName(0), 120);
        for (const std::wstring& key : c.keys) {
            ASSERT_TRUE(reg::CreateKeyW(profileKey + L"\\" + key));
        }
        const WindowlessRun run = RunToEnd({"/Unregister"});
        ASSERT_TRUE(run.exitCode.has_value()) << "the program did not end";
        EXPECT_EQ(*run.exitCode, 0u);
        ASSERT_EQ(run.messages.size(), 1u);
        EXPECT_NE(run.messages[0].find("have been removed"), std::string::npos) << run.messages[0];
        EXPECT_FALSE(reg::KeyExistsW(profileKey)) << "the program's tree stayed";
        EXPECT_FALSE(reg::KeyExists(reg::kVendorKey)) << "nothing else was under the vendor's key";
    }
}

// Another program of the vendor keeps its settings in the vendor's key itself or in a
// key below it: the vendor's key stays with them, and Holtscan's own key goes.
TEST(Unregister, TheVendorsKeyStaysWhileAnotherProgramKeepsAnythingInIt)
{
    const struct {
        const char* name;
        std::string kept;  // the key that holds the other program's value
    } cases[] = {
        {"a value in the vendor's key", reg::kVendorKey},
        {"a key below the vendor's key", std::string(reg::kVendorKey) + "\\Other"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reg::CleanProfile profile;
        reg::WriteDword(reg::kLayoutKey, reg::WidthName(0), 120);
        ASSERT_TRUE(WriteKept(HKEY_CURRENT_USER, c.kept));
        const WindowlessRun run = RunToEnd({"/Unregister"});
        ASSERT_TRUE(run.exitCode.has_value()) << "the program did not end";
        EXPECT_EQ(*run.exitCode, 0u);
        ASSERT_EQ(run.messages.size(), 1u);
        EXPECT_NE(run.messages[0].find("have been removed"), std::string::npos) << run.messages[0];
        EXPECT_FALSE(reg::KeyExists(reg::kProfileKey));
        EXPECT_TRUE(Kept(HKEY_CURRENT_USER, c.kept)) << "another program's settings are gone";
    }
}

// Another program of the vendor makes its key the moment Holtscan's own key
// has gone, as a program starting at that time might, between Holtscan's
// look at the vendor's key and what it does with it.
TEST(Unregister, AKeyAnotherProgramMakesMeanwhileIsNotRemoved)
{
    const std::string other = std::string(reg::kVendorKey) + "\\Other";
    constexpr int kRuns = 20;
    int lost = 0;
    for (int i = 0; i < kRuns; ++i) {
        reg::CleanProfile profile;
        reg::WriteDword(reg::kLayoutKey, reg::WidthName(0), 120);
        HKEY vendor = nullptr;
        ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, reg::kVendorKey.c_str(), 0, KEY_NOTIFY, &vendor),
                  ERROR_SUCCESS);
        HANDLE changed = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        ASSERT_EQ(RegNotifyChangeKeyValue(vendor, FALSE, REG_NOTIFY_CHANGE_NAME, changed, TRUE),
                  ERROR_SUCCESS);
        std::thread otherProgram([&] {
            if (WaitForSingleObject(changed, static_cast<DWORD>(kDefaultTimeout.count())) == WAIT_OBJECT_0) {
                HKEY key = nullptr;
                if (RegCreateKeyExA(HKEY_CURRENT_USER, other.c_str(), 0, nullptr, 0, KEY_READ, nullptr, &key,
                                    nullptr) == ERROR_SUCCESS) {
                    RegCloseKey(key);
                }
            }
        });
        const WindowlessRun run = RunToEnd({"/Unregister", "/Embedding"});
        otherProgram.join();
        RegCloseKey(vendor);
        CloseHandle(changed);
        ASSERT_TRUE(run.exitCode.has_value()) << "the program did not end";
        EXPECT_FALSE(reg::KeyExists(reg::kProfileKey));
        lost += reg::KeyExists(other) ? 0 : 1;
    }
    EXPECT_EQ(lost, 0) << "runs in which another program's key was removed, of " << kRuns;
}

}  // namespace
}  // namespace e2e
