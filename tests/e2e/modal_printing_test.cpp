// Printing's modal states: a job inside the printer driver's file dialog, a
// job with its Printing box up, and the "no printer" boxes, each with every
// outside event.
#include <gtest/gtest.h>
#include <windows.h>

#include "framework/ids.h"
#include "modal_states.h"
#include "support/printers.h"
#include "support/session.h"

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

// The printer takes its time before the page while the variable is set,
// so that the Printing box stays up until it is answered.
std::shared_ptr<void> SlowPrinter()
{
    SetEnvironmentVariableA("HOLTSCAN_PRINT_HOLD_MS", "30000");
    return std::shared_ptr<void>(nullptr,
                                 [](void*) { SetEnvironmentVariableA("HOLTSCAN_PRINT_HOLD_MS", nullptr); });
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

TEST_F(ModalPrinting, AJobInItsFileDialogOrWithItsPrintingBoxSurvivesEveryOutsideEvent)
{
    if (const std::string why = printers::NoPrinterReason(); !why.empty())
        GTEST_SKIP() << why;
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
        // Given its file, the job holds its page with the Printing box up,
        // and the box's Cancel ends it.
        const std::string cancelled = m_temp.Missing("cancelled.out");
        State printingBox{
            "a print job's Printing box",
            {opened},
            {older},
            true,
            [cancelled](Program& run) -> HWND {
                PostMessageA(run.frame, WM_COMMAND, ID_FILE_PRINT_DIRECT, 0);
                // The default printer may be the one that asks
                // for a file, or the one the system gave.
                HWND shown = nullptr;
                WaitUntil([&] {
                    shown = modal::FindBox(run.process.Id(), nullptr, "Printing");
                    if (!shown)
                        shown = FindDialog(run.process.Id(), "Print to File");
                    return shown != nullptr;
                });
                if (!shown || WindowTitle(shown) != "Print to File")
                    return shown;
                DeleteFileA(cancelled.c_str());
                if (HWND edit = FindDescendant(shown, "Edit"))
                    SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(cancelled.c_str()));
                Answer(shown, IDOK);
                return WaitForBox(run.process.Id(), nullptr, "Printing");
            },
            [](Program& run) {
                Answer(run.shown, IDCANCEL);
                // Unless a close is taking it, the main window was enabled
                // before the box went and took the activation back.
                const auto carriesOn = [&] { return IsWindow(run.frame) && IsWindowVisible(run.frame); };
                const auto active = [&] { return modal::GuiInfo(run.frame).hwndActive; };
                WaitUntil([&] { return !carriesOn() || IsWindowEnabled(run.frame); });
                WaitUntil([&] { return !carriesOn() || active() == run.frame; });
                if (!carriesOn())
                    return;
                EXPECT_TRUE(IsWindowEnabled(run.frame)) << "the main window stayed disabled after Cancel";
                EXPECT_EQ(active(), run.frame)
                    << "after Cancel \"" << WindowTitle(active()) << "\" is active";
            },
            0,
            both};
        printingBox.prepare = SlowPrinter;
        for (const State* state : {&inFileDialog, &printingBox})
            for (modal::Event event : modal::kEvents)
                modal::RunCase(*state, event);
    }
}

TEST_F(ModalPrinting, TheNoPrinterBoxesSurviveEveryOutsideEvent)
{
    // Taking the printers away is only done where they are the test's own:
    // a test ended meanwhile would leave a person's computer without them.
    if (!UnderWine())
        GTEST_SKIP() << "it would delete this computer's printers; it runs in a Wine prefix of its own";
    const std::string opened = m_temp.File("opened.txt", "");
    const std::string older = m_temp.File("older.txt", "");
    const std::vector<std::string> both{opened, older};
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
