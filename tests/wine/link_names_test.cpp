// The link opener with a target and a ".htm" fallback command in scripts
// that code page 1252 cannot hold. This test carries the program's
// manifest, so its texts are UTF-8 as the program's are.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "about/link_opener.h"
#include "link_fixture.h"

namespace {

using linktest::kUnhandledTarget;
using linktest::RecorderPath;

std::wstring Utf16(const std::string& text)
{
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
    return wide;
}

// The recorder, copied into a folder whose name 1252 cannot hold.
class LinkNames : public linktest::LinkTest {
protected:
    LinkNames() : LinkTest("HoltscanTest.LinkNames") {}

    void SetUp() override
    {
        LinkTest::SetUp();
        char temp[MAX_PATH] = "";
        ::GetTempPathA(MAX_PATH, temp);
        m_folder = std::string(temp) + e2e::UniqueName("Программы 表示ソ \xF0\x9F\x98\x80");
        m_recorder = m_folder + "\\command_recorder.exe";
        ASSERT_TRUE(::CreateDirectoryW(Utf16(m_folder).c_str(), nullptr));
        ASSERT_TRUE(::CopyFileW(Utf16(RecorderPath()).c_str(), Utf16(m_recorder).c_str(), TRUE));
    }
    void TearDown() override
    {
        ::DeleteFileW(Utf16(m_recorder).c_str());
        ::RemoveDirectoryW(Utf16(m_folder).c_str());
        LinkTest::TearDown();
    }

    std::string m_folder;
    std::string m_recorder;
};

TEST_F(LinkNames, TheTargetReachesTheShellAsItIsCalled)
{
    EXPECT_GT(OpenTarget(m_recorder.c_str(), SW_SHOWNORMAL), 32);
    const auto lines = Recorded();
    ASSERT_EQ(lines.size(), 1u) << "the recorder did not start from its own name";
    EXPECT_NE(lines[0].find(m_recorder), std::string::npos) << lines[0];
}

TEST_F(LinkNames, TheFallbackCommandAndItsTargetAreLaunchedAsTheyAreCalled)
{
    const std::string target = std::string(kUnhandledTarget) + "/Привет/表示ソ/\xF0\x9F\x98\x80";
    RegisterOpenCommand("\"" + m_recorder + "\" \"%1\"");
    EXPECT_GT(OpenTarget(target.c_str(), SW_SHOWNORMAL), 32);
    const auto lines = Recorded();
    ASSERT_EQ(lines.size(), 1u) << "the fallback did not start the recorder";
    EXPECT_EQ(lines[0], "\"" + m_recorder + "\"  " + target);
}

}  // namespace
