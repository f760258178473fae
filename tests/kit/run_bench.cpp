// The test kit's benchmark runner: the figures a user sees, measured on this
// machine's desktop against their baselines, printed as one table and
// written to bench-results.md at the top of the kit.
//
//   run_bench.exe [--runs N]
//
// F5 to a painted list at 200 and 500 windows against the raw walk plus a
// plain repaint, the fill at 500 and 5,000 windows against the raw walk
// (fill_bench.exe), start-up against the minimal list program
// (launch_bench.exe), and the size of the executable. The program that ships
// uses the person's own settings, so they are saved to a file first and put
// back at the end, as the tests do.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

#include "tests/kit/kit_process.h"
#include "tests/kit/person_settings.h"

namespace {

constexpr int kBenchTimeoutSeconds = 3600;

long long FileSize(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) {
        return -1;
    }
    return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// Whether the executable still has its symbols: a COFF symbol table or
// DWARF sections (their long names live in that table as "/N").
bool CarriesSymbols(const std::string& path)
{
    const std::string image = kit::ReadWholeFile(path);
    if (image.size() < sizeof(IMAGE_DOS_HEADER)) {
        return false;
    }
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(image.data());
    const size_t at = static_cast<size_t>(dos->e_lfanew);
    if (at + sizeof(IMAGE_NT_HEADERS32) > image.size()) {
        return false;
    }
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(image.data() + at);
    return nt->FileHeader.PointerToSymbolTable != 0 || nt->FileHeader.NumberOfSymbols != 0;
}

// One benchmark program's table; its progress and errors go to the console.
bool RunBench(const std::string& commandLine, const std::string& folder, const std::string& outputPath,
              const std::string& what, std::string& table)
{
    std::fprintf(stderr, "bench: %s\n", what.c_str());
    const std::string errorsPath = outputPath + ".errors";
    const kit::RunResult run =
        kit::RunProgram(commandLine, folder, outputPath, kBenchTimeoutSeconds, errorsPath);
    const std::string errors = kit::ReadWholeFile(errorsPath);
    std::fwrite(errors.data(), 1, errors.size(), stderr);
    if (!run.started || run.timedOut || run.exitCode != 0) {
        std::fprintf(stderr, "bench: %s %s\n", commandLine.c_str(),
                     !run.started   ? run.error.c_str()
                     : run.timedOut ? "timed out"
                                    : ("ended with exit code " + std::to_string(run.exitCode)).c_str());
        return false;
    }
    table = kit::ReadWholeFile(outputPath);
    // The file is written back in text mode, which adds the carriage returns again.
    std::string plain;
    for (const char c : table) {
        if (c != '\r') {
            plain += c;
        }
    }
    while (!plain.empty() && plain.back() == '\n') {
        plain.pop_back();
    }
    table = plain;
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    int runs = 7;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) {
            runs = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: run_bench.exe [--runs N]\n");
            return 2;
        }
    }
    const std::string benchDir = kit::OwnFolder();
    const std::string top = kit::ParentOf(benchDir);
    const std::string exe = top + "\\bin\\Holtscan.exe";
    const std::string logs = top + "\\logs";
    ::CreateDirectoryA(logs.c_str(), nullptr);

    const std::string savedFile = top + "\\" + kit::kSavedSettingsFile;
    std::string error;
    if (!kit::KeepAside(savedFile, error)) {
        std::fprintf(stderr, "Nothing is measured: %s.\n", error.c_str());
        return 2;
    }
    // On every way out; run-tests.cmd or the next run-bench.cmd puts them
    // back if this one is cut off.
    struct PutBackAtEnd {
        const std::string& file;
        ~PutBackAtEnd()
        {
            std::string why;
            if (kit::PutBack(file, why) == kit::PutBackResult::Failed) {
                std::fprintf(stderr, "Your Holtscan settings are not back yet: %s.\n", why.c_str());
            }
        }
    } putBack{savedFile};

    std::string fill;
    std::string launch;
    const std::string runsText = std::to_string(runs);
    if (!RunBench("\"" + benchDir + "\\fill_bench.exe\" \"" + exe + "\" --runs " + runsText +
                      " --user 200,500 --counts 500,5000 --phases",
                  benchDir, logs + "\\fill_bench.txt", "the fill (a few minutes)", fill) ||
        !RunBench("\"" + benchDir + "\\launch_bench.exe\" \"" + exe + "\" --runs " + std::to_string(runs + 2),
                  benchDir, logs + "\\launch_bench.txt", "start-up and memory", launch)) {
        return 1;
    }

    SYSTEM_INFO system{};
    ::GetNativeSystemInfo(&system);
    char when[64];
    const std::time_t now = std::time(nullptr);
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M UTC", std::gmtime(&now));
    const long long size = FileSize(exe);
    const long long minimalSize = FileSize(benchDir + "\\minimal_list.exe");
    const bool symbols = CarriesSymbols(exe);

    const std::string resultsPath = top + "\\bench-results.md";
    const std::unique_ptr<FILE, int (*)(FILE*)> results(std::fopen(resultsPath.c_str(), "w"), &std::fclose);
    for (FILE* out : {stdout, results.get()}) {
        if (!out) {
            continue;
        }
        std::fprintf(out, "# Holtscan benchmarks\n\n%s, %lu cores, %s, the desktop as it was.\n\n", when,
                     static_cast<unsigned long>(system.dwNumberOfProcessors), kit::PlatformName().c_str());
        std::fprintf(out, "%s\n\n%s\n\n", fill.c_str(), launch.c_str());
        std::fprintf(out,
                     "Size of the executable:\n\n| file | bytes | |\n|---|---:|---|\n"
                     "| Holtscan.exe | %lld | %s |\n",
                     size, symbols ? "carries symbols" : "stripped");
        if (!symbols) {
            std::fprintf(out, "| Holtscan.exe, stripped | %lld | |\n", size);
        }
        std::fprintf(out, "| minimal_list.exe | %lld | |\n", minimalSize);
        std::fflush(out);
    }
    if (!results) {
        std::fprintf(stderr, "bench: cannot write %s\n", resultsPath.c_str());
        return 1;
    }
    std::fprintf(stderr, "bench: written to %s\n", resultsPath.c_str());
    return 0;
}
