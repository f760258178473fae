// The document's title is the file's whole name in the system's code page:
// run in a 1252 prefix and again in a 932 one, where trail bytes of names
// such as ソ and 表 are 0x5C, the byte of a backslash. This test program
// carries no manifest, so its texts are in the system's code page, as the
// program's are on a Windows that ignores the manifest's code page.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "framework/app.h"
#include "framework/doc.h"

namespace {

CWinApp g_app("HoltscanDocumentTitleTest");

// The text in the ANSI code page, or nothing when that cannot hold it.
std::optional<std::string> InAnsiCodePage(const std::wstring& text)
{
    BOOL lost = FALSE;
    const int size = ::WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, nullptr, 0, nullptr, &lost);
    std::string out(static_cast<size_t>(size), '\0');
    ::WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, out.data(), size, nullptr, &lost);
    if (lost || size == 0)
        return std::nullopt;
    out.resize(static_cast<size_t>(size) - 1);
    return out;
}

TEST(DocumentTitle, IsTheWholeNameAfterTheLastSeparator)
{
    const struct {
        const wchar_t* path;
        const wchar_t* title;
    } cases[] = {
        {L"C:\\表示ソ\\ソフト表.txt", L"ソフト表.txt"},
        {L"C:\\表示\\十", L"十"},  // the last character ends in 0x5C in 932 and 936
        {L"C:\\Привет\\Мир.txt", L"Мир.txt"},
        {L"C:\\Kelderwick\\café.txt", L"café.txt"},
    };
    int run = 0;
    for (const auto& c : cases) {
        const auto path = InAnsiCodePage(c.path);
        const auto title = InAnsiCodePage(c.title);
        if (!path || !title)
            continue;  // a name this code page cannot hold
        SCOPED_TRACE(*path);
        ++run;
        CDocument document;
        document.SetPathName(*path, false);
        EXPECT_EQ(document.GetTitle(), *title);
    }
    // 1252 holds the last case, 932 the first three.
    EXPECT_GE(run, 1) << "code page " << ::GetACP();
    if (const char* expected = std::getenv("HOLTSCAN_EXPECT_ACP")) {
        EXPECT_EQ(::GetACP(), static_cast<UINT>(std::atoi(expected)));
    }
}

}  // namespace
