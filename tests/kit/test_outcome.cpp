// Reading GoogleTest's output and the kit's list of tests.
#include "tests/kit/test_outcome.h"

#include <cstdlib>

namespace kit {

namespace {

// Judges test programs by their GoogleTest output and exit code, and reads the list that says
// which programs to run. JudgeRun makes one Outcome from a run, and Totals adds such outcomes up
// for a closing line. ParseTestList turns each line of the list into a ListedTest, and NamePicks
// tells whether a name asked for selects one of them. Lines and Words return views into the text
// they are given, so that text must outlive them.
constexpr std::string_view kPassedTag = "[  PASSED  ] ";
constexpr std::string_view kFailedTag = "[  FAILED  ] ";
constexpr std::string_view kSkippedTag = "[  SKIPPED ] ";

// A newline at the very end adds no empty line, so "a\nb\n" gives two. Empty lines in between are
// kept, which ParseTestList needs for its line numbers.
std::vector<std::string_view> Lines(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        while (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
    return lines;
}

// The count that opens a summary line such as "3 tests, listed below:".
int LeadingCount(std::string_view rest)
{
    // The result -1 means "not a summary line" and differs from a count of 0. "3 tests." gives 3
    // and "1 test." gives 1, while "Suite.Name (12 ms)" gives -1.
    int n = 0;
    size_t i = 0;
    for (; i < rest.size() && rest[i] >= '0' && rest[i] <= '9'; ++i) {
        n = n * 10 + (rest[i] - '0');
    }
    return i > 0 && rest.substr(i).starts_with(" test") ? n : -1;
}

// "Suite.Name (12 ms)" without its time.
std::string_view WithoutTime(std::string_view name)
{
    const size_t paren = name.find(" (");
    return paren == std::string_view::npos ? name : name.substr(0, paren);
}

// A run of spaces and tabs is one gap, so no word is empty and a blank line gives no words.
std::vector<std::string_view> Words(std::string_view line)
{
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) {
            ++i;
        }
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') {
            ++i;
        }
        if (i > start) {
            words.push_back(line.substr(start, i - start));
        }
    }
    return words;
}

std::string PlaceBin(std::string_view text, const std::string& binDir)
{
    std::string placed(text);
    for (size_t at = placed.find("{bin}"); at != std::string::npos; at = placed.find("{bin}", at)) {
        placed.replace(at, 5, binDir);
        // Goes on behind the inserted text. A directory that itself held "{bin}" would otherwise
        // be replaced again without end.
        at += binDir.size();
    }
    return placed;
}

// Whether the "; "-joined list already holds the reason.
bool ListsReason(std::string_view reasons, std::string_view reason)
{
    while (!reasons.empty()) {
        const size_t end = reasons.find("; ");
        // Compares whole entries: "no network" is not taken as listed because "no network card"
        // is.
        if (reasons.substr(0, end) == reason) {
            return true;
        }
        if (end == std::string_view::npos) {
            break;
        }
        reasons.remove_prefix(end + 2);
    }
    return false;
}

}  // namespace

Outcome JudgeRun(std::string_view output, unsigned long exitCode)
{
    // Stays -1 until a passed summary is read, which tells a run that broke off from one that
    // passed 0 tests.
    int passed = -1;
    int skipped = 0;
    bool failedSummary = false;
    std::vector<std::string> failedNames;
    // Each reason once, in the order first given: one test's reason must not
    // hide another's.
    std::string skipReasons;
    bool reasonNext = false;
    for (const std::string_view line : Lines(output)) {
        if (reasonNext) {
            reasonNext = false;
            if (!line.empty() && !ListsReason(skipReasons, line)) {
                skipReasons += (skipReasons.empty() ? "" : "; ") + std::string(line);
            }
        }
        // GoogleTest's skip message follows a line "file(line): Skipped".
        if (line == "Skipped" || line.ends_with(": Skipped")) {
            reasonNext = true;
        } else if (line.starts_with(kPassedTag)) {
            passed = LeadingCount(line.substr(kPassedTag.size()));
        } else if (line.starts_with(kSkippedTag)) {
            // A single skipped test's line carries the same tag with a name behind it; its -1 must
            // not overwrite the count.
            if (const int n = LeadingCount(line.substr(kSkippedTag.size())); n >= 0) {
                skipped = n;
            }
        } else if (line.starts_with(kFailedTag)) {
            const std::string_view rest = line.substr(kFailedTag.size());
            // GoogleTest also prints this tag as each test fails, before the summary. Those lines
            // are passed over while failedSummary is false, so no name is listed twice.
            if (LeadingCount(rest) >= 0) {
                failedSummary = true;
            } else if (failedSummary && !rest.empty()) {
                // After the summary, each failed test once, by name.
                failedNames.emplace_back(WithoutTime(rest));
            }
        }
    }

    Outcome outcome;
    outcome.skippedCases = skipped;
    // The order decides which cause is told. Named failures come first, since such a run also
    // exits with a code other than 0. Then comes a missing summary, then a bad exit code after a
    // good one: 5 tests passed with exit code 3 is still Failed.
    if (failedSummary) {
        outcome.verdict = Verdict::Failed;
        for (const std::string& name : failedNames) {
            outcome.detail += (outcome.detail.empty() ? "" : ", ") + name;
        }
        if (outcome.detail.empty()) {
            outcome.detail = "a test failed";
        }
    } else if (passed < 0) {
        outcome.verdict = Verdict::Failed;
        outcome.detail = "ended before GoogleTest's summary, exit code " + std::to_string(exitCode);
    } else if (exitCode != 0) {
        outcome.verdict = Verdict::Failed;
        outcome.detail = "exit code " + std::to_string(exitCode) + " after GoogleTest's summary";
    } else if (passed == 0 && skipped == 0) {
        outcome.verdict = Verdict::Failed;
        outcome.detail = "ran no tests";
    } else if (passed == 0) {
        outcome.verdict = Verdict::Skipped;
        outcome.detail = skipReasons.empty() ? "every test skipped" : skipReasons;
    } else {
        outcome.verdict = Verdict::Passed;
        if (skipped > 0) {
            outcome.detail =
                std::to_string(skipped) + " skipped" + (skipReasons.empty() ? "" : ": " + skipReasons);
        }
    }
    return outcome;
}

// Passed and failed count outcomes, skipped counts test cases. A Passed outcome with 2 skipped
// cases adds 1 to passed and 2 to skipped, so the three need not add up to the number of programs.
void Totals::Add(const Outcome& outcome)
{
    switch (outcome.verdict) {
    case Verdict::Passed: ++passed; break;
    case Verdict::Failed: ++failed; break;
    case Verdict::Skipped: break;
    }
    skipped += outcome.skippedCases;
}

std::string Totals::Line() const
{
    return std::to_string(passed) + " passed, " + std::to_string(failed) + " failed, " +
           std::to_string(skipped) + " skipped";
}

// Appends to tests without clearing it, and stops at the first bad line with the tests before it
// already added. A full line reads: scan.io 30 DIR={bin}/data scan_test --fast
bool ParseTestList(std::string_view text, const std::string& binDir, std::vector<ListedTest>& tests,
                   std::string& error)
{
    int number = 0;
    for (const std::string_view line : Lines(text)) {
        // Counts comments and blank lines too, so that the number in an error is the line's place
        // in the file.
        ++number;
        const std::vector<std::string_view> words = Words(line);
        if (words.empty() || words[0].starts_with("#")) {
            continue;
        }
        const auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(number) + ": " + why;
            return false;
        };
        if (words.size() < 3) {
            return fail("expected NAME SECONDS PROGRAM");
        }
        ListedTest test;
        test.name = words[0];
        const std::string seconds(words[1]);
        char* end = nullptr;
        const long timeout = std::strtol(seconds.c_str(), &end, 10);
        // Refuses "30s", where reading stops at the s, as well as 0 and negative times.
        if (*end != '\0' || timeout <= 0) {
            return fail("the time-out \"" + seconds + "\" is not a number of seconds");
        }
        test.timeoutSeconds = static_cast<int>(timeout);
        size_t i = 2;
        // Words with an equals sign are variables only up to the first word without one. That word
        // is the program, so a later "--mode=2" stays an argument.
        for (; i < words.size() && words[i].find('=') != std::string_view::npos; ++i) {
            // The first equals sign splits: A=b=c sets A to "b=c", and "A=" gives an empty value.
            const size_t equals = words[i].find('=');
            if (equals == 0) {
                return fail("expected VAR=VALUE, not \"" + std::string(words[i]) + "\"");
            }
            test.environment.emplace_back(std::string(words[i].substr(0, equals)),
                                          PlaceBin(words[i].substr(equals + 1), binDir));
        }
        // Three words can pass the earlier count and still name no program, as in: scan.io 30 A=1
        if (i == words.size()) {
            return fail("no program");
        }
        // Taken as written; {bin} is replaced only in variable values and arguments.
        test.program = words[i];
        for (++i; i < words.size(); ++i) {
            test.arguments.push_back(PlaceBin(words[i], binDir));
        }
        tests.push_back(std::move(test));
    }
    return true;
}

bool NamePicks(std::string_view asked, std::string_view testName)
{
    // A match must end at the name's end or at a dot: "scan" picks "scan" and "scan.io" but not
    // "scanner".
    const auto picks = [asked](std::string_view name) {
        return name == asked ||
               (name.size() > asked.size() && name.starts_with(asked) && name[asked.size()] == '.');
    };
    if (asked.empty()) {
        return false;
    }
    if (picks(testName)) {
        return true;
    }
    // Tries again without the first part, so "io" picks "scan.io". Only one part is dropped:
    // "fast" does not pick "scan.io.fast".
    const size_t dot = testName.find('.');
    return dot != std::string_view::npos && picks(testName.substr(dot + 1));
}

}  // namespace kit
