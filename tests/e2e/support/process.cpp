// Child processes for the tests: start, wait with a bound, end.
#include "support/process.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <utility>

#include "support/session.h"
#include "support/temp_folder.h"

namespace e2e {

namespace {

// Starts, watches and ends child processes for the tests, and works out the paths and names they
// need. Paths taken from the environment pass through DosPath, so Unix-style and Windows-style
// settings both work. Process::Start quotes each argument into one command line and keeps the
// process handle, which IsRunning, WaitForExit, Kill and Reset then work on. RunUnixCommand has no
// handle to wait on, so it polls for a status file that its shell script puts in place once the
// command is done.
std::string EnvVar(const char* name)
{
    char buffer[MAX_PATH * 2];
    const DWORD n = GetEnvironmentVariableA(name, buffer, sizeof buffer);
    return n > 0 && n < sizeof buffer ? std::string(buffer, n) : std::string();
}

std::string ParentFolder(const std::string& path)
{
    // Either separator counts, so "Z:\a/b.exe" gives "Z:\a", and a bare file name gives ".".
    const auto slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::string OwnFolder()
{
    char path[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    return ParentFolder(std::string(path, n));
}

bool FileExists(const std::string& path)
{
    // True for folders as well as files, since only the existence of attributes is asked for.
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

// Only a path with a leading slash is changed. An empty one stays empty, which ArtifactsDir relies
// on to notice that its variable is not set.
std::string DosPath(const std::string& path)
{
    if (path.empty() || path[0] != '/') {
        return path;
    }
    // Wine's own converter knows the prefix's drive mapping; Z: is the usual root.
    using Converter = LPWSTR(CDECL*)(LPCSTR);
    static const auto convert = reinterpret_cast<Converter>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_dos_file_name")));
    if (convert) {
        if (LPWSTR wide = convert(path.c_str())) {
            char narrow[MAX_PATH * 2];
            const int n = WideCharToMultiByte(CP_ACP, 0, wide, -1, narrow, sizeof narrow, nullptr, nullptr);
            // The converter's result is on the process heap and must be freed here, whether or not
            // the narrowing worked.
            HeapFree(GetProcessHeap(), 0, wide);
            if (n > 0) {
                return narrow;
            }
        }
    }
    // Reached outside Wine or when the conversion failed: "/tmp/a/b" becomes "Z:\tmp\a\b".
    std::string dos = "Z:" + path;
    for (char& c : dos) {
        if (c == '/') {
            c = '\\';
        }
    }
    return dos;
}

std::string BinDir()
{
    const std::string fromEnv = EnvVar("HOLTSCAN_BIN");
    return fromEnv.empty() ? OwnFolder() : DosPath(fromEnv);
}

std::string BinPath(const std::string& exeName)
{
    if (exeName == "Holtscan.exe") {
        const std::string fromEnv = EnvVar("HOLTSCAN_EXE");
        // HOLTSCAN_EXE names the program file itself, not its folder, and wins over HOLTSCAN_BIN.
        const std::string exe = fromEnv.empty() ? BinDir() + "\\" + exeName : DosPath(fromEnv);
        // No path to start it by until the person's settings are safe.
        if (!HonorsProfileRoot(exe) && !KeepPersonsSettingsAside()) {
            return {};
        }
        return exe;
    }
    return BinDir() + "\\" + exeName;
}

std::string ArtifactsDir()
{
    std::string dir = DosPath(EnvVar("HOLTSCAN_ARTIFACTS"));
    if (dir.empty()) {
        dir = BinDir() + "\\artifacts";
    }
    // The result is ignored because the folder often exists from an earlier call. Only the last
    // folder of the path is created, so its parent must be there.
    CreateDirectoryA(dir.c_str(), nullptr);
    return dir;
}

std::string CurrentTestName()
{
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    // GoogleTest has no current test outside a running one, for example in global set-up.
    if (!info) {
        return "no-test";
    }
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name) {
        // Parameterized tests have slashes in their names: "Sizes/Grid.Draws/0" becomes
        // "Sizes_Grid.Draws_0", which can be used as a file name.
        if (c == '/' || c == '\\' || c == ':') {
            c = '_';
        }
    }
    return name;
}

std::string UniqueName(const std::string& stem)
{
    // Wine numbers processes per prefix, so tests of other checkouts beside
    // this one (sharing /tmp) can have this process's id; the start time
    // of this process tells them apart.
    static const LONGLONG started = [] {
        LARGE_INTEGER now{};
        QueryPerformanceCounter(&now);
        return now.QuadPart;
    }();
    // Atomic, so that calls from several threads still get different numbers; the first name ends
    // in "-1".
    static std::atomic<int> counter{0};
    return stem + "-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(started) + "-" +
           std::to_string(++counter);
}

std::string QuoteArgument(const std::string& arg)
{
    // An empty argument has to be quoted too, or it would vanish from the command line and shift
    // those after it.
    if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string::npos) {
        return arg;
    }
    // Backslashes are literal except before a quote, where they double.
    std::string quoted = "\"";
    // Length of the current run of backslashes, held back until the next character shows how many
    // must be written.
    size_t backslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') {
            // A run of n becomes 2n+1: the pairs read back as n and the last one escapes the
            // quote. One backslash before a quote therefore turns into three.
            quoted.append(backslashes * 2 + 1, '\\');
        } else {
            quoted.append(backslashes, '\\');
        }
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, '\\');
    quoted += '"';
    return quoted;
}

// The source is left without a handle, so its destructor neither ends the child nor closes the
// handle.
Process::Process(Process&& other) noexcept
    : m_process(std::exchange(other.m_process, nullptr)), m_id(std::exchange(other.m_id, 0))
{
}

Process& Process::operator=(Process&& other) noexcept
{
    // Moving onto itself must not reach Reset, which would end the very child being kept.
    // Otherwise the child held so far is ended first.
    if (this != &other) {
        Reset();
        m_process = std::exchange(other.m_process, nullptr);
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

Process::~Process()
{
    Reset();
}

void Process::Reset()
{
    // Has to come before CloseHandle, because ending the child and waiting for it both need the
    // open handle.
    Kill();
    if (m_process) {
        CloseHandle(m_process);
    }
    m_process = nullptr;
    m_id = 0;
}

bool Process::Start(const std::string& exePath, const std::vector<std::string>& args)
{
    // A reused object ends its former child first, so after a failed start it holds none.
    Reset();
    if (!FileExists(exePath)) {
        ADD_FAILURE() << "no program at " << exePath;
        return false;
    }
    std::string commandLine = QuoteArgument(exePath);
    for (const auto& arg : args) {
        commandLine += ' ';
        commandLine += QuoteArgument(arg);
    }
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    // The path is also passed on its own, so spaces in it cannot make Windows pick another
    // program. The command line is handed over as a writable buffer, as the parameter's type
    // demands.
    if (!CreateProcessA(exePath.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info)) {
        ADD_FAILURE() << "cannot start " << commandLine << ": error " << GetLastError();
        return false;
    }
    // Closing the thread handle does not affect the running thread; only the process handle is
    // needed later.
    CloseHandle(info.hThread);
    m_process = info.hProcess;
    m_id = info.dwProcessId;
    CountAsOwn(m_id);
    // Lets the new program's first window come up before anyone looks for it.
    WaitForInputIdle(m_process, 5000);
    return true;
}

bool Process::IsRunning() const
{
    // A zero timeout merely polls. The wait is used rather than the exit code because a program
    // may itself exit with 259, the value that stands for "still active".
    return m_process && WaitForSingleObject(m_process, 0) == WAIT_TIMEOUT;
}

std::optional<DWORD> Process::WaitForExit(Duration timeout)
{
    // The count is passed on as milliseconds. Nothing also comes back when no child was started.
    if (!m_process || WaitForSingleObject(m_process, static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0) {
        return std::nullopt;
    }
    DWORD code = 0;
    // The handle stays open after the end, so the code can be asked for again.
    GetExitCodeProcess(m_process, &code);
    return code;
}

void Process::Kill()
{
    if (IsRunning()) {
        TerminateProcess(m_process, 0xDEAD);
        // TerminateProcess returns before the process is really gone, so this waits for the end,
        // for five seconds at most.
        WaitForSingleObject(m_process, 5000);
    }
}

namespace {

// /bin/sh by a drive letter: Wine starts a Unix program only through a drive
// that reaches it, and "/bin/sh" alone means that path on the current drive.
std::optional<std::string> ShellOnADrive()
{
    using Converter = WCHAR*(CDECL*)(const char*);
    static const auto toDos = reinterpret_cast<Converter>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_dos_file_name")));
    if (!toDos) {
        return std::nullopt;
    }
    // Without such a drive Wine names it \\?\unix\... or not at all.
    WCHAR* dos = toDos("/bin/sh");
    if (!dos) {
        return std::nullopt;
    }
    std::optional<std::string> path;
    // Accepts only a name such as "Z:\bin\sh". The second character is read only after the first
    // proved not to be the terminator.
    if (dos[0] != L'\0' && dos[1] == L':') {
        char narrow[MAX_PATH];
        if (WideCharToMultiByte(CP_ACP, 0, dos, -1, narrow, sizeof narrow, nullptr, nullptr) > 0) {
            path = narrow;
        }
    }
    HeapFree(GetProcessHeap(), 0, dos);
    return path;
}

}  // namespace

std::optional<std::string> UnixShellUnreachable()
{
    // Asked before the drive, so that the reason given tells a missing Wine from a missing drive.
    if (!GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_dos_file_name")) {
        return "not under Wine: there are no Unix programs to run";
    }
    if (!ShellOnADrive()) {
        return "no drive reaches the Linux file system, so /bin/sh cannot be started";
    }
    return std::nullopt;
}

std::optional<int> RunUnixCommand(const std::string& shellCommand, Duration timeout)
{
    const std::optional<std::string> shell = ShellOnADrive();
    if (!shell) {
        // The text is there whenever ShellOnADrive finds nothing, as UnixShellUnreachable repeats
        // the same lookups.
        ADD_FAILURE() << *UnixShellUnreachable();
        return std::nullopt;
    }
    // The status file is named in Unix terms for the shell and in DOS terms for us.
    const std::string statusDos = TempPath() + UniqueName("unix-status") + ".txt";
    using Converter = char*(CDECL*)(LPCWSTR);
    static const auto toUnix = reinterpret_cast<Converter>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    if (!toUnix) {
        ADD_FAILURE() << "not running under Wine: no Unix programs";
        return std::nullopt;
    }
    wchar_t wide[MAX_PATH];
    MultiByteToWideChar(CP_ACP, 0, statusDos.c_str(), -1, wide, MAX_PATH);
    char* unixPath = toUnix(wide);
    if (!unixPath) {
        ADD_FAILURE() << "cannot name " << statusDos << " in Unix terms";
        return std::nullopt;
    }
    const std::string statusUnix = unixPath;
    HeapFree(GetProcessHeap(), 0, unixPath);

    // The parentheses run the command in a subshell, so an "exit" in it cannot skip writing the
    // status. The status goes to a ".part" file first and is then renamed, so the poll below
    // cannot find the file before its content is written.
    const std::string script = "(" + shellCommand + ") >/dev/null 2>&1; echo $? >'" + statusUnix +
                               ".part'; mv '" + statusUnix + ".part' '" + statusUnix + "'";
    std::string commandLine = QuoteArgument(*shell) + " -c " + QuoteArgument(script);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    // Without a separate program name, Windows takes the program from the first quoted part of the
    // command line.
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &info)) {
        ADD_FAILURE() << "cannot start " << *shell << ": error " << GetLastError();
        return std::nullopt;
    }
    // The handles Wine returns for a Unix program are not usable; close them only if they are.
    for (HANDLE handle : {info.hProcess, info.hThread}) {
        DWORD flags = 0;
        if (handle && GetHandleInformation(handle, &flags)) {
            CloseHandle(handle);
        }
    }
    // The file's name is new for each call, so its appearance can only mean that this command has
    // finished.
    if (!WaitUntil([&] { return FileExists(statusDos); }, timeout)) {
        return std::nullopt;
    }
    int status = -1;
    {
        std::ifstream in(statusDos);
        in >> status;
    }
    // The stream's own scope has closed the file by now; Windows would refuse to delete it while
    // it was open there.
    DeleteFileA(statusDos.c_str());
    return status;
}

}  // namespace e2e
