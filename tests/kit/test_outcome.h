// The kit's list of tests and what one test program's run says about it:
// platform-free, so it is tested natively.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kit {

enum class Verdict { Passed, Failed, Skipped };

struct Outcome {
    Verdict verdict{Verdict::Failed};
    // Why it failed or was skipped; for a pass, what of it was skipped.
    std::string detail;
    // Its cases that were skipped, whatever its verdict.
    int skippedCases{0};
};

// The closing count of a run: tests that passed (some of their cases may
// have been skipped) and tests that failed, and every case that was
// skipped, so that a run that skipped anything never says "0 skipped".
struct Totals {
    int passed{0};
    int failed{0};
    int skipped{0};
    void Add(const Outcome& outcome);
    // "N passed, N failed, N skipped".
    std::string Line() const;
};

// Judges a GoogleTest program by its output and exit code. It passed only
// when it got to GoogleTest's summary without a failure and exited with 0:
// a process that dies midway may still exit with 0.
Outcome JudgeRun(std::string_view output, unsigned long exitCode);

struct ListedTest {
    std::string name;
    int timeoutSeconds{0};
    std::vector<std::pair<std::string, std::string>> environment;
    std::string program;
    std::vector<std::string> arguments;
};

// Reads the kit's list: one test a line, "NAME SECONDS [VAR=VALUE]... PROGRAM
// [ARGUMENT]...", blank lines and lines starting with # ignored. "{bin}" in
// a value or an argument is replaced by binDir. False, with the line named in error, on a line it
// cannot read.
bool ParseTestList(std::string_view text, const std::string& binDir, std::vector<ListedTest>& tests,
                   std::string& error);

// Whether a name from the command line picks the test: its whole name or
// the name without its group ("handles_test" for "wine.handles_test"), and
// whatever follows either after a dot ("wine" picks every Win32 test,
// "list_view_ext_test" both of its path variants).
bool NamePicks(std::string_view asked, std::string_view testName);

}  // namespace kit
