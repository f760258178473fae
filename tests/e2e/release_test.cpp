// The release, checked from outside: tools/release.sh makes the zip, which
// holds Holtscan.exe and a README in Windows line ends and nothing else; the
// executable's version resource reads 1.1.0.1; unzipped into an empty folder
// it starts on a Wine prefix made just for it. Beside it the test kit's zip
// and SHA256SUMS, which sha256sum checks; every module carries the commit's
// time and nothing of the build's folder; and the same release built again
// from a copy of the tree elsewhere, later, has the same bytes.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "framework/ids.h"
#include "support/desktop.h"
#include "support/listview.h"
#include "support/process.h"
#include "support/registry.h"
#include "support/session.h"
#include "support/wait.h"

namespace e2e {
namespace {

constexpr char kZipName[] = "holtscan-1.1.0.1-win32.zip";
constexpr char kKitName[] = "holtscan-1.1.0.1-tests-win32";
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

// Every file below folder, by its path from there ('\\' between folders).
std::vector<std::string> FilesBelow(const std::string& folder, const std::string& prefix = {})
{
    std::vector<std::string> all;
    for (const std::string& name : FilesIn(folder)) {
        const std::string path = folder + "\\" + name;
        if (GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_DIRECTORY) {
            const auto below = FilesBelow(path, prefix + name + "\\");
            all.insert(all.end(), below.begin(), below.end());
        } else {
            all.push_back(prefix + name);
        }
    }
    return all;
}

bool IsModule(const std::string& path)
{
    const std::string ext = path.size() > 4 ? path.substr(path.size() - 4) : std::string();
    return _stricmp(ext.c_str(), ".exe") == 0 || _stricmp(ext.c_str(), ".dll") == 0;
}

// The COFF header's time stamp, or nothing when the file is not a module.
std::optional<std::uint32_t> ModuleTimeStamp(const std::string& bytes)
{
    std::uint32_t pe = 0;
    if (bytes.size() < 0x40 || bytes.compare(0, 2, "MZ") != 0)
        return std::nullopt;
    std::memcpy(&pe, bytes.data() + 0x3C, 4);
    if (bytes.size() < pe + 12 || bytes.compare(pe, 4, std::string("PE\0\0", 4)) != 0)
        return std::nullopt;
    std::uint32_t stamp = 0;
    std::memcpy(&stamp, bytes.data() + pe + 8, 4);
    return stamp;
}

// The checksum in the header against the one imagehlp computes; both 0 when
// the call is not there.
std::pair<DWORD, DWORD> HeaderAndComputedChecksum(const std::string& path)
{
    using Call = DWORD(WINAPI*)(PCSTR, PDWORD, PDWORD);
    static const auto mapAndSum = reinterpret_cast<Call>(
        reinterpret_cast<void*>(GetProcAddress(LoadLibraryA("imagehlp.dll"), "MapFileAndCheckSumA")));
    DWORD header = 0, computed = 0;
    if (mapAndSum)
        mapAndSum(path.c_str(), &header, &computed);
    return {header, computed};
}

struct ZipEntry {
    std::string name;
    std::uint16_t time = 0, date = 0;
    std::uint16_t extraLength = 0;
};

// The entries of a zip's central directory, in their order there; empty
// when the file is no zip.
std::vector<ZipEntry> ZipEntries(const std::string& zip)
{
    const auto u16 = [&](size_t at) {
        std::uint16_t v = 0;
        std::memcpy(&v, zip.data() + at, 2);
        return v;
    };
    const auto u32 = [&](size_t at) {
        std::uint32_t v = 0;
        std::memcpy(&v, zip.data() + at, 4);
        return v;
    };
    std::vector<ZipEntry> entries;
    const size_t end = zip.rfind(std::string("PK\5\6", 4));
    if (end == std::string::npos || end + 22 > zip.size())
        return entries;
    size_t at = u32(end + 16);
    for (int i = 0, count = u16(end + 10); i < count && at + 46 <= zip.size(); ++i) {
        ZipEntry e;
        e.time = u16(at + 12);
        e.date = u16(at + 14);
        const size_t nameLength = u16(at + 28);
        e.extraLength = u16(at + 30);
        e.name = zip.substr(at + 46, nameLength);
        at += 46 + nameLength + e.extraLength + u16(at + 32);
        entries.push_back(e);
    }
    return entries;
}

// The zip's time of a moment, read in UTC, as the release packs it: the
// DOS format counts seconds in twos, so either neighbour will do.
bool IsZipTimeOf(const ZipEntry& e, std::int64_t epoch)
{
    for (std::int64_t t : {epoch, epoch + 1}) {
        const time_t seconds = static_cast<time_t>(t);
        const std::tm* utc = std::gmtime(&seconds);
        const auto date =
            static_cast<std::uint16_t>((utc->tm_year - 80) << 9 | (utc->tm_mon + 1) << 5 | utc->tm_mday);
        const auto time = static_cast<std::uint16_t>(utc->tm_hour << 11 | utc->tm_min << 5 | utc->tm_sec / 2);
        if (e.date == date && e.time == time)
            return true;
    }
    return false;
}

// One release for every test here: made, unzipped, and built once more
// elsewhere in the background while the tests run.
struct ReleaseRun {
    std::string root, rootUnix;
    std::string workUnix, work;
    std::string out, unzipped, kit;
    std::int64_t epoch = 0;
    std::string error;  // why the release could not be made
};

ReleaseRun& TheRelease()
{
    static ReleaseRun run;
    return run;
}

class Release : public testing::Test {
public:
    static void SetUpTestSuite()
    {
        ReleaseRun& r = TheRelease();
        if (!Env(kProbeVariable).empty())
            return;
        r.root = SourceRoot();
        if (r.root.empty()) {
            r.error = "no tools/release.sh above " + BinDir();
            return;
        }
        r.rootUnix = UnixPath(r.root);
        // Outside every prefix's drive C:, so the fresh prefix finds it too.
        r.workUnix = "/tmp/" + UniqueName("holtscan-release");
        r.work = ByUnixRoot(r.workUnix);
        r.out = r.work + "\\out";
        r.unzipped = r.work + "\\unzipped";
        r.kit = r.work + "\\kit";
        // Until the kit has its filler, a stand-in of a few modules of each
        // kind takes its place.
        const std::string bin = Env("HOLTSCAN_BIN");
        const std::string standIn = r.workUnix + "/stand-in";
        const std::string command =
            "set -e; cd '" + r.rootUnix + "'; mkdir -p '" + r.workUnix + "/unzipped' '" + r.workUnix +
            "/kit'; if [ ! -f tools/kit.sh ]; then mkdir -p '" + standIn +
            "/checked'; printf 'echo\\r\\n' >'" + standIn + "/run-tests.cmd'; cp '" + bin +
            "/checked/Holtscan.exe' '" + standIn + "/checked/'; cp '" + bin + "/winfixture.exe' '" + bin +
            "/winlist_test.exe' '" + bin + "/hand-cursor/winhlp32.exe' '" + standIn +
            "/'; export HOLTSCAN_KIT_STANDIN='" + standIn + "'; fi; bash tools/release.sh --out '" +
            r.workUnix + "/out'; unzip -q '" + r.workUnix + "/out/" + kZipName + "' -d '" + r.workUnix +
            "/unzipped'; unzip -q '" + r.workUnix + "/out/" + kKitName + ".zip' -d '" + r.workUnix +
            "/kit'; git log -1 --format=%ct >'" + r.workUnix + "/epoch'";
        if (RunUnixCommand(command, Duration(600000)) != std::optional<int>(0)) {
            r.error = "the release failed: " + command;
            return;
        }
        r.epoch = std::stoll("0" + ReadFile(r.work + "\\epoch"));
        // In a session of its own, so that it can be ended whole if a test
        // stops before it is waited for, and bounded within CTest's limit,
        // so that it does not outlive a test that CTest ended.
        const std::string rebuild = r.workUnix + "/rebuild";
        RunUnixCommand("mkdir -p '" + rebuild + "'; setsid sh -c \"timeout 280 bash '" + r.rootUnix +
                       "/tools/rebuild-check.sh' '" + r.workUnix + "/out' '" + rebuild + "' >'" + rebuild +
                       ".log' 2>&1; echo \\$? >'" + rebuild + ".part'; mv '" + rebuild + ".part' '" +
                       rebuild + ".status'\" </dev/null >/dev/null 2>&1 & echo $! >'" + rebuild + ".pid'");
    }
    static void TearDownTestSuite()
    {
        const ReleaseRun& r = TheRelease();
        if (!r.workUnix.empty()) {
            const std::string rebuild = r.workUnix + "/rebuild";
            RunUnixCommand("[ -e '" + rebuild + ".status' ] || kill -- -$(cat '" + rebuild +
                           ".pid') 2>/dev/null; rm -rf '" + r.workUnix + "'");
        }
    }

protected:
    void SetUp() override
    {
        if (!Env(kProbeVariable).empty()) {
            GTEST_SKIP() << "the probe run inside the fresh prefix";
        }
        ASSERT_TRUE(TheRelease().error.empty()) << TheRelease().error;
        m_root = TheRelease().root;
        m_workUnix = TheRelease().workUnix;
        m_work = TheRelease().work;
        m_unzipped = TheRelease().unzipped;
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

TEST_F(Release, SumsNameBothZipsAndTheKitUnpacksIntoOneFolder)
{
    const ReleaseRun& r = TheRelease();
    EXPECT_EQ(FilesIn(r.out),
              (std::vector<std::string>{"SHA256SUMS", std::string(kKitName) + ".zip", kZipName}));
    const std::string sums = ReadFile(r.out + "\\SHA256SUMS");
    std::istringstream lines(sums);
    std::vector<std::string> named;
    for (std::string line; std::getline(lines, line);) {
        ASSERT_GT(line.size(), 66u) << line;
        EXPECT_EQ(line.find_first_not_of("0123456789abcdef"), 64u) << line;
        EXPECT_EQ(line.substr(64, 2), "  ") << line;
        named.push_back(line.substr(66));
    }
    EXPECT_EQ(named, (std::vector<std::string>{kZipName, std::string(kKitName) + ".zip"}));
    EXPECT_EQ(RunUnixCommand("cd '" + r.workUnix + "/out' && sha256sum --check --strict SHA256SUMS"),
              std::optional<int>(0));

    EXPECT_EQ(FilesIn(r.kit), (std::vector<std::string>{kKitName}));
    EXPECT_NE(GetFileAttributesA((r.kit + "\\" + kKitName + "\\run-tests.cmd").c_str()),
              INVALID_FILE_ATTRIBUTES);
    // Each zip in the order of its names, every entry with the commit's
    // time and nothing beside its name: no owner, no Unix times.
    for (const std::string& zip : {std::string(kZipName), std::string(kKitName) + ".zip"}) {
        SCOPED_TRACE(zip);
        const auto entries = ZipEntries(ReadFile(r.out + "\\" + zip));
        ASSERT_FALSE(entries.empty());
        for (size_t i = 0; i < entries.size(); ++i) {
            const ZipEntry& e = entries[i];
            SCOPED_TRACE(e.name);
            EXPECT_TRUE(IsZipTimeOf(e, r.epoch)) << "the commit's time is " << r.epoch;
            EXPECT_EQ(e.extraLength, 0);
            if (i > 0) {
                EXPECT_LT(entries[i - 1].name, e.name);
            }
            if (zip != kZipName) {
                EXPECT_EQ(e.name.rfind(std::string(kKitName) + "/", 0), 0u);
            }
        }
    }
}

TEST_F(Release, EveryModuleCarriesTheCommitsTimeAndNothingOfTheBuildsFolder)
{
    const ReleaseRun& r = TheRelease();
    // The folder above the source tree names the checkout; any file that
    // holds the tree's path in either form would carry it.
    std::string rootDos = r.root;
    std::replace(rootDos.begin(), rootDos.end(), '/', '\\');
    size_t modules = 0;
    for (const std::string& top : {r.unzipped, r.kit}) {
        for (const std::string& file : FilesBelow(top)) {
            SCOPED_TRACE(file);
            const std::string path = top + "\\" + file;
            const std::string bytes = ReadFile(path);
            EXPECT_EQ(bytes.find(r.rootUnix), std::string::npos);
            EXPECT_EQ(bytes.find(rootDos.substr(2)), std::string::npos);
            if (!IsModule(file))
                continue;
            ++modules;
            EXPECT_EQ(ModuleTimeStamp(bytes),
                      std::optional<std::uint32_t>(static_cast<std::uint32_t>(r.epoch)));
            const auto [header, computed] = HeaderAndComputedChecksum(path);
            EXPECT_NE(computed, 0u);
            EXPECT_EQ(header, computed);
        }
    }
    EXPECT_GE(modules, 2u);
    // The tests' choice of the Wine or the Windows path, and of the profile's
    // root, is the checked build's alone; the tests tell the two builds apart so.
    const std::string shipped = ReadFile(r.unzipped + "\\Holtscan.exe");
    EXPECT_EQ(shipped.find("HOLTSCAN_PLATFORM_PATH"), std::string::npos);
    EXPECT_EQ(shipped.find("HOLTSCAN_PROFILE_ROOT"), std::string::npos);
    EXPECT_FALSE(HonorsProfileRoot(r.unzipped + "\\Holtscan.exe"));
    EXPECT_TRUE(HonorsProfileRoot(BinDir() + "\\checked\\Holtscan.exe"));
}

// Last, so that the second build has had the other tests' time.
TEST_F(Release, ASecondBuildElsewhereAndLaterGivesTheSameBytes)
{
    const ReleaseRun& r = TheRelease();
    const std::string rebuild = r.work + "\\rebuild";
    ASSERT_TRUE(WaitUntil(
        [&] { return GetFileAttributesA((rebuild + ".status").c_str()) != INVALID_FILE_ATTRIBUTES; },
        Duration(280000)));
    EXPECT_EQ(ReadFile(rebuild + ".status"), "0\n") << ReadFile(rebuild + ".log");
    for (const std::string& file :
         {std::string("SHA256SUMS"), std::string(kZipName), std::string(kKitName) + ".zip"}) {
        SCOPED_TRACE(file);
        const std::string first = ReadFile(r.out + "\\" + file);
        ASSERT_FALSE(first.empty());
        EXPECT_TRUE(first == ReadFile(rebuild + "\\out\\" + file)) << "the bytes differ";
    }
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
    // The variable that points the checked build's profile elsewhere is not
    // the shipping one's: its settings are where a person's are.
    constexpr char kElsewhere[] = "Software\\Kelderwick Tests\\release-probe";
    SetEnvironmentVariableA("HOLTSCAN_PROFILE_ROOT", kElsewhere);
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
    EXPECT_TRUE(reg::KeyExists("Software\\Kelderwick\\Holtscan\\ListViewExt"))
        << "no layout where it belongs";
    EXPECT_FALSE(reg::KeyExists(kElsewhere)) << "the shipping program took the tests' root";
}

}  // namespace
}  // namespace e2e
