// The threads of this process, noted as each one starts and ends, so that a
// walk over the desktop's windows can tell the windows of our own other
// threads without a snapshot of every thread the system runs.
#pragma once

#include <windows.h>

#include <optional>
#include <vector>

namespace holtscan {

// The ids of this process's running threads but the calling one, or none
// when more threads ran at once than the table holds: then only a snapshot
// of the system's threads tells.
std::optional<std::vector<DWORD>> OurOtherThreads();

}  // namespace holtscan
