// What the built program tells Windows about itself before it runs: the
// manifest it carries and the terminal-server-aware bit of its PE header,
// for the build that ships and for the checked one the other tests start.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/process.h"

namespace e2e {
namespace {

std::vector<std::string> Programs()
{
    return {BinDir() + "\\Holtscan.exe", BinPath("Holtscan.exe")};
}

std::string ManifestOf(const std::string& exe)
{
    HMODULE module = LoadLibraryExA(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module) {
        return {};
    }
    std::string text;
    if (HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24))) {  // RT_MANIFEST
        if (HGLOBAL loaded = LoadResource(module, found)) {
            text.assign(static_cast<const char*>(LockResource(loaded)), SizeofResource(module, found));
        }
    }
    FreeLibrary(module);
    return text;
}

// DllCharacteristics of the optional header, read from the file's bytes.
WORD DllCharacteristicsOf(const std::string& exe)
{
    std::ifstream in(exe, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (bytes.size() < sizeof(IMAGE_DOS_HEADER)) {
        return 0;
    }
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(bytes.data());
    if (static_cast<size_t>(dos->e_lfanew) + sizeof(IMAGE_NT_HEADERS32) > bytes.size()) {
        return 0;
    }
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(bytes.data() + dos->e_lfanew);
    return nt->OptionalHeader.DllCharacteristics;
}

TEST(Manifest, RunsAsInvokerOnEveryListedWindowsInUtf8WithTheClassicControls)
{
    const char* const present[] = {
        "level=\"asInvoker\"",
        "{e2011457-1546-43c5-a5fe-008deee3d3f0}",  // Vista
        "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  // 7
        "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  // 8
        "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  // 8.1
        "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  // 10 and 11
        "\">UTF-8</activeCodePage>",
    };
    // What the user sees stays: no common controls 6, no DPI awareness.
    const char* const absent[] = {"Common-Controls", "dpiAware", "dpiAwareness"};
    for (const std::string& exe : Programs()) {
        SCOPED_TRACE(exe);
        const std::string manifest = ManifestOf(exe);
        ASSERT_FALSE(manifest.empty()) << "no manifest resource 1";
        for (const char* text : present) {
            EXPECT_NE(manifest.find(text), std::string::npos) << text;
        }
        for (const char* text : absent) {
            EXPECT_EQ(manifest.find(text), std::string::npos) << text;
        }
    }
}

TEST(Manifest, TheProgramIsTerminalServerAware)
{
    for (const std::string& exe : Programs()) {
        SCOPED_TRACE(exe);
        EXPECT_NE(DllCharacteristicsOf(exe) & IMAGE_DLLCHARACTERISTICS_TERMINAL_SERVER_AWARE, 0);
    }
}

}  // namespace
}  // namespace e2e
