// The test kit's runner: runs the Win32 and end-to-end tests of tests.txt one
// after the other, one line each as they end, and closes with the count.
//
//   run_kit.exe [--list] [NAME...]
//
// With names, only the tests they pick (see NamePicks); a test picked alone
// also has its whole output shown. Each test runs with its working folder,
// HOLTSCAN_BIN and HOLTSCAN_ARTIFACTS in the kit and the variables its line
// names; its output goes to logs\NAME.log. Exit code 0 only when nothing
// failed.
//
// A test that runs the shipping program saves the person's Holtscan settings
// to a file here first and puts them back at its end, and so does a test
// that points the person's web-link handlers at the command recorder; each
// test program keeps its profile in a key of its own. Whatever a test or a
// run that was cut off left of these, the runner puts right after each test
// and, first of all, as it starts.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/kit/kit_process.h"
#include "tests/kit/person_settings.h"
#include "tests/kit/test_keys.h"
#include "tests/kit/test_outcome.h"

namespace {

// Set for one test, taken away before the next.
class TestEnvironment {
public:
    explicit TestEnvironment(const std::vector<std::pair<std::string, std::string>>& variables)
    {
        for (const auto& [name, value] : variables) {
            ::SetEnvironmentVariableA(name.c_str(), value.c_str());
            m_names.push_back(name);
        }
    }
    ~TestEnvironment()
    {
        for (const std::string& name : m_names) {
            ::SetEnvironmentVariableA(name.c_str(), nullptr);
        }
    }
    TestEnvironment(const TestEnvironment&) = delete;
    TestEnvironment& operator=(const TestEnvironment&) = delete;

private:
    std::vector<std::string> m_names;
};

const char* VerdictWord(kit::Verdict verdict)
{
    switch (verdict) {
    case kit::Verdict::Passed: return "PASS";
    case kit::Verdict::Failed: return "FAIL";
    case kit::Verdict::Skipped: return "SKIP";
    }
    return "FAIL";
}

// Started by a double click, the console closes as the script ends; the
// result would go with it.
bool StartedFromExplorer()
{
    DWORD mode = 0;
    const HWND console = ::GetConsoleWindow();
    if (!console || !::IsWindowVisible(console) ||
        !::GetConsoleMode(::GetStdHandle(STD_INPUT_HANDLE), &mode)) {
        return false;
    }
    char line[1024];
    const DWORD n = ::GetEnvironmentVariableA("HOLTSCAN_KIT_CMDLINE", line, sizeof line);
    return n > 0 && n < sizeof line && (std::strstr(line, "/c") || std::strstr(line, "/C"));
}

// A file of the person's keys that a test saved, and what became of it.
struct SavedFile {
    std::string path;
    const char* what;
    kit::PutBackResult result;
    std::string error;
};

// The link handlers saved by test programs that are no longer running.
std::vector<std::string> LeftHandlerFiles(const std::string& top)
{
    std::vector<std::string> files;
    WIN32_FIND_DATAA found{};
    HANDLE search = ::FindFirstFileA((top + "\\" + kit::kSavedHandlersStem + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return files;
    }
    do {
        const std::string name = found.cFileName;
        const size_t stem = std::strlen(kit::kSavedHandlersStem);
        if (name.size() > stem + 4 && name.compare(name.size() - 4, 4, ".txt") == 0 &&
            !kit::TestRootOwnerRuns(name.substr(stem, name.size() - stem - 4))) {
            files.push_back(top + "\\" + name);
        }
    } while (::FindNextFileA(search, &found));
    ::FindClose(search);
    return files;
}

// Puts back what a test that was ended left of the person's settings and
// link handlers, and removes the test keys of programs that are gone. Each
// saved file with what came of it; one that could not be put back stays.
std::vector<SavedFile> PutRight(const std::string& top)
{
    kit::RemoveLeftTestRoots();
    std::vector<SavedFile> files{{top + "\\" + kit::kSavedSettingsFile, "Holtscan settings", {}, {}}};
    for (const std::string& path : LeftHandlerFiles(top)) {
        files.push_back({path, "web-link handlers", {}, {}});
    }
    for (SavedFile& file : files) {
        file.result = kit::PutBack(file.path, file.error);
    }
    return files;
}

kit::Outcome RunOne(const kit::ListedTest& test, const std::string& bin, const std::string& logs,
                    const std::string& top, bool showOutput)
{
    TestEnvironment environment(test.environment);
    const std::string log = logs + "\\" + test.name + ".log";
    std::string commandLine = "\"" + bin + "\\" + test.program + "\"";
    for (const std::string& argument : test.arguments) {
        commandLine += " \"" + argument + "\"";
    }
    const kit::RunResult run = kit::RunProgram(commandLine, bin, log, test.timeoutSeconds);
    kit::Outcome outcome;
    if (!run.started) {
        outcome.detail = run.error;
        return outcome;
    }
    const std::string output = kit::ReadWholeFile(log);
    if (showOutput) {
        std::fwrite(output.data(), 1, output.size(), stdout);
        std::fflush(stdout);
    }
    if (run.timedOut) {
        outcome.detail = "timed out after " + std::to_string(test.timeoutSeconds) + " s";
    } else {
        outcome = kit::JudgeRun(output, run.exitCode);
    }
    if (run.leftRunning > 0) {
        outcome.detail += (outcome.detail.empty() ? "" : "; ") + std::string("left ") +
                          std::to_string(run.leftRunning) + " program(s) running, ended";
    }
    for (const SavedFile& file : PutRight(top)) {
        if (file.result == kit::PutBackResult::Failed) {
            outcome.verdict = kit::Verdict::Failed;
            outcome.detail += (outcome.detail.empty() ? "" : "; ") + std::string("your ") + file.what +
                              " are not back: " + file.error;
        }
    }
    if (outcome.verdict == kit::Verdict::Failed) {
        outcome.detail += "; output in logs\\" + test.name + ".log";
    }
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, " (%.1f s)", run.seconds);
    outcome.detail = seconds + (outcome.detail.empty() ? "" : ": " + outcome.detail);
    return outcome;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string bin = kit::OwnFolder();
    const std::string top = kit::ParentOf(bin);
    // Before anything else: a run that was cut off may have left the
    // person's settings or link handlers in a file.
    bool failed = false;
    for (const SavedFile& file : PutRight(top)) {
        if (file.result == kit::PutBackResult::Failed) {
            std::fprintf(stderr,
                         "Your %s, which a run that was cut off saved in %s, could not be put back: %s.\n"
                         "Nothing is run until they are; the file stays.\n",
                         file.what, file.path.c_str(), file.error.c_str());
            failed = true;
        } else if (file.result == kit::PutBackResult::PutBack) {
            std::fprintf(stderr, "Put back your %s, which a run that was cut off had saved in %s.\n",
                         file.what, file.path.c_str());
        }
    }
    if (failed) {
        return 2;
    }
    const std::string listPath = top + "\\tests.txt";
    std::vector<kit::ListedTest> tests;
    std::string error;
    const std::string listText = kit::ReadWholeFile(listPath);
    if (listText.empty() || !kit::ParseTestList(listText, bin, tests, error)) {
        std::printf("cannot read %s%s%s\n", listPath.c_str(), error.empty() ? "" : ": ", error.c_str());
        return 2;
    }

    std::vector<std::string> asked;
    bool listOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--list")) {
            listOnly = true;
        } else {
            asked.emplace_back(argv[i]);
        }
    }
    std::vector<const kit::ListedTest*> picked;
    std::vector<std::string> unknown;
    for (const std::string& name : asked) {
        bool any = false;
        for (const kit::ListedTest& test : tests) {
            if (kit::NamePicks(name, test.name)) {
                any = true;
                bool already = false;
                for (const kit::ListedTest* p : picked) {
                    already = already || p == &test;
                }
                if (!already) {
                    picked.push_back(&test);
                }
            }
        }
        if (!any) {
            unknown.push_back(name);
        }
    }
    if (asked.empty()) {
        for (const kit::ListedTest& test : tests) {
            picked.push_back(&test);
        }
    }
    if (listOnly) {
        for (const kit::ListedTest* test : picked) {
            std::printf("%s\n", test->name.c_str());
        }
        return unknown.empty() ? 0 : 2;
    }

    const std::string logs = top + "\\logs";
    const std::string artifacts = top + "\\artifacts";
    ::CreateDirectoryA(logs.c_str(), nullptr);
    ::CreateDirectoryA(artifacts.c_str(), nullptr);
    ::SetEnvironmentVariableA("HOLTSCAN_BIN", bin.c_str());
    ::SetEnvironmentVariableA("HOLTSCAN_ARTIFACTS", artifacts.c_str());
    // Only what a test's line names: the user's own settings of these are not the kit's.
    for (const char* name : {"HOLTSCAN_EXE", "HOLTSCAN_PLATFORM_PATH", kit::kProfileRootVariable}) {
        ::SetEnvironmentVariableA(name, nullptr);
    }

    std::printf(
        "Holtscan test kit: %u test(s) on %s, one after the other. The tests use the mouse and the\n"
        "keyboard: leave them alone until the count at the end.\n",
        static_cast<unsigned>(picked.size() + unknown.size()), kit::PlatformName().c_str());
    std::fflush(stdout);
    kit::Totals totals;
    for (const std::string& name : unknown) {
        std::printf("FAIL %s: no such test in tests.txt\n", name.c_str());
        ++totals.failed;
    }
    const size_t width = std::to_string(picked.size()).size();
    for (size_t i = 0; i < picked.size(); ++i) {
        const kit::Outcome outcome = RunOne(*picked[i], bin, logs, top, picked.size() == 1);
        totals.Add(outcome);
        std::printf("[%*u/%u] %s %s%s\n", static_cast<int>(width), static_cast<unsigned>(i + 1),
                    static_cast<unsigned>(picked.size()), VerdictWord(outcome.verdict),
                    picked[i]->name.c_str(), outcome.detail.c_str());
        std::fflush(stdout);
    }
    std::printf("Logs in %s, screenshots in %s.\n", logs.c_str(), artifacts.c_str());
    std::printf("%s\n", totals.Line().c_str());
    std::fflush(stdout);
    if (StartedFromExplorer()) {
        std::printf("Press Enter to close this window.\n");
        std::fflush(stdout);
        std::getchar();
    }
    return totals.failed == 0 ? 0 : 1;
}
