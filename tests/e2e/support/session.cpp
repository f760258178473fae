// The run's own processes, its own profile root, the person's Holtscan
// settings kept in a file while the shipping program runs, and the stand-ins
// for the person's windows, set up once per test program.
#include "support/session.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <set>

#include "support/desktop.h"
#include "support/process.h"
#include "support/registry.h"
#include "support/temp_folder.h"
#include "support/winfixture.h"
#include "tests/kit/person_settings.h"
#include "tests/kit/test_keys.h"

namespace e2e {

namespace {

std::mutex g_ownLock;

std::set<DWORD>& OwnProcesses()
{
    static std::set<DWORD> ids;
    return ids;
}

// The state a foreign window must still be in when a test ends.
struct ForeignState {
    HWND hwnd{nullptr};
    bool exists{false};
    bool visible{false};
    bool minimized{false};
    bool maximized{false};
    bool operator==(const ForeignState&) const = default;
};

ForeignState StateOf(HWND hwnd)
{
    return {hwnd, IsWindow(hwnd) != FALSE, IsWindowVisible(hwnd) != FALSE, IsIconic(hwnd) != FALSE,
            IsZoomed(hwnd) != FALSE};
}

std::string Describe(const ForeignState& s)
{
    if (!s.exists) {
        return "gone";
    }
    return std::string(s.visible ? "shown" : "hidden") + (s.minimized ? ", minimized" : "") +
           (s.maximized ? ", maximized" : "");
}

// Windows of the kinds a user's desktop has: plain, maximized, minimized, hidden,
// always on top;
// one refuses to close, so that a close request leaves a trace in the log and
// the window stays for the next test.
const std::vector<std::string> kForeignWindows{
    "title=Foreign Notes;refuseclose",          "title=Foreign Mail;maximized;refuseclose",
    "title=Foreign Chat;minimized;refuseclose", "title=Foreign Tray;hidden;refuseclose",
    "title=Foreign Clock;topmost;refuseclose",
};

class Session : public testing::Environment {
public:
    static Session& Get()
    {
        // Owned by GoogleTest once registered; it lives until the program ends.
        static Session* const session = new Session;
        return *session;
    }
    const std::vector<HWND>& Foreign() const { return m_foreignWindows; }

    void SetUp() override
    {
        // The checked program started from here keeps its profile below the
        // program's own root; the person's settings are never in reach.
        SetEnvironmentVariableA(kit::kProfileRootVariable, reg::kTestRoot.c_str());
        reg::DeleteTree(reg::kTestRoot);
        // Ctrl+C or a closed console window ends the program without the
        // tear-down; everything is put right all the same. The runner puts
        // right what a program ended from outside left.
        SetConsoleCtrlHandler(PutBackOnInterrupt, TRUE);
        if (WantsForeignWindows()) {
            StartForeignWindows();
        }
    }

    void TearDown() override
    {
        if (!m_spoiled.empty()) {
            ADD_FAILURE() << "tests acted on windows of another program:" << m_spoiled;
        }
        if (m_foreign) {
            m_foreign->Stop();
            m_foreign.reset();
        }
        PutBackProfile();
        SetConsoleCtrlHandler(PutBackOnInterrupt, FALSE);
        RemoveTempPath();
    }

    // Once, before the shipping program first starts: it always uses the
    // person's own settings, so they go to a file first.
    bool KeepPersonsSettingsAside()
    {
        const std::lock_guard lock(m_keepLock);
        if (m_keptAside || m_restored) {
            return m_keptAside;
        }
        std::string error;
        if (!kit::KeepAside(SavedSettingsFile(), error)) {
            ADD_FAILURE() << "the shipping program is not started: " << error;
            return false;
        }
        m_keptAside = true;
        return true;
    }

    void OnTestStart()
    {
        // Every test starts from an empty profile, whatever the one before left.
        reg::DeleteTree(reg::kVendorKey);
        if (const std::lock_guard lock(m_keepLock); m_keptAside && !m_restored) {
            kit::DeleteKeyTree(HKEY_CURRENT_USER, kit::kShippingProfileKey);
        }
        m_before.clear();
        for (HWND hwnd : m_foreignWindows) {
            m_before.push_back(StateOf(hwnd));
        }
        m_closesBefore = CloseRequests();
        m_inputsBefore = InputReceived().size();
    }

    void OnTestEnd(const testing::TestInfo& info)
    {
        std::string changed;
        for (const ForeignState& before : m_before) {
            const ForeignState after = StateOf(before.hwnd);
            if (!(after == before)) {
                changed +=
                    " \"" + WindowTitle(before.hwnd) + "\" " + Describe(before) + " -> " + Describe(after);
            }
        }
        if (const size_t closes = CloseRequests(); closes != m_closesBefore) {
            changed += std::string(" ") + std::to_string(closes - m_closesBefore) + " close request(s)";
        }
        const std::vector<FixtureEvent> inputs = InputReceived();
        for (size_t i = m_inputsBefore; i < inputs.size(); ++i) {
            changed += " " + inputs[i].event + " " + inputs[i].detail + " to \"" +
                       WindowTitle(inputs[i].hwnd) + "\"";
        }
        if (!changed.empty()) {
            m_spoiled += std::string("\n  ") + info.test_suite_name() + "." + info.name() + ":" + changed;
            std::printf("[ FOREIGN  ] %s.%s changed another program's windows:%s\n", info.test_suite_name(),
                        info.name(), changed.c_str());
            std::fflush(stdout);
            // Put back for the tests after it.
            for (const ForeignState& before : m_before) {
                if (before.exists && IsWindow(before.hwnd)) {
                    ShowWindow(before.hwnd, before.maximized   ? SW_SHOWMAXIMIZED
                                            : before.minimized ? SW_SHOWMINNOACTIVE
                                            : before.visible   ? SW_SHOWNOACTIVATE
                                                               : SW_HIDE);
                }
            }
        }
    }

private:
    Session() = default;

    static std::string SavedSettingsFile()
    {
        const std::string bin = BinDir();
        return bin.substr(0, bin.find_last_of('\\') + 1) + kit::kSavedSettingsFile;
    }

    // Once only, from the tear-down or the console's handler thread.
    void PutBackProfile()
    {
        if (m_restored.exchange(true)) {
            return;
        }
        kit::RemoveTestRoot(kit::OwnTestKeyName());
        const std::lock_guard lock(m_keepLock);
        if (m_keptAside) {
            std::string error;
            if (kit::PutBack(SavedSettingsFile(), error) == kit::PutBackResult::Failed) {
                std::printf("[ SETTINGS ] %s; the kit's next start tries again\n", error.c_str());
                std::fflush(stdout);
                ADD_FAILURE() << "the person's Holtscan settings were not put back: " << error;
            }
        }
    }

    static BOOL WINAPI PutBackOnInterrupt(DWORD) noexcept
    {
        Get().PutBackProfile();
        return FALSE;  // the default handler ends the program
    }

    static bool WantsForeignWindows()
    {
        char value[8] = "";
        const DWORD n = GetEnvironmentVariableA("HOLTSCAN_FOREIGN_WINDOWS", value, sizeof value);
        return n > 0 && n < sizeof value && std::string(value, n) == "1";
    }

    void StartForeignWindows()
    {
        m_foreign = std::make_unique<WinFixture>();
        if (!m_foreign->Start(kForeignWindows, /*logInput=*/true)) {
            ADD_FAILURE() << "the other program's windows did not come up";
            return;
        }
        CountAsForeign(m_foreign->process().Id());
        m_foreignWindows = m_foreign->Windows();
        std::printf("[ FOREIGN  ] %u windows of another program open for the run\n",
                    static_cast<unsigned>(m_foreignWindows.size()));
        std::fflush(stdout);
    }

    size_t CloseRequests() const { return m_foreign ? m_foreign->Events("WM_CLOSE").size() : 0; }
    std::vector<FixtureEvent> InputReceived() const
    {
        return m_foreign ? m_foreign->Input() : std::vector<FixtureEvent>{};
    }

    std::mutex m_keepLock;
    bool m_keptAside{false};
    std::atomic<bool> m_restored{false};
    std::unique_ptr<WinFixture> m_foreign;
    std::vector<HWND> m_foreignWindows;
    std::vector<ForeignState> m_before;
    size_t m_closesBefore{0};
    size_t m_inputsBefore{0};
    std::string m_spoiled;
};

// GoogleTest owns the environment and the listener; the listener only passes
// each test's start and end on.
class SessionListener : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { Session::Get().OnTestStart(); }
    void OnTestEnd(const testing::TestInfo& info) override { Session::Get().OnTestEnd(info); }
};

// Registered before main runs in every test program that starts a process.
[[maybe_unused]] const bool kRegistered = [] {
    testing::AddGlobalTestEnvironment(&Session::Get());
    testing::UnitTest::GetInstance()->listeners().Append(new SessionListener);
    return true;
}();

}  // namespace

void CountAsOwn(DWORD processId)
{
    const std::lock_guard lock(g_ownLock);
    OwnProcesses().insert(processId);
}

void CountAsForeign(DWORD processId)
{
    const std::lock_guard lock(g_ownLock);
    OwnProcesses().erase(processId);
}

bool IsOwnProcess(DWORD processId)
{
    if (processId == GetCurrentProcessId()) {
        return true;
    }
    const std::lock_guard lock(g_ownLock);
    return OwnProcesses().count(processId) != 0;
}

bool IsOwnWindow(HWND hwnd)
{
    DWORD processId = 0;
    return GetWindowThreadProcessId(hwnd, &processId) != 0 && IsOwnProcess(processId);
}

std::string FirstForeign(const std::vector<HWND>& windows)
{
    for (HWND hwnd : windows) {
        // A handle that is no window any more stands for nobody's window: a
        // command on it does nothing.
        if (IsWindow(hwnd) && !IsOwnWindow(hwnd)) {
            char text[128];
            std::snprintf(text, sizeof text, "0x%08lX",
                          static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(hwnd)));
            return std::string("\"") + WindowTitle(hwnd) + "\" (" + text + ")";
        }
    }
    return {};
}

const std::vector<HWND>& ForeignWindows()
{
    return Session::Get().Foreign();
}

bool HonorsProfileRoot(const std::string& exe)
{
    // The checked build names the variable it reads; the shipping one has
    // no trace of it.
    static std::mutex lock;
    static std::vector<std::pair<std::string, bool>> known;
    const std::lock_guard guard(lock);
    for (const auto& [path, honors] : known) {
        if (path == exe) {
            return honors;
        }
    }
    bool honors = false;
    HANDLE file = CreateFileA(exe.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        std::string bytes(GetFileSize(file, nullptr), '\0');
        DWORD read = 0;
        if (ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr)) {
            honors = bytes.find(kit::kProfileRootVariable) != std::string::npos;
        }
        CloseHandle(file);
    }
    known.emplace_back(exe, honors);
    return honors;
}

bool KeepPersonsSettingsAside()
{
    return Session::Get().KeepPersonsSettingsAside();
}

bool UnderWine()
{
    // Wine's ntdll exports its version; Windows' has no such function.
    static const bool wine = GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
    return wine;
}

SavedRegistryTree::SavedRegistryTree(std::wstring path) : m_path(std::move(path))
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, m_path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return;
    }
    m_existed = true;
    SaveBelow(key, m_path);
    RegCloseKey(key);
}

void SavedRegistryTree::SaveBelow(HKEY key, const std::wstring& path)
{
    DWORD subKeys = 0;
    DWORD longestKey = 0;
    DWORD values = 0;
    DWORD longestName = 0;
    DWORD longestData = 0;
    RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subKeys, &longestKey, nullptr, &values, &longestName,
                     &longestData, nullptr, nullptr);
    Key saved{path, {}};
    for (DWORD i = 0; i < values; ++i) {
        std::wstring name(longestName + 1, L'\0');
        std::vector<BYTE> data(longestData + 1);
        DWORD nameLength = longestName + 1;
        DWORD size = static_cast<DWORD>(data.size());
        DWORD type = REG_NONE;
        if (RegEnumValueW(key, i, name.data(), &nameLength, nullptr, &type, data.data(), &size) !=
            ERROR_SUCCESS) {
            continue;
        }
        name.resize(nameLength);
        data.resize(size);
        saved.values.push_back({std::move(name), type, std::move(data)});
    }
    m_keys.push_back(std::move(saved));
    for (DWORD i = 0; i < subKeys; ++i) {
        std::wstring child(longestKey + 1, L'\0');
        DWORD length = longestKey + 1;
        if (RegEnumKeyExW(key, i, child.data(), &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS) {
            continue;
        }
        child.resize(length);
        HKEY childKey = nullptr;
        if (RegOpenKeyExW(key, child.c_str(), 0, KEY_READ, &childKey) == ERROR_SUCCESS) {
            SaveBelow(childKey, path + L"\\" + child);
            RegCloseKey(childKey);
        }
    }
}

void SavedRegistryTree::Restore() const
{
    reg::DeleteTreeW(m_path);
    for (const Key& saved : m_keys) {
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, saved.path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                            nullptr) != ERROR_SUCCESS) {
            ADD_FAILURE() << "cannot put back HKCU key of " << saved.path.size() << " characters";
            continue;
        }
        for (const Value& v : saved.values) {
            RegSetValueExW(key, v.name.c_str(), 0, v.type, v.data.data(), static_cast<DWORD>(v.data.size()));
        }
        RegCloseKey(key);
    }
}

}  // namespace e2e
