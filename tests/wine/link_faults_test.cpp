// The link opener with targets and registered commands at and past the
// sizes its buffers were once made for, against Wine's real shell, registry
// and launcher, with the command recorder registered for ".htm". A target
// of 2,000 characters used to take the whole process down inside Wine's
// shell; only there is a long target kept from the shell.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "about/link_opener.h"
#include "link_fixture.h"
#include "support/session.h"

namespace {

using linktest::kUnhandledTarget;
using linktest::RecorderPath;

// Started with this switch, a shell host ("windows" or "wine") and a target,
// this program opens the target as the opener does with that shell and ends
// with the result before any test runs: a shell that is given a long target
// may end the process, and must not end the test run with it.
constexpr char kChildSwitch[] = "--open-target-with-shell=";

[[maybe_unused]] const bool kRunsAsChild = [] {
    if (__argc != 3 || std::strncmp(__argv[1], kChildSwitch, std::strlen(kChildSwitch)) != 0)
        return false;
    const std::string host = __argv[1] + std::strlen(kChildSwitch);
    ::ExitProcess(static_cast<UINT>(
        OpenTarget(__argv[2], SW_SHOWNORMAL, host == "wine" ? ShellHost::Wine : ShellHost::Windows)));
}();

// The child's exit code: OpenTarget's result, or what ended it; nothing when
// it did not end.
std::optional<DWORD> OpenTargetInChild(const std::string& host, const std::string& target)
{
    char self[MAX_PATH] = "";
    ::GetModuleFileNameA(nullptr, self, MAX_PATH);
    e2e::Process child;
    if (!child.Start(self, {kChildSwitch + host, target}))
        return std::nullopt;
    return child.WaitForExit(std::chrono::seconds(60));
}

// ".htm" points at the test's class from the start, which has no open
// command until a test registers one.
class LinkFaults : public linktest::LinkTest {
protected:
    LinkFaults() : LinkTest("HoltscanTest.LinkFaults") {}
    void SetUp() override
    {
        LinkTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(linktest::SetDefaultValue(HKEY_CLASSES_ROOT, ".htm", m_class));
    }
};

// "<recorder>" --pad=xxx... "%1", exactly `length` characters.
std::string PaddedCommand(size_t length, const std::string& placeholder)
{
    const std::string head = std::string("\"") + RecorderPath() + "\" --pad=";
    return head + std::string(length - head.size() - placeholder.size(), 'x') + placeholder;
}

TEST_F(LinkFaults, LongTargetsReachALongCommandWhole)
{
    const std::string target =
        std::string(kUnhandledTarget) + "/" + std::string(2000 - 1 - std::strlen(kUnhandledTarget), 't');
    ASSERT_EQ(target.size(), 2000u);
    const std::string quoted = PaddedCommand(259, " \"%1\"");
    const std::string bare = PaddedCommand(259, "");
    ASSERT_EQ(quoted.size(), 259u);
    const struct {
        const char* name;
        std::string command;
        std::string launched;
    } cases[] = {
        // Cut at the quoted placeholder: the blank before it stays.
        {"259-character command with a placeholder", quoted,
         quoted.substr(0, quoted.size() - 4) + " " + target},
        {"259-character command without one", bare, bare + " " + target},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ::DeleteFileA(m_log.c_str());
        RegisterOpenCommand(c.command);
        EXPECT_GT(OpenTarget(target.c_str(), SW_SHOWNORMAL), 32);
        const auto lines = Recorded();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_TRUE(lines[0] == c.launched)
            << "launched " << lines[0].size() << " characters, not " << c.launched.size();
    }
}

TEST_F(LinkFaults, OnlyWinesShellIsNotGivenALongTarget)
{
    EXPECT_EQ(CurrentShellHost(), e2e::UnderWine() ? ShellHost::Wine : ShellHost::Windows)
        << "ntdll exports wine_get_version under Wine only";

    // Too long for the opener to give Wine's shell, short enough for Wine's
    // shell to answer; no program takes it and ".htm" has no command.
    const std::string target = std::string(kUnhandledTarget) + "/" + std::string(940, 'w');
    const struct {
        const char* host;
        int result;
    } cases[] = {
        {"windows", SE_ERR_NOASSOC},  // the shell's own answer
        {"wine", SE_ERR_FNF},         // refused without asking
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        EXPECT_EQ(OpenTargetInChild(c.host, target), std::optional<DWORD>(c.result));
    }
}

TEST_F(LinkFaults, TargetsNoProgramTakesFailWithACode)
{
    // Wine's shell is not given a target this long (it overruns a buffer
    // on it); without a registered command its refusal is the result.
    // Windows' shell is asked, and answers that nothing takes it.
    const std::string target = std::string(kUnhandledTarget) + "/" + std::string(2000, 'n');
    EXPECT_EQ(OpenTarget(target.c_str(), SW_SHOWNORMAL), e2e::UnderWine() ? SE_ERR_FNF : SE_ERR_NOASSOC);
    EXPECT_TRUE(Recorded().empty());

    // A command line holds at most 32,767 characters; the launcher says no
    // rather than cut the target.
    const std::string huge = std::string(kUnhandledTarget) + "/" + std::string(40000, 'l');
    RegisterOpenCommand(PaddedCommand(259, " \"%1\""));
    const int result = OpenTarget(huge.c_str(), SW_SHOWNORMAL);
    EXPECT_GE(result, 0);
    EXPECT_LE(result, 32);
    EXPECT_TRUE(Recorded().empty());
}

}  // namespace
