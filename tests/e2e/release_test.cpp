// The release package, checked from outside: tools/release.sh makes the zip,
// which holds Holtscan.exe and a README in Windows line ends and nothing
// else; the executable's version resource reads 1.1.0.1; and unzipped into
// an empty folder it starts on a Wine prefix made just for it.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "framework/ids.h"
#include "support/desktop.h"
#include "support/listview.h"
#include "support/process.h"
#include "support/wait.h"

namespace e2e {
namespace {

constexpr char kZipName[] = "holtscan-1.1.0.1-win32.zip";
// Set for the run of this program inside the fresh prefix: the path of the
// unzipped Holtscan.exe to start there.
constexpr char kProbeVariable[] = "HOLTSCAN_RELEASE_PROBE";

std::string Env(const char* name)
{
    char value[1024];
    const DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
    return n > 0 && n < sizeof value ? std::string(value, n) : std::string();
}

// The same file by the Unix root, Z:, which every Wine prefix maps alike.
std::string ByUnixRoot(const std::string& unix)
{
    std::string dos = "Z:" + unix;
    std::replace(dos.begin(), dos.end(), '/', '\\');
    return dos;
}

std::string UnixPath(const std::string& dos)
{
    using Converter = char*(CDECL*)(LPCWSTR);
    static const auto toUnix = reinterpret_cast<Converter>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    wchar_t wide[MAX_PATH];
    MultiByteToWideChar(CP_ACP, 0, dos.c_str(), -1, wide, MAX_PATH);
    char* unix = toUnix ? toUnix(wide) : nullptr;
    if (!unix) {
        return {};
    }
    std::string path = unix;
    HeapFree(GetProcessHeap(), 0, unix);
    return path;
}

// The source tree: the nearest folder above the programs that has tools/release.sh.
std::string SourceRoot()
{
    std::string dir = BinDir();
    while (dir.size() > 3) {
        if (GetFileAttributesA((dir + "\\tools\\release.sh").c_str()) != INVALID_FILE_ATTRIBUTES) {
            return dir;
        }
        dir = dir.substr(0, dir.find_last_of('\\'));
    }
    return {};
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) {
        return names;
    }
    do {
        const std::string name = found.cFileName;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    } while (FindNextFileA(find, &found));
    FindClose(find);
    std::sort(names.begin(), names.end());
    return names;
}

// "1.1.0.1" from the fixed part, and a string of the 040904b0 table.
struct Version {
    std::string file, product, fileString, productString;
};

// The version calls, from version.dll as this program finds it.
Version ReadVersion(const std::string& exe)
{
    Version v;
    HMODULE dll = LoadLibraryA("version.dll");
    using SizeCall = DWORD(WINAPI*)(LPCSTR, LPDWORD);
    using InfoCall = BOOL(WINAPI*)(LPCSTR, DWORD, DWORD, LPVOID);
    using QueryCall = BOOL(WINAPI*)(LPCVOID, LPCSTR, LPVOID*, PUINT);
    const auto getSize =
        reinterpret_cast<SizeCall>(reinterpret_cast<void*>(GetProcAddress(dll, "GetFileVersionInfoSizeA")));
    const auto getInfo =
        reinterpret_cast<InfoCall>(reinterpret_cast<void*>(GetProcAddress(dll, "GetFileVersionInfoA")));
    const auto query =
        reinterpret_cast<QueryCall>(reinterpret_cast<void*>(GetProcAddress(dll, "VerQueryValueA")));
    if (!getSize || !getInfo || !query) {
        return v;
    }
    DWORD ignored = 0;
    const DWORD size = getSize(exe.c_str(), &ignored);
    std::vector<char> data(size);
    if (size == 0 || !getInfo(exe.c_str(), 0, size, data.data())) {
        return v;
    }
    auto dotted = [](DWORD ms, DWORD ls) {
        return std::to_string(HIWORD(ms)) + "." + std::to_string(LOWORD(ms)) + "." +
               std::to_string(HIWORD(ls)) + "." + std::to_string(LOWORD(ls));
    };
    void* found = nullptr;
    UINT length = 0;
    if (query(data.data(), "\\", &found, &length) && found) {
        const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(found);
        v.file = dotted(fixed->dwFileVersionMS, fixed->dwFileVersionLS);
        v.product = dotted(fixed->dwProductVersionMS, fixed->dwProductVersionLS);
    }
    if (query(data.data(), "\\StringFileInfo\\040904b0\\FileVersion", &found, &length) && found) {
        v.fileString = static_cast<const char*>(found);
    }
    if (query(data.data(), "\\StringFileInfo\\040904b0\\ProductVersion", &found, &length) && found) {
        v.productString = static_cast<const char*>(found);
    }
    return v;
}

class Release : public testing::Test {
protected:
    void SetUp() override
    {
        if (!Env(kProbeVariable).empty()) {
            GTEST_SKIP() << "the probe run inside the fresh prefix";
        }
        m_root = SourceRoot();
        ASSERT_FALSE(m_root.empty()) << "no tools/release.sh above " << BinDir();
        // Outside every prefix's drive C:, so the fresh prefix finds it too.
        m_workUnix = "/tmp/" + UniqueName("holtscan-release");
        m_work = ByUnixRoot(m_workUnix);
        m_unzipped = m_work + "\\unzipped";
        ASSERT_TRUE(CreateDirectoryA(m_work.c_str(), nullptr)) << m_work;
        ASSERT_TRUE(CreateDirectoryA(m_unzipped.c_str(), nullptr));
        const std::string command = "cd '" + UnixPath(m_root) + "' && bash tools/release.sh --out '" +
                                    m_workUnix + "' && unzip -q '" + m_workUnix + "/" + kZipName + "' -d '" +
                                    m_workUnix + "/unzipped'";
        ASSERT_EQ(RunUnixCommand(command, Duration(600000)), std::optional<int>(0)) << command;
    }
    void TearDown() override
    {
        if (!m_workUnix.empty()) {
            RunUnixCommand("rm -rf '" + m_workUnix + "'");
        }
    }

    std::string m_root;
    std::string m_workUnix;
    std::string m_work;
    std::string m_unzipped;
};

TEST_F(Release, ZipHoldsTheProgramAndAReadmeInWindowsLineEnds)
{
    EXPECT_EQ(FilesIn(m_unzipped), (std::vector<std::string>{"Holtscan.exe", "README.txt"}));
    const std::string readme = ReadFile(m_unzipped + "\\README.txt");
    ASSERT_FALSE(readme.empty());
    EXPECT_NE(readme.find("1.1.0.1"), std::string::npos);
    for (size_t i = 0; i < readme.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(readme[i]);
        if (c == '\n') {
            ASSERT_TRUE(i > 0 && readme[i - 1] == '\r') << "a bare line feed at byte " << i;
        } else if (c == '\r') {
            ASSERT_TRUE(i + 1 < readme.size() && readme[i + 1] == '\n')
                << "a bare carriage return at byte " << i;
        } else {
            ASSERT_TRUE(c >= 0x20 && c < 0x7F) << "not plain text at byte " << i;
        }
    }
    const Version v = ReadVersion(m_unzipped + "\\Holtscan.exe");
    EXPECT_EQ(v.file, "1.1.0.1");
    EXPECT_EQ(v.product, "1.1.0.1");
    EXPECT_EQ(v.fileString, "1, 1, 0, 1");
    EXPECT_EQ(v.productString, "1, 1, 0, 1");
}

TEST_F(Release, StartsOnAFreshPrefixWithNothingBesideIt)
{
    // A prefix of its own, on a display of its own, so that nothing of the
    // test prefix (fonts, registry, DLLs) is there to lean on; this same
    // program, run there as the probe, starts and checks Holtscan.
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, sizeof self);
    const std::string script = "export WINEPREFIX='" + m_workUnix +
                               "/prefix'; unset DISPLAY WINESERVERSOCKET; . '" + UnixPath(m_root) +
                               "/tools/wine-env.sh'; xvfb_ensure && " + "wineboot --init >/dev/null 2>&1; " +
                               kProbeVariable + "='" + m_unzipped + "\\Holtscan.exe' wine '" +
                               ByUnixRoot(UnixPath(self)) + "' --gtest_filter=ReleaseProbe.* >'" +
                               m_workUnix + "/probe.log' 2>&1; " + "status=$?; timeout 60 wineserver -w; " +
                               "[ -n \"$HOLTSCAN_XVFB_PID\" ] && kill $HOLTSCAN_XVFB_PID; exit $status";
    const auto status = RunUnixCommand(script, Duration(300000));
    const std::string log = ReadFile(m_work + "\\probe.log");
    EXPECT_EQ(status, std::optional<int>(0)) << log;
    EXPECT_NE(log.find("[  PASSED  ] 1 test"), std::string::npos) << log;
}

// Inside the fresh prefix: Holtscan starts, shows its own window in a
// filled list, and ends with 0 when closed.
TEST(ReleaseProbe, HoltscanStartsAndListsItsOwnWindow)
{
    const std::string exe = Env(kProbeVariable);
    if (exe.empty()) {
        GTEST_SKIP() << "runs only inside the fresh prefix";
    }
    // Not the test prefix, whose programs all share one virtual desktop.
    HKEY explorer = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Wine\\Explorer", 0, KEY_READ, &explorer) ==
        ERROR_SUCCESS) {
        EXPECT_NE(RegQueryValueExA(explorer, "Desktop", nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS)
            << "this is not a fresh prefix";
        RegCloseKey(explorer);
    }
    EXPECT_EQ(FilesIn(exe.substr(0, exe.find_last_of('\\'))),
              (std::vector<std::string>{"Holtscan.exe", "README.txt"}));
    Process app;
    ASSERT_TRUE(app.Start(exe, {}));
    const HWND frame = WaitForTopLevel(app.Id(), "HoltscanFrame", Duration(60000));
    ASSERT_NE(frame, nullptr);
    HWND list = nullptr;  // made by the frame's creation, after the frame is listed
    ASSERT_TRUE(WaitUntil(
        [&] {
            list = GetDlgItem(frame, AFX_IDW_PANE_FIRST);
            return list && IsWindowVisible(frame) && lv::RowCount(list) > 0;
        },
        Duration(60000)));
    EXPECT_EQ(WindowTitle(frame), "Holtscan");
    const auto data = lv::AllItemData(list);
    EXPECT_NE(std::find(data.begin(), data.end(), reinterpret_cast<LPARAM>(frame)), data.end());
    PostMessageA(frame, WM_CLOSE, 0, 0);
    EXPECT_EQ(app.WaitForExit(Duration(30000)), std::optional<DWORD>(0));
}

}  // namespace
}  // namespace e2e
