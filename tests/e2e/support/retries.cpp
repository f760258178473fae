// Counts retries per test and per run; a GoogleTest listener prints each
// test's count at its end and the run's at the end of the program.
#include "support/retries.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include "support/process.h"

namespace e2e {

namespace {

struct Counts {
    std::map<std::string, int> inTest;  // by what was done again
    int test{0};
    int run{0};
    int testsWithRetries{0};
};

Counts& TheCounts()
{
    static Counts counts;
    return counts;
}

class RetryReport : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override
    {
        TheCounts().inTest.clear();
        TheCounts().test = 0;
    }
    void OnTestEnd(const testing::TestInfo& info) override
    {
        Counts& counts = TheCounts();
        if (counts.test == 0) {
            return;
        }
        ++counts.testsWithRetries;
        std::string detail;
        for (const auto& [what, n] : counts.inTest) {
            detail += (detail.empty() ? "" : ", ") + what + " " + std::to_string(n) + "x";
        }
        std::printf("[ RETRIES  ] %s.%s: %d (%s)\n", info.test_suite_name(), info.name(), counts.test,
                    detail.c_str());
        std::fflush(stdout);
    }
    void OnTestProgramEnd(const testing::UnitTest&) override
    {
        const Counts& counts = TheCounts();
        std::printf("[ RETRIES  ] %d in this run, in %d test(s)\n", counts.run, counts.testsWithRetries);
        std::fflush(stdout);
    }
};

// Installed before main runs, in every test program that links a retrying helper.
[[maybe_unused]] const bool kInstalled = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new RetryReport);
    return true;
}();

}  // namespace

void CountRetry(const std::string& what)
{
    Counts& counts = TheCounts();
    ++counts.inTest[what];
    ++counts.test;
    ++counts.run;
    std::printf("[ RETRY    ] %s (retry %d in %s, %d in this run)\n", what.c_str(), counts.test,
                CurrentTestName().c_str(), counts.run);
    std::fflush(stdout);
}

}  // namespace e2e
