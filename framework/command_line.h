// The program's command-line forms: a file name and the flags p, pt, dde,
// Unregister/Unregserver, Embedding and Automation. Platform-free.
#pragma once

#include <string>
#include <vector>

namespace holtscan {

enum class ShellCommand { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppUnregister, FileNothing };

struct CommandLineInfo {
    ShellCommand m_nShellCommand = ShellCommand::FileNew;
    std::string m_strFileName;
    std::string m_strPrinterName;
    std::string m_strDriverName;
    std::string m_strPortName;
    bool m_bRunEmbedded = false;  // started by OLE: unregistering shows nothing
};

// args are the parameters after the program name, as the C runtime split
// them. A parameter beginning with '-' or '/' is a flag named by the rest;
// "p", "pt" and "dde" are compared exactly, other names without regard to
// case; unknown flags are ignored. The first other parameter is the file
// name; after "pt" the next three are printer, driver and port, wherever
// the flag stands. A non-empty file name turns FileNew into FileOpen.
// Automation, like any flag not named here, changes nothing: the program
// offers no OLE.
CommandLineInfo ParseCommandLine(const std::vector<std::string>& args);

}  // namespace holtscan
