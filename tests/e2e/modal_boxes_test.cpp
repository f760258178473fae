// Every message box and dialog the program shows, with a close request, the
// session's end, a refresh and a window command arriving from outside while
// it is up: each case ends cleanly once the box is answered.
#include <gtest/gtest.h>
#include <windows.h>

#include "about/about_ids.h"
#include "fixtures/link_handlers.h"
#include "framework/ids.h"
#include "modal_states.h"
#include "support/printers.h"

namespace e2e {
namespace {

using modal::Answer;
using modal::Program;
using modal::State;
using modal::WaitForBox;

// A box brought up by a command posted to the main window.
std::function<HWND(Program&)> BoxAfter(UINT command, std::string text = "")
{
    // Both values are captured by copy, because the returned function is called later, from the
    // state table, when the parameters of BoxAfter no longer exist.
    return [command, text](Program& run) {
        // Posted, not sent: the command's handler runs the box's modal loop, so a sent message
        // would not return until the box was answered, and the wait below would never see it.
        PostMessageA(run.frame, WM_COMMAND, command, 0);
        return WaitForBox(run.process.Id(), nullptr, text);
    };
}

// The one box or dialog of the state, answered with that button.
std::function<void(Program&)> AnswerWith(int button)
{
    // Only the button is fixed here; run.shown is read when the answer is given, by which time the
    // state's opening function has found its window.
    return [button](Program& run) { Answer(run.shown, button); };
}

// The state's dialog with the box over it: the box is answered, then the dialog.
std::function<void(Program&)> AnswerBoxThenDialog(int dialogButton)
{
    return [dialogButton](Program& run) {
        // The box is modal over the dialog, so it has to go first. If no box is found, the dialog
        // alone is answered.
        if (HWND box = modal::FindBox(run.process.Id(), run.shown))
            Answer(box, IDOK);
        Answer(run.shown, dialogButton);
    };
}

HWND FileNameBox(HWND dialog)
{
    // Here the edit control sits inside a combo box, so it is searched for among the descendants;
    // a dialog without that combo box has the edit as a direct child.
    if (HWND edit = FindDescendant(GetDlgItem(dialog, 0x47c), "Edit"))  // cmb13
        return edit;
    return GetDlgItem(dialog, 0x480);  // edt1 in older dialogs
}

// Fixture that holds the link-handler lock for the whole test. Members are destroyed in reverse
// order, so m_handlers goes while m_lock is still held; keep the lock declared first.
class ModalBoxes : public testing::Test {
protected:
    void SetUp() override
    {
        // The lock and the saved copy are checked before anything is written: a failed ASSERT
        // leaves SetUp at once, so the handlers are not changed without both.
        ASSERT_TRUE(m_lock.Owned());
        ASSERT_TRUE(m_handlers.Saved()) << m_handlers.Error();
        // The link opens nothing: its failure box is one of the states.
        const std::string missing = "\"C:\\holtscan-test\\missing.exe\" \"%1\"";
        // Both schemes get the missing program, so the failure does not depend on which of them
        // the link uses.
        ASSERT_TRUE(linktest::SetDefaultValue(HKEY_CLASSES_ROOT, "http\\shell\\open\\command", missing));
        ASSERT_TRUE(linktest::SetDefaultValue(HKEY_CLASSES_ROOT, "https\\shell\\open\\command", missing));
    }
    void TearDown() override
    {
        if (HasFailure())
            SaveScreenshot("at-failure");
    }

    linktest::HandlerLock m_lock;
    linktest::SavedHandlers m_handlers;
    TempFolder m_temp;
};

TEST_F(ModalBoxes, EveryBoxAndDialogSurvivesEveryOutsideEvent)
{
    // These files outlast every case below: the paths are reused by all the runs, and m_temp lives
    // until the test ends.
    const std::string opened = m_temp.File("opened.txt", "");
    const std::string older = m_temp.File("older.txt", "");
    const std::string held = m_temp.HeldFile("held.txt", "");
    const std::string gone = m_temp.Missing("gone.txt");
    const std::vector<std::string> both{opened, older};

    const auto about = [](Program& run) {
        PostMessageA(run.frame, WM_COMMAND, ID_APP_ABOUT, 0);
        return WaitForDialog(run.process.Id(), "About Holtscan");
    };
    const auto openDialog = [](Program& run) {
        PostMessageA(run.frame, WM_COMMAND, ID_FILE_OPEN, 0);
        return WaitForDialog(run.process.Id(), "Open");
    };
    // The returned pointer owns the restricted key even as shared_ptr<void>, so the restriction
    // lasts as long as the caller keeps it. The Extra value is written first, while the key still
    // allows it.
    const auto unregisterFails = [] {
        // A section that cannot be read cannot be removed.
        reg::WriteDword(std::string(reg::kLayoutKey) + "\\Extra", "kept", 1);
        // These two rights leave out reading values and listing subkeys, but still allow the key's
        // permissions to be changed back.
        return std::shared_ptr<void>(std::make_shared<reg::RestrictedKey>(HKEY_CURRENT_USER, reg::kLayoutKey,
                                                                          READ_CONTROL | WRITE_DAC));
    };

    // Values match State's fields by position, and those left off the end keep their defaults. The
    // lambdas that capture by reference rely on the locals above, which is fine as the table is
    // used only within this test. In the recent-file state, opened takes the first place and gone
    // the second, hence ID_FILE_MRU_FILE1 + 1.
    const State states[] = {
        {"the Save box",
         {opened},
         {older},
         true,
         BoxAfter(ID_FILE_SAVE, "nothing to save"),
         AnswerWith(IDOK),
         0,
         both},
        {"the Save As box",
         {opened},
         {older},
         true,
         BoxAfter(ID_FILE_SAVE_AS, "nothing to save"),
         AnswerWith(IDOK),
         0,
         both},
        {"the dde box",
         {"/dde"},
         {older},
         false,
         [](Program& run) { return WaitForBox(run.process.Id(), nullptr, "requests from other programs"); },
         AnswerWith(IDOK),
         0,
         {older}},
        {"the open-failure box at start-up",
         {held},
         {older},
         false,
         [](Program& run) { return WaitForBox(run.process.Id(), nullptr, "held.txt"); },
         AnswerWith(IDOK),
         0,
         {older},
         false},
        {"the open-failure box after Open",
         {opened},
         {older},
         true,
         [&](Program& run) -> HWND {
             // A null return means the state was not reached, here because the Open dialog never
             // came up.
             HWND dialog = openDialog(run);
             if (!dialog)
                 return nullptr;
             // Sent, so that the name is in place before OK is pressed; the system copies
             // WM_SETTEXT's string into the other process.
             SendMessageA(FileNameBox(dialog), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(held.c_str()));
             // Posted, since handling OK brings up the failure box and a sent message would wait
             // for its answer.
             PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
             return WaitForBox(run.process.Id(), nullptr, "held.txt");
         },
         AnswerWith(IDOK),
         0,
         both},
        {"the recent-file failure box",
         {opened},
         {gone},
         true,
         BoxAfter(ID_FILE_MRU_FILE1 + 1, "gone.txt"),
         AnswerWith(IDOK),
         0,
         {opened},
         true,
         false,
         nullptr,
         std::vector<std::string>{opened, gone}},
        {"the About box", {opened}, {older}, true, about, AnswerWith(IDOK), 0, both},
        {"the About box's link-failure box",
         {opened},
         {older},
         true,
         [&](Program& run) -> HWND {
             HWND box = about(run);
             if (!box)
                 return nullptr;
             // Space presses the link from the keyboard. In 0x00390001 the low word is a repeat
             // count of 1 and 0x39 is the scan code of Space.
             PostInput(GetDlgItem(box, IDC_ABOUT_LINK), WM_KEYDOWN, VK_SPACE, 0x00390001);
             // The failure box is only waited for; the About box is what is returned, so that
             // AnswerBoxThenDialog can look for the box over run.shown and then close the dialog
             // itself.
             return WaitForBox(run.process.Id(), box, "Can't open link") ? box : nullptr;
         },
         AnswerBoxThenDialog(IDOK),
         0,
         both},
        {"the Open dialog", {opened}, {older}, true, openDialog, AnswerWith(IDCANCEL), 0, both},
        {"the Unregister box",
         {"/Unregister"},
         {older},
         false,
         [](Program& run) { return WaitForBox(run.process.Id(), nullptr, "removed"); },
         AnswerWith(IDOK),
         0,
         {},
         false,
         true},
        {"the Unregister failure box",
         {"/Unregister"},
         {older},
         false,
         [](Program& run) { return WaitForBox(run.process.Id(), nullptr, "ListViewExt"); },
         AnswerWith(IDOK),
         1,
         {},
         false,
         false,
         unregisterFails},
    };
    // Every state is paired with every event, so a new state adds one RunCase call per entry of
    // kEvents.
    for (const State& state : states)
        for (modal::Event event : modal::kEvents)
            modal::RunCase(state, event);
}

// The printer dialogs come up only where there is a printer.
TEST_F(ModalBoxes, ThePrintDialogsSurviveEveryOutsideEvent)
{
    // An empty reason means there is a printer; otherwise the text becomes the skip message.
    if (const std::string why = printers::NoPrinterReason(); !why.empty())
        GTEST_SKIP() << why;
    const std::string opened = m_temp.File("opened.txt", "");
    const std::string older = m_temp.File("older.txt", "");
    const std::vector<std::string> both{opened, older};
    // Both dialogs are answered with Cancel, so no job is started.
    const State states[] = {
        {"the Print dialog",
         {opened},
         {older},
         true,
         [](Program& run) {
             PostMessageA(run.frame, WM_COMMAND, ID_FILE_PRINT, 0);
             return WaitForDialog(run.process.Id(), "Print");
         },
         AnswerWith(IDCANCEL),
         0,
         both},
        {"the Print Setup dialog",
         {opened},
         {older},
         true,
         [](Program& run) {
             PostMessageA(run.frame, WM_COMMAND, ID_FILE_PRINT_SETUP, 0);
             // No title is passed here, unlike for the Print dialog, so the wait does not check
             // which dialog came up.
             return WaitForDialog(run.process.Id());
         },
         AnswerWith(IDCANCEL),
         0,
         both},
    };
    for (const State& state : states)
        for (modal::Event event : modal::kEvents)
            modal::RunCase(state, event);
}

}  // namespace
}  // namespace e2e
