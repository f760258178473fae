// Printing's modal states: a job inside the printer driver's file dialog and
// the "no printer" boxes, each with every outside event.
#include <gtest/gtest.h>
#include <windows.h>

#include "framework/ids.h"
#include "modal_states.h"
#include "support/printers.h"

namespace e2e {
namespace {

using modal::Answer;
using modal::Program;
using modal::State;
using modal::WaitForBox;

std::function<HWND(Program&)> BoxAfter(UINT command, std::string text)
{
    return [command, text](Program& run) {
        PostMessageA(run.frame, WM_COMMAND, command, 0);
        return WaitForBox(run.process.Id(), nullptr, text);
    };
}

void AnswerOk(Program& run)
{
    Answer(run.shown, IDOK);
}

class ModalPrinting : public testing::Test {
protected:
    void TearDown() override
    {
        if (HasFailure())
            SaveScreenshot("at-failure");
    }
    TempFolder m_temp;
};

TEST_F(ModalPrinting, AJobInItsFileDialogAndTheNoPrinterBoxesSurviveEveryOutsideEvent)
{
    const std::string opened = m_temp.File("opened.txt", "");
    const std::string older = m_temp.File("older.txt", "");
    const std::vector<std::string> both{opened, older};
    {
        printers::FilePrinterAsDefault toFile;
        // From the command line, which prints without showing the window,
        // to the printer by its name alone. Given a file, the job comes out;
        // one that a close called off ends with 1.
        const std::string out = m_temp.Missing("job.out");
        State inFileDialog{"a print job inside its file dialog",
                           {"/pt", opened, printers::FilePrinterAsDefault::kName, "WINSPOOL", ""},
                           {older},
                           false,
                           [](Program& run) { return WaitForDialog(run.process.Id(), "Print to File"); },
                           [out](Program& run) {
                               if (!IsWindow(run.shown))
                                   return;
                               DeleteFileA(out.c_str());  // or the dialog asks to replace it
                               if (HWND edit = FindDescendant(run.shown, "Edit"))
                                   SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(out.c_str()));
                               Answer(run.shown, IDOK);
                           },
                           0,
                           both};
        inFileDialog.exitCodeWhenClosed = 1;
        for (modal::Event event : modal::kEvents)
            modal::RunCase(inFileDialog, event);
    }
    printers::NoPrinters none;
    const State noPrinter[] = {
        {"Print's no-printer box",
         {opened},
         {older},
         true,
         BoxAfter(ID_FILE_PRINT, "No printers"),
         AnswerOk,
         0,
         both},
        {"Print Setup's no-printer box",
         {opened},
         {older},
         true,
         BoxAfter(ID_FILE_PRINT_SETUP, "No printers"),
         AnswerOk,
         0,
         both},
        {"the direct print's no-printer box",
         {opened},
         {older},
         true,
         BoxAfter(ID_FILE_PRINT_DIRECT, "No printers"),
         AnswerOk,
         0,
         both},
    };
    for (const State& state : noPrinter)
        for (modal::Event event : modal::kEvents)
            modal::RunCase(state, event);
}

}  // namespace
}  // namespace e2e
