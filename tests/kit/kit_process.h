// Running one program of the kit with its output in a file and a time-out,
// and ending everything it started once it is over.
#pragma once

#include <windows.h>

#include <string>

#include "framework/handles.h"

namespace kit {

// Process, thread and job handles: null when there is none.
struct KernelTraits {
    using type = HANDLE;
    static HANDLE none() noexcept { return nullptr; }
    static void close(HANDLE h) noexcept { ::CloseHandle(h); }
};
using UniqueKernel = handles::Unique<KernelTraits>;

struct RunResult {
    bool started{false};
    std::string error;  // why it did not start
    bool timedOut{false};
    unsigned long exitCode{0};
    // Programs it started and left running, ended by us.
    unsigned long leftRunning{0};
    double seconds{0};
};

// Runs commandLine in folder with its output written to outputPath and its
// errors to errorsPath (empty: the same file), waiting at most timeoutSeconds. It and every program it
// starts run in a job, so that nothing of one run outlives it.
RunResult RunProgram(const std::string& commandLine, const std::string& folder, const std::string& outputPath,
                     int timeoutSeconds, const std::string& errorsPath = {});

// The folder of this program and the one above it, without a trailing backslash.
std::string OwnFolder();
std::string ParentOf(const std::string& folder);

// A whole file, or nothing when it cannot be read.
std::string ReadWholeFile(const std::string& path);

// The platform as a line: Windows' version, or Wine's where it runs.
std::string PlatformName();

}  // namespace kit
