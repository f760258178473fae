// Running the kit's programs one after the other.
#include "tests/kit/kit_process.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace kit {

// Starts a child process with its standard handles redirected to files, holds it to a time-out and
// reports how it ended. RunProgram opens the files and the job first, creates the process
// suspended, and resumes it only after trying to put it in the job. A result with started false
// carries the reason in error, and its other fields keep their defaults. The remaining functions
// work on their own: they find folders, read a file back for the caller to judge, and name the
// platform.
RunResult RunProgram(const std::string& commandLine, const std::string& folder, const std::string& outputPath,
                     int timeoutSeconds, const std::string& errorsPath)
{
    RunResult result;
    // TRUE makes the handles opened with this inheritable; the child could not use the ones named
    // in startup otherwise.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    handles::UniqueFile output(::CreateFileA(outputPath.c_str(), GENERIC_WRITE,
                                             FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, CREATE_ALWAYS,
                                             FILE_ATTRIBUTE_NORMAL, nullptr));
    // Reading from NUL gives the child end of file at once, so it cannot sit waiting for typed
    // input until the time-out.
    handles::UniqueFile input(::CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                            OPEN_EXISTING, 0, nullptr));
    handles::UniqueFile errors;
    if (!errorsPath.empty()) {
        errors.reset(::CreateFileA(errorsPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    }
    if (!output || !input || (!errorsPath.empty() && !errors)) {
        result.error = "cannot open " + outputPath + ", error " + std::to_string(::GetLastError());
        return result;
    }
    // A runner inside a job of its own that forbids nesting (Windows 7, some CI
    // services) cannot put the test into another; the test then runs without.
    UniqueKernel job(::CreateJobObjectA(nullptr, nullptr));
    if (job) {
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        // Windows ends whatever is in the job when its last handle closes, so the children go even
        // if this process dies before it reaches TerminateJobObject below.
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        ::SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits, sizeof limits);
    }

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input.get();
    startup.hStdOutput = output.get();
    // Sharing one handle means sharing one file position, so output and errors follow each other
    // instead of overwriting.
    startup.hStdError = errors ? errors.get() : output.get();
    PROCESS_INFORMATION info{};
    std::string line = commandLine;
    LARGE_INTEGER frequency{};
    LARGE_INTEGER began{};
    ::QueryPerformanceFrequency(&frequency);
    ::QueryPerformanceCounter(&began);
    if (!::CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr,
                          folder.c_str(), &startup, &info)) {
        result.error = "cannot start " + commandLine + ", error " + std::to_string(::GetLastError());
        return result;
    }
    UniqueKernel process(info.hProcess);
    UniqueKernel thread(info.hThread);
    // The process is still suspended here, so it cannot have started anything outside the job. If
    // the assignment is refused, dropping the job skips the accounting below, and leftRunning
    // stays 0.
    if (job && !::AssignProcessToJobObject(job.get(), process.get())) {
        job.reset();
    }
    ::ResumeThread(thread.get());
    result.started = true;

    const DWORD wait = ::WaitForSingleObject(process.get(), static_cast<DWORD>(timeoutSeconds) * 1000);
    // A failed wait counts as a time-out too. TerminateProcess returns before the process is gone,
    // so the second wait gives it up to ten seconds to end before its exit code is read.
    if (wait != WAIT_OBJECT_0) {
        result.timedOut = true;
        ::TerminateProcess(process.get(), 1);
        ::WaitForSingleObject(process.get(), 10000);
    }
    LARGE_INTEGER ended{};
    ::QueryPerformanceCounter(&ended);
    // Ticks over ticks per second: 25,000,000 at a frequency of 10,000,000 make 2.5 s. The count
    // began before CreateProcessA, so starting the process is included.
    result.seconds =
        static_cast<double>(ended.QuadPart - began.QuadPart) / static_cast<double>(frequency.QuadPart);
    DWORD code = 0;
    ::GetExitCodeProcess(process.get(), &code);
    result.exitCode = code;
    if (job) {
        JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting{};
        if (::QueryInformationJobObject(job.get(), JobObjectBasicAccountingInformation, &accounting,
                                        sizeof accounting, nullptr)) {
            result.leftRunning = accounting.ActiveProcesses;
        }
        // What it left running would otherwise be on the next test's desktop.
        ::TerminateJobObject(job.get(), 1);
    }
    return result;
}

std::string OwnFolder()
{
    char path[MAX_PATH];
    const DWORD n = ::GetModuleFileNameA(nullptr, path, sizeof path);
    return ParentOf(std::string(path, n));
}

std::string ParentOf(const std::string& folder)
{
    // Either separator counts: "C:\kit\bin" gives "C:\kit", and a bare name without one gives ".".
    const size_t slash = folder.find_last_of("\\/");
    return slash == std::string::npos ? std::string(".") : folder.substr(0, slash);
}

std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string PlatformName()
{
    HMODULE ntdll = ::GetModuleHandleA("ntdll.dll");
    using WineVersion = const char*(CDECL*)();
    // Only Wine's ntdll exports this function, so finding it is itself the test.
    if (const auto wine = reinterpret_cast<WineVersion>(
            reinterpret_cast<void*>(::GetProcAddress(ntdll, "wine_get_version")))) {
        return std::string("Wine ") + wine();
    }
    // GetVersionEx answers as the manifest allows; RtlGetVersion tells the truth.
    using GetVersion = LONG(WINAPI*)(OSVERSIONINFOW*);
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof version;
    if (const auto get =
            reinterpret_cast<GetVersion>(reinterpret_cast<void*>(::GetProcAddress(ntdll, "RtlGetVersion")));
        get && get(&version) == 0) {
        // The longest text fits: 16 fixed characters and three numbers of at most ten digits make
        // 46.
        char text[64];
        std::snprintf(text, sizeof text, "Windows %lu.%lu build %lu", version.dwMajorVersion,
                      version.dwMinorVersion, version.dwBuildNumber);
        return text;
    }
    return "Windows";
}

}  // namespace kit
