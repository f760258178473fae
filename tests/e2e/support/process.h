// Starting the programs under test and the helper programs, and where they live.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "support/wait.h"

namespace e2e {

// The folder of Holtscan.exe and the fixtures (HOLTSCAN_BIN, else this test's own folder).
std::string BinDir();
// A program in that folder; Holtscan.exe is the build named by HOLTSCAN_EXE
// when that is set (the checked one).
std::string BinPath(const std::string& exeName);
// The folder for screenshots (HOLTSCAN_ARTIFACTS, else "artifacts" in the bin folder); created.
std::string ArtifactsDir();
// Turns a Unix path (as CTest passes them) into one a Win32 program can open.
std::string DosPath(const std::string& path);
// "Suite.Test" of the running GoogleTest test, or "no-test".
std::string CurrentTestName();
// A name no other process uses, for events and files, also beside other
// checkouts' test runs.
std::string UniqueName(const std::string& stem);

// Quotes one argument so that the C runtime's parser gives it back unchanged.
std::string QuoteArgument(const std::string& arg);

// A child process that is ended when the object goes, unless it ended before.
class Process {
public:
    Process() = default;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    Process(Process&& other) noexcept;
    Process& operator=(Process&& other) noexcept;
    ~Process();

    // Starts exePath with the arguments; false (and a GoogleTest failure) if it cannot.
    bool Start(const std::string& exePath, const std::vector<std::string>& args);

    bool IsRunning() const;
    DWORD Id() const { return m_id; }
    HANDLE Handle() const { return m_process; }
    // Waits for the end; the exit code, or nothing if it still runs after the timeout.
    std::optional<DWORD> WaitForExit(Duration timeout = kDefaultTimeout);
    // Ends it at once if it still runs.
    void Kill();

private:
    void Reset();

    HANDLE m_process{nullptr};
    DWORD m_id{0};
};

// Runs a Linux program from this Win32 process: only the release test, which
// builds the release on the Linux host, needs one. Wine starts
// it detached, without a handle to wait on, so the command reports its exit status
// through a file; the status, or nothing if it did not finish in time.
std::optional<int> RunUnixCommand(const std::string& shellCommand, Duration timeout = kDefaultTimeout);

// Why RunUnixCommand cannot start the shell here, or nothing when it can: it
// needs Wine and a drive that reaches /bin/sh (a prefix set up as Windows is
// has none).
std::optional<std::string> UnixShellUnreachable();

}  // namespace e2e
