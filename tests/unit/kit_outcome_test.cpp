// The kit runner's reading of GoogleTest's output and of its list of tests.
#include "tests/kit/test_outcome.h"

#include <gtest/gtest.h>

#include <string>

namespace kit {
namespace {

// GoogleTest's own output, as a program of this tree prints it.
constexpr const char kPassedAndSkipped[] =
    "[ RUN      ] Print.ToPdf\r\n"
    "print_test.cpp:40: Skipped\r\n"
    "no PDF printer on this machine\r\n"
    "[  SKIPPED ] Print.ToPdf (0 ms)\r\n"
    "[==========] 3 tests from 1 test suite ran. (5 ms total)\r\n"
    "[  PASSED  ] 2 tests.\r\n"
    "[  SKIPPED ] 1 test, listed below:\r\n"
    "[  SKIPPED ] Print.ToPdf\r\n";

// Has the same "0 tests" summary as a program that ran nothing; only the skipped lines tell the
// two apart.
constexpr const char kAllSkipped[] =
    "print_test.cpp:40: Skipped\n"
    "no PDF printer on this machine\n"
    "[  SKIPPED ] Print.ToPdf (0 ms)\n"
    "[  PASSED  ] 0 tests.\n"
    "[  SKIPPED ] 1 test, listed below:\n"
    "[  SKIPPED ] Print.ToPdf\n";

// Two tests skipped for one reason and one for another.
constexpr const char kSkippedForReasons[] =
    "harness_test.cpp:542: Skipped\n"
    "runs only as the probe\n"
    "harness_test.cpp:552: Skipped\n"
    "runs only as the probe\n"
    "harness_test.cpp:629: Skipped\n"
    "no drive reaches the Linux file system\n"
    "[  PASSED  ] 40 tests.\n"
    "[  SKIPPED ] 3 tests, listed below:\n";

// Each failed test is named twice, first with its time and again below the summary, but must
// appear once in the detail. The PASSED line is there despite the failures, so that line alone
// cannot mean success.
constexpr const char kFailed[] =
    "[  FAILED  ] List.Fills (10 ms)\n"
    "[  FAILED  ] List.Sorts (3 ms)\n"
    "[  PASSED  ] 4 tests.\n"
    "[  FAILED  ] 2 tests, listed below:\n"
    "[  FAILED  ] List.Fills\n"
    "[  FAILED  ] List.Sorts\n"
    "\n 2 FAILED TESTS\n";

// List.Sorts starts but never ends, and no summary follows.
constexpr const char kDiedMidway[] =
    "[ RUN      ] List.Fills\n"
    "[       OK ] List.Fills (10 ms)\n"
    "[ RUN      ] List.Sorts\n";

// Neither sign is enough alone: a good summary with exit code 3 fails, and so does exit code 0
// without a summary.
TEST(KitOutcome, JudgesByTheSummaryAndTheExitCode)
{
    struct Case {
        const char* name;
        std::string output;
        unsigned long exitCode;
        Verdict verdict;
        std::string detail;
        int skippedCases{0};
    };
    // A reason is the line below "Skipped", without its carriage return. Equal reasons are merged
    // but still counted: three skips for two reasons give "3 skipped" and two texts. A failure's
    // detail names the failed tests only, while its skips still reach skippedCases. The exit code
    // 3221225477 exceeds a signed 32-bit integer and must be printed unsigned. The summary tag
    // counts only at the start of a line.
    const Case cases[] = {
        {"all passed", "[  PASSED  ] 5 tests.\n", 0, Verdict::Passed, ""},
        {"one passed", "[  PASSED  ] 1 test.\n", 0, Verdict::Passed, ""},
        {"passed with skips", kPassedAndSkipped, 0, Verdict::Passed,
         "1 skipped: no PDF printer on this machine", 1},
        {"all skipped", kAllSkipped, 0, Verdict::Skipped, "no PDF printer on this machine", 1},
        {"each reason once", kSkippedForReasons, 0, Verdict::Passed,
         "3 skipped: runs only as the probe; no drive reaches the Linux file system", 3},
        {"failed beside skips", std::string(kFailed) + "[  SKIPPED ] 2 tests, listed below:\n", 1,
         Verdict::Failed, "List.Fills, List.Sorts", 2},
        {"failed, named after the summary only", kFailed, 1, Verdict::Failed, "List.Fills, List.Sorts"},
        {"failed summary even with exit code 0", kFailed, 0, Verdict::Failed, "List.Fills, List.Sorts"},
        {"died midway with exit code 0", kDiedMidway, 0, Verdict::Failed,
         "ended before GoogleTest's summary, exit code 0"},
        {"no output at all", "", 3221225477UL, Verdict::Failed,
         "ended before GoogleTest's summary, exit code 3221225477"},
        {"summary, then died", "[  PASSED  ] 5 tests.\n", 3, Verdict::Failed,
         "exit code 3 after GoogleTest's summary"},
        {"ran nothing", "[  PASSED  ] 0 tests.\n", 0, Verdict::Failed, "ran no tests"},
        {"the tag inside a message is no summary", "expected \"[  PASSED  ] 5 tests.\" in the log\n", 0,
         Verdict::Failed, "ended before GoogleTest's summary, exit code 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = JudgeRun(c.output, c.exitCode);
        EXPECT_EQ(outcome.verdict, c.verdict);
        EXPECT_EQ(outcome.detail, c.detail);
        EXPECT_EQ(outcome.skippedCases, c.skippedCases);
    }
}

// Tests count by their verdict and skips by the case: a run whose every
// test passed with some cases skipped, or was skipped whole, says so.
TEST(KitOutcome, TheClosingLineCountsEverySkippedCase)
{
    // One program with six skipped cases, which tells counting by case (6) from counting by
    // program (1).
    constexpr char kSixSkipped[] =
        "[  PASSED  ] 0 tests.\n"
        "[  SKIPPED ] 6 tests, listed below:\n";
    // In the second case the skips add up to 0 + 1 + 3 = 4 although all three programs passed. A
    // program skipped whole counts as neither passed nor failed, so only its cases show in the
    // line. A default Outcome is a failure, so a run that was never judged cannot pass.
    const struct {
        const char* name;
        std::vector<Outcome> outcomes;
        const char* line;
    } cases[] = {
        {"nothing run", {}, "0 passed, 0 failed, 0 skipped"},
        {"passed, some cases skipped",
         {JudgeRun("[  PASSED  ] 3 tests.\n", 0), JudgeRun(kPassedAndSkipped, 0),
          JudgeRun(kSkippedForReasons, 0)},
         "3 passed, 0 failed, 4 skipped"},
        {"every case of one skipped",
         {JudgeRun(kSixSkipped, 0), JudgeRun(kFailed, 1)},
         "0 passed, 1 failed, 6 skipped"},
        {"ended without a summary", {Outcome{}}, "0 passed, 1 failed, 0 skipped"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Totals totals;
        for (const Outcome& outcome : c.outcomes) {
            totals.Add(outcome);
        }
        EXPECT_EQ(totals.Line(), c.line);
    }
}

// Mixes tabs, double spaces and CRLF line ends on purpose. A carriage return left on a line would
// turn the blank line into a test and stick to the last argument.
TEST(KitOutcome, ReadsTheListAndPlacesTheBinFolder)
{
    std::vector<ListedTest> tests;
    std::string error;
    ASSERT_TRUE(ParseTestList(
        "# name seconds environment program arguments\r\n"
        "\r\n"
        "wine.handles_test 180 handles_test.exe\r\n"
        "e2e.frame_test\t300  HOLTSCAN_EXE={bin}\\checked\\Holtscan.exe HOLTSCAN_PLATFORM_PATH=windows "
        "frame_test.exe --gtest_filter=A=B {bin}\\x\r\n",
        "C:\\kit\\bin", tests, error))
        << error;
    // The checks below index into tests, so a wrong count has to stop the test here.
    ASSERT_EQ(tests.size(), 2u);
    EXPECT_EQ(tests[0].name, "wine.handles_test");
    EXPECT_EQ(tests[0].timeoutSeconds, 180);
    EXPECT_EQ(tests[0].program, "handles_test.exe");
    EXPECT_TRUE(tests[0].environment.empty());
    EXPECT_TRUE(tests[0].arguments.empty());
    EXPECT_EQ(tests[1].timeoutSeconds, 300);
    ASSERT_EQ(tests[1].environment.size(), 2u);
    EXPECT_EQ(tests[1].environment[0].first, "HOLTSCAN_EXE");
    // Only "{bin}" is replaced; the rest of the value, backslashes included, stays as written.
    EXPECT_EQ(tests[1].environment[0].second, "C:\\kit\\bin\\checked\\Holtscan.exe");
    EXPECT_EQ(tests[1].environment[1].second, "windows");
    EXPECT_EQ(tests[1].program, "frame_test.exe");
    // "--gtest_filter=A=B" contains an equals sign but follows the program, so it is an argument
    // and not a variable.
    EXPECT_EQ(tests[1].arguments, (std::vector<std::string>{"--gtest_filter=A=B", "C:\\kit\\bin\\x"}));
}

// Lines are counted from 1, and the first case has a good line before the bad one to prove that
// the number moves on.
TEST(KitOutcome, NamesTheLineItCannotRead)
{
    // "VAR=x" fills the place of the program but reads as a variable, which leaves none to run. A
    // time-out of 0 is refused like a word. "=x" has no variable name and is reported as such
    // instead of being taken for the program.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"a 10 a.exe\nb 10\n", "line 2: expected NAME SECONDS PROGRAM"},
        {"a 10 VAR=x\n", "line 1: no program"},
        {"a ten a.exe\n", "line 1: the time-out \"ten\" is not a number of seconds"},
        {"a 0 a.exe\n", "line 1: the time-out \"0\" is not a number of seconds"},
        {"a 10 =x a.exe\n", "line 1: expected VAR=VALUE, not \"=x\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<ListedTest> tests;
        std::string error;
        EXPECT_FALSE(ParseTestList(c.text, "bin", tests, error));
        EXPECT_EQ(error, c.error);
    }
}

// A match must begin at the start of the name or after its group, and end at a dot or at the end
// of the name.
TEST(KitOutcome, PicksByWholeNameShortNameAndWhatFollowsADot)
{
    // "list_view" stops before an underscore and "test" begins after one, so neither picks
    // anything. The variants ".wine" and ".windows" share their first letters but must not pick
    // each other. An empty name picks nothing, rather than every test.
    const struct {
        const char* asked;
        const char* test;
        bool picks;
    } cases[] = {
        {"wine.list_view_ext_test", "wine.list_view_ext_test", true},
        {"list_view_ext_test", "wine.list_view_ext_test", true},
        {"list_view_ext_test", "wine.list_view_ext_test.windows", true},
        {"wine.list_view_ext_test.wine", "wine.list_view_ext_test.wine", true},
        {"wine.list_view_ext_test.wine", "wine.list_view_ext_test.windows", false},
        {"list_view", "wine.list_view_ext_test", false},
        {"wine", "wine.list_view_ext_test", true},
        {"e2e", "wine.list_view_ext_test", false},
        {"test", "e2e.frame_test", false},
        {"", "e2e.frame_test", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.asked) + " / " + c.test);
        EXPECT_EQ(NamePicks(c.asked, c.test), c.picks);
    }
}

}  // namespace
}  // namespace kit
