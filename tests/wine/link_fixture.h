// The fixture of the link opener's Win32 tests: each test owns the link
// handlers while it runs, points ".htm" at a class of its own, and reads
// what the command recorder was started with; the handlers the prefix had
// are put back afterwards.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "fixtures/link_handlers.h"
#include "support/process.h"
#include "support/temp_folder.h"

namespace linktest {

// The recorder program with the other helper programs, which logs its command lines.
inline std::string RecorderPath()
{
    return e2e::BinPath("command_recorder.exe");
}

class LinkTest : public testing::Test {
protected:
    // classStem names the test's own ".htm" class, made unique per run.
    explicit LinkTest(const char* classStem) : m_class(e2e::UniqueName(classStem)) {}

    void SetUp() override
    {
        ASSERT_TRUE(m_lock.Owned());
        ASSERT_TRUE(m_handlers.Saved()) << m_handlers.Error();
        m_log = e2e::TempPath() + e2e::UniqueName("holtscan-recorder") + ".log";
        ::SetEnvironmentVariableA(kRecorderLogVariable, m_log.c_str());
    }
    void TearDown() override
    {
        DeleteKeyTree(HKEY_CLASSES_ROOT, m_class);
        ::DeleteFileA(m_log.c_str());
        ::SetEnvironmentVariableA(kRecorderLogVariable, nullptr);
    }

    void RegisterHtm(const std::string& className)
    {
        EXPECT_TRUE(SetDefaultValue(HKEY_CLASSES_ROOT, ".htm", className));
    }
    // ".htm" to the test's class, and that class's open command.
    void RegisterOpenCommand(const std::string& command)
    {
        RegisterHtm(m_class);
        EXPECT_TRUE(SetDefaultValue(HKEY_CLASSES_ROOT, m_class + "\\shell\\open\\command", command));
    }
    // The command lines the recorder was started with, once all have ended.
    std::vector<std::string> Recorded()
    {
        EXPECT_TRUE(WaitForRecorders(::GetCurrentProcessId())) << "a recorder did not end";
        return RecordedLines(m_log);
    }

    HandlerLock m_lock;
    SavedHandlers m_handlers;
    std::string m_log;
    const std::string m_class;
};

}  // namespace linktest
