// Unregistering when a key of the profile cannot be removed, end to end: the
// program names the key that stayed instead of confirming, and its exit code
// says it failed, also when it was started embedded and shows nothing.
#include <gtest/gtest.h>
#include <windows.h>
// Needs windows.h first.
#include <aclapi.h>

#include <optional>
#include <string>
#include <vector>

#include "dialog_helpers.h"
#include "support/registry.h"

namespace e2e {
namespace {

// Gives everyone exactly these rights on the key; its owner may still
// change them again.
bool GrantEveryone(const std::string& path, DWORD rights)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, WRITE_DAC, &key) != ERROR_SUCCESS) {
        return false;
    }
    EXPLICIT_ACCESS_A access{};
    access.grfAccessPermissions = rights;
    access.grfAccessMode = SET_ACCESS;
    access.grfInheritance = NO_INHERITANCE;
    access.Trustee.TrusteeForm = TRUSTEE_IS_NAME;
    access.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
    access.Trustee.ptstrName = const_cast<char*>("EVERYONE");
    PACL acl = nullptr;
    SECURITY_DESCRIPTOR sd;
    const bool ok = SetEntriesInAclA(1, &access, nullptr, &acl) == ERROR_SUCCESS &&
                    InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION) &&
                    SetSecurityDescriptorDacl(&sd, TRUE, acl, FALSE) &&
                    RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, &sd) == ERROR_SUCCESS;
    if (acl) {
        LocalFree(acl);
    }
    RegCloseKey(key);
    return ok;
}

// A key with fewer rights for as long as the object lives; all rights come
// back whatever happens, so the profile can be removed afterwards.
class RestrictedKey {
public:
    RestrictedKey(std::string path, DWORD rights)
        : m_path(std::move(path)), m_made(GrantEveryone(m_path, rights))
    {
    }
    ~RestrictedKey() { Lift(); }
    RestrictedKey(const RestrictedKey&) = delete;
    RestrictedKey& operator=(const RestrictedKey&) = delete;
    bool Made() const { return m_made; }
    void Lift()
    {
        if (m_made) {
            m_made = !GrantEveryone(m_path, KEY_ALL_ACCESS);
        }
    }

private:
    std::string m_path;
    bool m_made;
};

// A key that cannot be read, with a key below it: the walk cannot reach
// what is below, and the registry deletes no key that still has subkeys.
// (Wine deletes a key whatever its access list says, so an access list that
// only denies deletion would show nothing here.)
TEST(Unregister, AKeyThatCannotBeRemovedIsNamedAndTheExitCodeSaysSo)
{
    const std::string user = "HKEY_CURRENT_USER\\";
    const std::string other = std::string(reg::kVendorKey) + "\\Other";
    constexpr DWORD kNoReading = READ_CONTROL | WRITE_DAC;
    const struct {
        const char* name;
        std::string unreadable;
        std::string below;  // a key below it
        std::vector<std::string> args;
        std::string named;  // the key the message names; empty: no message
    } cases[] = {
        {"a section",
         reg::kLayoutKey,
         std::string(reg::kLayoutKey) + "\\Extra",
         {"/Unregister"},
         user + reg::kLayoutKey},
        // Not to be taken for a key that is not there.
        {"the program's key", reg::kProfileKey, reg::kLayoutKey, {"/Unregister"}, user + reg::kProfileKey},
        {"the vendor's key, with another program's settings",
         reg::kVendorKey,
         other,
         {"-UNREGSERVER"},
         user + reg::kVendorKey},
        {"embedded: no message",
         reg::kLayoutKey,
         std::string(reg::kLayoutKey) + "\\Extra",
         {"/unregister", "-Embedding"},
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reg::CleanProfile profile;
        reg::WriteDword(reg::kLayoutKey, reg::WidthName(0), 120);
        reg::WriteDword(c.below, "kept", 1);
        RestrictedKey restricted(c.unreadable, kNoReading);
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
        EXPECT_EQ(reg::ReadDword(c.below, "kept"), std::optional<DWORD>(1));
    }
}

}  // namespace
}  // namespace e2e
