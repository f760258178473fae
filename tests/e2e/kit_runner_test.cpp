// The kit's runner on a desktop with a person's own settings: whatever ends
// a test or the runner, everything under HKCU\Software\Kelderwick reads back
// as it was, with what other programs wrote there meanwhile. The runner here
// is a copy of the kit's in a folder of its own, running this same program
// as its tests (the probes below), which hang until they are ended.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "fixtures/link_handlers.h"
#include "support/process.h"
#include "support/registry.h"
#include "support/session.h"
#include "support/temp_folder.h"
#include "support/wait.h"

namespace e2e {
namespace {

constexpr char kProbeVariable[] = "HOLTSCAN_KIT_PROBE";
constexpr wchar_t kVendor[] = L"Software\\Kelderwick";
constexpr char kShippingLayout[] = "Software\\Kelderwick\\Holtscan\\ListViewExt";
constexpr char kSavedFile[] = "holtscan-settings-saved.txt";

std::string Env(const char* name)
{
    char value[MAX_PATH] = "";
    const DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
    return n > 0 && n < sizeof value ? std::string(value, n) : std::string();
}

void SetValue(const std::wstring& path, const std::wstring& name, DWORD type, const std::vector<BYTE>& data,
              HKEY root = HKEY_CURRENT_USER)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExW(key, name.c_str(), 0, type, data.data(), static_cast<DWORD>(data.size())),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

std::vector<BYTE> Bytes(const std::wstring& text)
{
    const BYTE* begin = reinterpret_cast<const BYTE*>(text.c_str());
    return {begin, begin + (text.size() + 1) * sizeof(wchar_t)};
}

// A person's settings: Holtscan's own in values of every kind, and another
// program's beside them, a name outside the ANSI code page among them.
void SeedThePersonsSettings()
{
    reg::DeleteTreeW(kVendor);
    const std::wstring holtscan = std::wstring(kVendor) + L"\\Holtscan";
    SetValue(holtscan + L"\\ListViewExt", L"0_width", REG_DWORD, {123, 0, 0, 0});
    SetValue(holtscan + L"\\ListViewExt", L"0_order", REG_DWORD, {0, 0, 0, 0});
    SetValue(holtscan + L"\\Recent File List", L"File1", REG_SZ, Bytes(L"C:\\notes\\caf\x00E9.txt"));
    SetValue(holtscan + L"\\Settings", L"Odd", REG_MULTI_SZ, {'a', 0, 0, 0, 'b', 0, 0, 0, 0, 0});
    SetValue(holtscan + L"\\Settings", L"Raw", REG_BINARY, {0x00, 0xFF, 0x10});
    SetValue(holtscan + L"\\\x0416\x4E2D", L"", REG_EXPAND_SZ, Bytes(L"%TEMP%\\x"));
    SetValue(std::wstring(kVendor) + L"\\OtherApp\\Keep", L"kept", REG_SZ, Bytes(L"yes"));
    SetValue(std::wstring(kVendor) + L"\\OtherApp", L"Blob", REG_BINARY, {0xDE, 0xAD, 0x00, 0xBE, 0xEF});
    SetValue(kVendor, L"TopLevel", REG_DWORD, {1, 2, 3, 4});
}

// What another program writes under the vendor's key while the kit runs.
void WriteAsAnotherProgram()
{
    SetValue(std::wstring(kVendor) + L"\\OtherApp", L"DuringRun", REG_DWORD, {7, 0, 0, 0});
    SetValue(std::wstring(kVendor) + L"\\Holtscan2", L"made", REG_SZ, Bytes(L"during the run"));
}

void UndoAnotherProgramsWrites()
{
    reg::DeleteValue("Software\\Kelderwick\\OtherApp", "DuringRun");
    reg::DeleteTree("Software\\Kelderwick\\Holtscan2");
}

// The web-link handlers' keys, with the keys and values around them that a
// test must leave alone.
const wchar_t* const kHandlerKeys[] = {L".htm", L"http", L"https"};
constexpr wchar_t kHttpsCommand[] = L"https\\shell\\open\\command";
constexpr wchar_t kOtherHtmKey[] = L".htm\\HoltscanTestOther";

std::string DumpHandlers()
{
    std::string text;
    for (const wchar_t* key : kHandlerKeys) {
        text += reg::Dump(key, HKEY_CLASSES_ROOT);
    }
    return text;
}

// The values of one key of the prefix, so that the test can leave it as it found it.
struct KeptValues {
    std::wstring path;
    bool existed{false};
    std::vector<std::pair<std::wstring, std::pair<DWORD, std::vector<BYTE>>>> values;
};

KeptValues KeepValues(const std::wstring& path)
{
    KeptValues kept{path, false, {}};
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return kept;
    }
    kept.existed = true;
    for (DWORD i = 0;; ++i) {
        wchar_t name[256];
        DWORD nameLength = 256;
        BYTE data[4096];
        DWORD size = sizeof data;
        DWORD type = REG_NONE;
        if (RegEnumValueW(key, i, name, &nameLength, nullptr, &type, data, &size) != ERROR_SUCCESS) {
            break;
        }
        kept.values.push_back({std::wstring(name, nameLength), {type, std::vector<BYTE>(data, data + size)}});
    }
    RegCloseKey(key);
    return kept;
}

// Undoes only what the seeding did: the default value and the test's own
// value go, and the values the key had come back.
void PutValuesBack(const KeptValues& kept)
{
    if (!kept.existed) {
        linktest::DeleteKeyTree(HKEY_CLASSES_ROOT, std::string(kept.path.begin(), kept.path.end()));
        return;
    }
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CLASSES_ROOT, kept.path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                        nullptr) == ERROR_SUCCESS) {
        RegDeleteValueW(key, nullptr);
        RegDeleteValueW(key, L"HoltscanTestOther");
        for (const auto& [name, value] : kept.values) {
            RegSetValueExW(key, name.c_str(), 0, value.first, value.second.data(),
                           static_cast<DWORD>(value.second.size()));
        }
        RegCloseKey(key);
    }
}

// A person's handlers: .htm's class beside another program's value and key,
// http's command as an expandable string with a name outside the ANSI code
// page, and no https command at all.
void SeedThePersonsHandlers()
{
    SetValue(L".htm", L"", REG_SZ, Bytes(L"PersonsBrowser.htm"), HKEY_CLASSES_ROOT);
    SetValue(L".htm", L"HoltscanTestOther", REG_BINARY, {0x00, 0x01, 0xFF}, HKEY_CLASSES_ROOT);
    SetValue(kOtherHtmKey, L"kept", REG_SZ, Bytes(L"yes"), HKEY_CLASSES_ROOT);
    SetValue(L"http\\shell\\open\\command", L"", REG_EXPAND_SZ,
             Bytes(L"\"%ProgramFiles%\\Br\x00F6wser\x4E2D\\b.exe\" -url \"%1\""), HKEY_CLASSES_ROOT);
    linktest::DeleteKeyTree(HKEY_CLASSES_ROOT, "https\\shell\\open\\command");
}

// Test keys left below the tests' root by any program but this one.
std::vector<std::string> TestKeysOfOthers()
{
    std::vector<std::string> left;
    HKEY tests = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Kelderwick Tests", 0, KEY_READ, &tests) !=
        ERROR_SUCCESS) {
        return left;
    }
    const std::string own = "kit_runner_test-" + std::to_string(GetCurrentProcessId());
    for (DWORD i = 0;; ++i) {
        char name[256];
        DWORD length = sizeof name;
        if (RegEnumKeyExA(tests, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
            break;
        }
        if (std::string(name, length) != own) {
            left.emplace_back(name, length);
        }
    }
    RegCloseKey(tests);
    return left;
}

bool FileExists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A copy of the kit's runner with a list of its own: its tests are this
// program as probes, each telling by a file of the kit's folder that it is
// under way.
class KitRunner : public testing::Test {
protected:
    void SetUp() override
    {
        if (!UnderWine()) {
            GTEST_SKIP() << "it writes settings of its own in place of this person's under "
                            "HKEY_CURRENT_USER\\Software\\Kelderwick; it runs in a Wine prefix of its own";
        }
        const std::string runner = BinDir() + "\\run_kit.exe";
        ASSERT_TRUE(FileExists(runner)) << "no runner at " << runner << ": this test runs from the kit";
        m_kit = m_temp.Folder("kit");
        const std::string bin = m_kit + "\\bin";
        ASSERT_TRUE(CreateDirectoryA(bin.c_str(), nullptr));
        char self[MAX_PATH];
        GetModuleFileNameA(nullptr, self, sizeof self);
        ASSERT_TRUE(CopyFileA(runner.c_str(), (bin + "\\run_kit.exe").c_str(), FALSE));
        ASSERT_TRUE(CopyFileA(self, (bin + "\\kit_runner_test.exe").c_str(), FALSE));
        const std::string list =
            "probe.checked 8 HOLTSCAN_KIT_PROBE=checked HOLTSCAN_EXE={bin}\\checked\\Holtscan.exe "
            "kit_runner_test.exe --gtest_filter=RunnerProbe.*\r\n"
            "probe.shipping 8 HOLTSCAN_KIT_PROBE=shipping kit_runner_test.exe "
            "--gtest_filter=RunnerProbe.*\r\n"
            "probe.long 300 HOLTSCAN_KIT_PROBE=shipping kit_runner_test.exe --gtest_filter=RunnerProbe.*\r\n"
            "probe.handlers 8 HOLTSCAN_KIT_PROBE=handlers kit_runner_test.exe "
            "--gtest_filter=RunnerProbe.*\r\n";
        HANDLE file = CreateFileA((m_kit + "\\tests.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        WriteFile(file, list.data(), static_cast<DWORD>(list.size()), &written, nullptr);
        CloseHandle(file);
        // The runner's tests are its own: no windows of another program there.
        SetEnvironmentVariableA("HOLTSCAN_FOREIGN_WINDOWS", nullptr);
        m_seededHere = true;
        SeedThePersonsSettings();
        m_seeded = reg::Dump(kVendor);
        // Read before the run, so that nothing the run does can be in it.
        WriteAsAnotherProgram();
        m_expected = reg::Dump(kVendor);
        UndoAnotherProgramsWrites();
        ASSERT_EQ(reg::Dump(kVendor), m_seeded);
    }
    void TearDown() override
    {
        SetEnvironmentVariableA("HOLTSCAN_FOREIGN_WINDOWS", ForeignWindows().empty() ? nullptr : "1");
        // Only what this test seeded: after a skip, the settings are a person's.
        if (m_seededHere) {
            reg::DeleteTreeW(kVendor);
        }
        if (!m_prefixHandlers.empty()) {
            linktest::DeleteKeyTree(HKEY_CLASSES_ROOT, ".htm\\HoltscanTestOther");
            for (const KeptValues& kept : m_prefixHandlers) {
                PutValuesBack(kept);
            }
        }
    }

    // The handlers as a person has them; the prefix's own come back at the end.
    void SeedHandlers()
    {
        for (const wchar_t* path : {L".htm", L"http\\shell\\open\\command", kHttpsCommand}) {
            m_prefixHandlers.push_back(KeepValues(path));
        }
        SeedThePersonsHandlers();
    }

    bool StartRunner(const std::vector<std::string>& args)
    {
        return m_runner.Start(m_kit + "\\bin\\run_kit.exe", args);
    }
    // The process id a probe of that mode wrote once under way.
    DWORD WaitForProbe(const std::string& mode)
    {
        const std::string path = m_kit + "\\probe-" + mode + ".txt";
        DWORD id = 0;
        WaitUntil(
            [&] {
                FILE* file = std::fopen(path.c_str(), "r");
                if (!file) {
                    return false;
                }
                unsigned long read = 0;
                const bool got = std::fscanf(file, "%lu", &read) == 1;
                std::fclose(file);
                id = static_cast<DWORD>(read);
                return got && id != 0;
            },
            Duration(30000));
        return id;
    }

    // Whether a test program's saved handlers are in the kit's folder.
    bool HandlersFileThere() const
    {
        WIN32_FIND_DATAA found{};
        HANDLE search = FindFirstFileA((m_kit + "\\link-handlers-saved-*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) {
            return false;
        }
        FindClose(search);
        return true;
    }

    TempFolder m_temp;
    std::vector<KeptValues> m_prefixHandlers;
    bool m_seededHere{false};
    std::string m_kit;
    std::string m_seeded;
    // The seeded settings with what another program writes during the run.
    std::string m_expected;
    Process m_runner;
};

TEST_F(KitRunner, TestsPastTheirTimeOutLeaveThePersonsSettingsAndOtherProgramsWrites)
{
    ASSERT_TRUE(StartRunner({"probe.checked", "probe.shipping"}));
    ASSERT_NE(WaitForProbe("checked"), 0u) << "the first probe never got under way";
    WriteAsAnotherProgram();
    ASSERT_NE(WaitForProbe("shipping"), 0u) << "the second probe never got under way";
    EXPECT_EQ(m_runner.WaitForExit(Duration(60000)), std::optional<DWORD>(1)) << "both probes fail";

    EXPECT_EQ(reg::Dump(kVendor), m_expected);
    EXPECT_FALSE(FileExists(m_kit + "\\" + kSavedFile))
        << "the saved settings stayed after they were put back";
    EXPECT_EQ(TestKeysOfOthers(), std::vector<std::string>{}) << "the probes' own keys stayed";
}

TEST_F(KitRunner, TheRunnerEndedFromOutsideIsPutRightByItsNextStart)
{
    ASSERT_TRUE(StartRunner({"probe.long"}));
    const DWORD probeId = WaitForProbe("shipping");
    ASSERT_NE(probeId, 0u) << "the probe never got under way";
    HANDLE probe = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, probeId);
    ASSERT_NE(probe, nullptr);
    WriteAsAnotherProgram();
    // As Task Manager ends it: its test goes with its job.
    m_runner.Kill();
    const bool probeEnded = WaitForSingleObject(probe, 15000) == WAIT_OBJECT_0;
    EXPECT_TRUE(probeEnded) << "the test outlived the runner";
    if (!probeEnded) {
        TerminateProcess(probe, 1);
        WaitForSingleObject(probe, 5000);
    }
    CloseHandle(probe);
    ASSERT_TRUE(FileExists(m_kit + "\\" + kSavedFile)) << "the settings were not saved before the test ran";

    ASSERT_TRUE(StartRunner({"--list"}));
    EXPECT_EQ(m_runner.WaitForExit(Duration(30000)), std::optional<DWORD>(0));
    EXPECT_EQ(reg::Dump(kVendor), m_expected);
    EXPECT_FALSE(FileExists(m_kit + "\\" + kSavedFile))
        << "the saved settings stayed after they were put back";
    EXPECT_EQ(TestKeysOfOthers(), std::vector<std::string>{}) << "the probe's own key stayed";
}

TEST_F(KitRunner, ATestPastItsTimeOutLeavesThePersonsLinkHandlers)
{
    SeedHandlers();
    const std::string seeded = DumpHandlers();
    // Another program's write while the test runs stays.
    SetValue(kOtherHtmKey, L"DuringRun", REG_DWORD, {7, 0, 0, 0}, HKEY_CLASSES_ROOT);
    const std::string expected = DumpHandlers();
    HKEY other = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, kOtherHtmKey, 0, KEY_SET_VALUE, &other), ERROR_SUCCESS);
    RegDeleteValueW(other, L"DuringRun");
    RegCloseKey(other);
    ASSERT_EQ(DumpHandlers(), seeded);

    ASSERT_TRUE(StartRunner({"probe.handlers"}));
    ASSERT_NE(WaitForProbe("handlers"), 0u) << "the probe never got under way";
    EXPECT_NE(DumpHandlers(), seeded) << "the probe did not point the handlers at the recorder";
    EXPECT_TRUE(HandlersFileThere()) << "the handlers were not saved before the test changed them";
    SetValue(kOtherHtmKey, L"DuringRun", REG_DWORD, {7, 0, 0, 0}, HKEY_CLASSES_ROOT);
    EXPECT_EQ(m_runner.WaitForExit(Duration(60000)), std::optional<DWORD>(1)) << "the probe fails";
    EXPECT_EQ(DumpHandlers(), expected) << "at the end of the run";

    ASSERT_TRUE(StartRunner({"--list"}));
    EXPECT_EQ(m_runner.WaitForExit(Duration(30000)), std::optional<DWORD>(0));
    EXPECT_EQ(DumpHandlers(), expected) << "after the next start";
    EXPECT_FALSE(HandlersFileThere()) << "the saved handlers stayed after they were put back";
}

// A saved file that is not whole is no reason to change anything: the
// runner keeps it and the settings as they are, says why and runs nothing.
TEST_F(KitRunner, ASavedFileCutShortIsKeptAndNothingRuns)
{
    const std::string saved = m_kit + "\\" + kSavedFile;
    const std::string cut =
        "Holtscan settings saved by the test kit, version 2\r\ntree current-user tree \"\" yes 0\r\nkey "
        "\"\"\r\n";
    HANDLE file =
        CreateFileA(saved.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, cut.data(), static_cast<DWORD>(cut.size()), &written, nullptr);
    CloseHandle(file);
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--list"}, {"probe.shipping"}}) {
        ASSERT_TRUE(StartRunner(args));
        EXPECT_EQ(m_runner.WaitForExit(Duration(30000)), std::optional<DWORD>(2)) << args[0];
        EXPECT_TRUE(FileExists(saved)) << args[0];
        EXPECT_EQ(reg::Dump(kVendor), m_seeded) << args[0];
    }
    EXPECT_FALSE(FileExists(m_kit + "\\probe-shipping.txt")) << "a test ran";
}

// The probe, run by the runner above: starts as a test of the checked
// program or of the shipping one would, writes where that program writes,
// says it is under way and hangs until it is ended.
void Probe(const std::string& mode)
{
    if (mode == "handlers") {
        // As the About box's test does: the handlers at the recorder.
        static linktest::HandlerLock lock;
        static linktest::SavedHandlers saved;
        ASSERT_TRUE(saved.Saved()) << saved.Error();
        std::string command(1, '"');
        command += BinPath("command_recorder.exe") + "\" \"%1\"";
        ASSERT_TRUE(
            linktest::SetDefaultValue(HKEY_CLASSES_ROOT, ".htm", UniqueName("holtscan-test-nocommand")));
        ASSERT_TRUE(linktest::SetDefaultValue(HKEY_CLASSES_ROOT, "http\\shell\\open\\command", command));
        ASSERT_TRUE(linktest::SetDefaultValue(HKEY_CLASSES_ROOT, "https\\shell\\open\\command", command));
    } else if (mode == "shipping") {
        // Where a test finds the program it starts.
        EXPECT_EQ(BinPath("Holtscan.exe"), BinDir() + "\\Holtscan.exe");
        reg::WriteDword(kShippingLayout, reg::WidthName(0), 999);
        reg::WriteDword(kShippingLayout, reg::WidthName(5), 5);
    } else {
        reg::WriteDword(reg::kLayoutKey, reg::WidthName(0), 998);
    }
    const std::string path = BinDir() + "\\..\\probe-" + mode + ".txt";
    FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fprintf(file, "%lu\n", static_cast<unsigned long>(GetCurrentProcessId()));
    std::fclose(file);
    Sleep(INFINITE);
}

// Registered only in a probe's run, so that an ordinary run has no case to skip.
[[maybe_unused]] const bool kProbeRegistered = [] {
    const std::string mode = Env(kProbeVariable);
    if (!mode.empty()) {
        testing::RegisterTest("RunnerProbe", "HangsUnderWay", nullptr, nullptr, __FILE__, __LINE__,
                              [mode]() -> testing::Test* {
                                  struct Hang : testing::Test {
                                      explicit Hang(std::string m) : mode(std::move(m)) {}
                                      void TestBody() override { Probe(mode); }
                                      std::string mode;
                                  };
                                  return new Hang(mode);
                              });
    }
    return true;
}();

}  // namespace
}  // namespace e2e
