// Bad input and faults, end to end: a damaged or unwritable profile, titles
// no one would choose, thousands of windows, windows vanishing under the
// fill, and command lines that make no sense. Each must end soundly: no
// crash, no hang, a message where the user must be told, and a stored
// layout that is still usable afterwards.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/resource.h"
#include "dialog_helpers.h"
#include "framework/ids.h"
#include "support/desktop.h"
#include "support/holtscan.h"
#include "support/listview.h"
#include "support/process.h"
#include "support/registry.h"
#include "support/remote.h"
#include "support/session.h"
#include "support/wait.h"
#include "support/winfixture.h"

namespace e2e {
namespace {

const std::vector<std::string> kHeaders{"Title", "Active", "Minimized", "Maximized"};
constexpr int kColumns = 4;
constexpr int kWidestColumn = 0x7FFF;  // the widest width the list takes

bool IsArrangement(const std::vector<int>& order)
{
    std::set<int> seen(order.begin(), order.end());
    return seen.size() == order.size() &&
           (order.empty() || (*seen.begin() == 0 && *seen.rbegin() == static_cast<int>(order.size()) - 1));
}

// A value of any type and size under the layout key.
void WriteRaw(const std::string& name, DWORD type, const std::string& bytes)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, reg::kLayoutKey.c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, name.c_str(), 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                   static_cast<DWORD>(bytes.size()));
    RegCloseKey(key);
}

std::string Bytes(unsigned long long value, size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
    return bytes;
}

void WriteWidths(const std::vector<int>& widths)
{
    for (size_t i = 0; i < widths.size(); ++i) {
        reg::WriteDword(reg::kLayoutKey, reg::WidthName(static_cast<int>(i)), static_cast<DWORD>(widths[i]));
    }
}

void WriteOrder(const std::vector<int>& order)
{
    for (size_t i = 0; i < order.size(); ++i) {
        reg::WriteDword(reg::kLayoutKey, reg::OrderName(static_cast<int>(i)), static_cast<DWORD>(order[i]));
    }
}

// Each column's on-screen width and the display order, as the list has them.
struct Layout {
    std::vector<int> widths;
    std::vector<int> order;
};

// The four columns under their own headers, in an order that is an
// arrangement of them, no column wider than the list can take: a layout a
// person can work with, whatever width each column has.
void ExpectUsable(HWND list, const Layout& shown)
{
    EXPECT_EQ(lv::HeaderTexts(list), kHeaders);
    ASSERT_EQ(shown.widths.size(), static_cast<size_t>(kColumns));
    EXPECT_TRUE(IsArrangement(shown.order)) << testing::PrintToString(shown.order);
    for (int w : shown.widths) {
        EXPECT_GE(w, 0);
        EXPECT_LE(w, kWidestColumn);
    }
    EXPECT_GT(lv::RowCount(list), 0);
}

// After the program has ended: every column's two values are 4-byte
// REG_DWORDs holding the layout the program showed.
void ExpectStored(const Layout& shown)
{
    for (int i = 0; i < kColumns; ++i) {
        SCOPED_TRACE("column " + std::to_string(i));
        EXPECT_EQ(reg::ReadDword(reg::kLayoutKey, reg::WidthName(i)), std::optional<DWORD>(shown.widths[i]));
        EXPECT_EQ(reg::ReadDword(reg::kLayoutKey, reg::OrderName(i)), std::optional<DWORD>(shown.order[i]));
    }
}

// What the list measures for a column whose cells never outgrow its header.
int MeasuredStateWidth(HWND list, int column)
{
    return lv::StringWidth(list, kHeaders[column] + "WW");
}

TEST(Faults, DamagedProfileValuesStartWithAUsableLayout)
{
    // Columns 1 and 2 take the bad values: their measured widths do not
    // depend on the desktop's titles, so the fallback can be checked.
    enum class Width { Measured, Zero, AsStored };
    struct Case {
        const char* name;
        std::function<void()> store;
        Width widths;            // of columns 1 and 2
        int stored;              // for AsStored
        std::vector<int> order;  // expected; empty: the natural order
    };
    const std::vector<Case> cases{
        {"REG_SZ",
         [] {
             WriteRaw("1_width", REG_SZ, "150");
             WriteRaw("2_width", REG_SZ, std::string("150\0", 4));
         },
         Width::Measured,
         0,
         {}},
        {"REG_BINARY of 4 bytes",
         [] {
             WriteRaw("1_width", REG_BINARY, Bytes(150, 4));
             WriteRaw("2_order", REG_BINARY, Bytes(0, 4));
         },
         Width::Measured,
         0,
         {}},
        {"REG_QWORD",
         [] {
             WriteRaw("1_width", REG_QWORD, Bytes(150, 8));
             WriteRaw("2_width", REG_QWORD, Bytes(150, 8));
         },
         Width::Measured,
         0,
         {}},
        {"2-byte REG_BINARY and REG_DWORD",
         [] {
             WriteRaw("1_width", REG_BINARY, Bytes(150, 2));
             WriteRaw("2_width", REG_DWORD, Bytes(150, 2));
         },
         Width::Measured,
         0,
         {}},
        {"negative widths",
         [] {
             WriteWidths({200, -1, -100});
         },
         Width::Measured,
         0,
         {}},
        {"widths the list reads as negative",
         [] {
             WriteWidths({200, 0x8000, 100000});
         },
         Width::Measured,
         0,
         {}},
        {"zero widths: hidden, as a user can leave them",
         [] {
             WriteWidths({200, 0, 0});
         },
         Width::Zero,
         0,
         {}},
        {"the widest the list takes",
         [] {
             WriteWidths({200, kWidestColumn, kWidestColumn});
         },
         Width::AsStored,
         kWidestColumn,
         {}},
        {"only the low 16 bits reach the list",
         [] {
             WriteWidths({200, 65636, 65636});
         },
         Width::AsStored,
         100,
         {}},
        {"an order out of range",
         [] {
             WriteOrder({0, 1, 2, 9});
         },
         Width::Measured,
         0,
         {}},
        {"an order with an index twice",
         [] {
             WriteOrder({1, 1, 2, 3});
         },
         Width::Measured,
         0,
         {}},
        {"a negative order",
         [] {
             WriteOrder({-1, 0, 1, 2});
         },
         Width::Measured,
         0,
         {}},
        {"a partly stored order",
         [] { reg::WriteDword(reg::kLayoutKey, "0_order", 3); },
         Width::Measured,
         0,
         {}},
        {"a whole order",
         [] {
             WriteOrder({3, 2, 1, 0});
         },
         Width::Measured,
         0,
         {3, 2, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reg::CleanProfile profile;
        c.store();
        Holtscan app;
        ASSERT_TRUE(app.Launch());
        const Layout shown{lv::ColumnWidths(app.List()), lv::ColumnOrder(app.List())};
        ExpectUsable(app.List(), shown);
        for (int column : {1, 2}) {
            const int expected = c.widths == Width::Measured ? MeasuredStateWidth(app.List(), column)
                                 : c.widths == Width::Zero   ? 0
                                                             : c.stored;
            EXPECT_EQ(shown.widths[column], expected) << "column " << column;
        }
        const std::vector<int> natural{0, 1, 2, 3};
        EXPECT_EQ(shown.order, c.order.empty() ? natural : c.order);
        ASSERT_EQ(app.Close(), std::optional<DWORD>(0));
        ExpectStored(shown);
    }
}

TEST(Faults, SurplusValuesForAHundredColumnsStayUntouched)
{
    reg::CleanProfile profile;
    for (int i = 0; i < 100; ++i) {
        reg::WriteDword(reg::kLayoutKey, reg::WidthName(i), 90 + i);
        reg::WriteDword(reg::kLayoutKey, reg::OrderName(i), 99 - i);
    }
    Holtscan app;
    ASSERT_TRUE(app.Launch());
    // The order read, 99..96, is no arrangement of four columns.
    const Layout shown{lv::ColumnWidths(app.List()), lv::ColumnOrder(app.List())};
    EXPECT_EQ(shown.widths, (std::vector<int>{90, 91, 92, 93}));
    EXPECT_EQ(shown.order, (std::vector<int>{0, 1, 2, 3}));
    ASSERT_EQ(app.Close(), std::optional<DWORD>(0));
    ExpectStored(shown);
    for (int i = kColumns; i < 100; ++i) {
        EXPECT_EQ(reg::ReadDword(reg::kLayoutKey, reg::WidthName(i)), std::optional<DWORD>(90 + i)) << i;
        EXPECT_EQ(reg::ReadDword(reg::kLayoutKey, reg::OrderName(i)), std::optional<DWORD>(99 - i)) << i;
    }
    EXPECT_EQ(reg::ValueNames(reg::kLayoutKey).size(), 200u);
}

TEST(Faults, MissingSectionOrKeyStartsWithDefaultsAndIsWrittenAtExit)
{
    const struct {
        const char* name;
        bool programKey;  // the program's key exists, its section does not
    } cases[] = {{"no section", true}, {"no key at all", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reg::CleanProfile profile;
        if (c.programKey) {
            reg::WriteDword(std::string(reg::kProfileKey) + "\\Settings", "PreviewPages", 0);
        }
        ASSERT_FALSE(reg::KeyExists(reg::kLayoutKey));
        Holtscan app;
        ASSERT_TRUE(app.Launch());
        const Layout shown{lv::ColumnWidths(app.List()), lv::ColumnOrder(app.List())};
        ExpectUsable(app.List(), shown);
        EXPECT_EQ(shown.widths[1], MeasuredStateWidth(app.List(), 1));
        EXPECT_EQ(shown.order, (std::vector<int>{0, 1, 2, 3}));
        ASSERT_EQ(app.Close(), std::optional<DWORD>(0));
        ExpectStored(shown);
    }
}

TEST(Faults, AProfileThatCannotBeWrittenIsReadAndLeftAsItWas)
{
    {
        SCOPED_TRACE("a layout key that only grants reading");
        reg::CleanProfile profile;
        WriteWidths({150, 61, 82, 93});
        WriteOrder({3, 2, 1, 0});
        // Only reading, as an administrator or a policy might allow.
        const reg::RestrictedKey readOnly(HKEY_CURRENT_USER, reg::kLayoutKey, KEY_READ);
        ASSERT_TRUE(readOnly.Made());
        Holtscan app;
        ASSERT_TRUE(app.Launch());
        EXPECT_EQ(lv::ColumnWidths(app.List()), (std::vector<int>{150, 61, 82, 93}));
        EXPECT_EQ(lv::ColumnOrder(app.List()), (std::vector<int>{3, 2, 1, 0}));
        lv::SetColumnWidth(app.List(), 0, 170);  // a change that cannot be kept
        EXPECT_EQ(app.Close(), std::optional<DWORD>(0));
        EXPECT_EQ(reg::ReadDword(reg::kLayoutKey, "0_width"), std::optional<DWORD>(150));
        EXPECT_EQ(reg::ValueNames(reg::kLayoutKey).size(), 8u);
    }
    {
        // Under a volatile key no lasting key can be made: every write fails.
        SCOPED_TRACE("a volatile program key");
        reg::CleanProfile profile;
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, reg::kProfileKey.c_str(), 0, nullptr,
                                  REG_OPTION_VOLATILE, KEY_READ, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(key);
        Holtscan app;
        ASSERT_TRUE(app.Launch());
        const Layout shown{lv::ColumnWidths(app.List()), lv::ColumnOrder(app.List())};
        ExpectUsable(app.List(), shown);
        EXPECT_EQ(app.Close(), std::optional<DWORD>(0));
        EXPECT_FALSE(reg::KeyExists(reg::kLayoutKey));
    }
}

// Top-level windows of this test process with the titles given; the fill
// reads their titles without a message to this thread.
class OwnWindows {
public:
    explicit OwnWindows(const std::vector<std::string>& titles)
    {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "HoltscanFaultsTitle";
        RegisterClassA(&wc);
        for (const std::string& title : titles) {
            // CreateWindow drops a title this long; WM_SETTEXT takes it.
            HWND hwnd = CreateWindowA(wc.lpszClassName, "", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr,
                                      wc.hInstance, nullptr);
            SetWindowTextA(hwnd, title.c_str());
            m_windows.push_back(hwnd);
        }
    }
    ~OwnWindows()
    {
        for (HWND hwnd : m_windows) {
            DestroyWindow(hwnd);
        }
    }
    OwnWindows(const OwnWindows&) = delete;
    OwnWindows& operator=(const OwnWindows&) = delete;
    const std::vector<HWND>& Windows() const { return m_windows; }

private:
    std::vector<HWND> m_windows;
};

// A cell of any length, read into a buffer of the list's own process.
std::string LongCellText(HWND list, int row, int column, size_t capacity)
{
    return lv::CellText(list, row, column, capacity);
}

TEST(Faults, TitlesOfAnyLengthAndAnyBytesAreListedAsTheyAre)
{
    const struct {
        const char* name;
        std::string title;
        std::optional<std::string> cell;  // none: no row
    } cases[] = {
        {"64 KB", std::string(65536, 'k'), std::string(65536, 'k')},
        {"1 MB", std::string("M") + std::string((1 << 20) - 1, 'm'),
         std::string("M") + std::string((1 << 20) - 1, 'm')},
        {"control characters", "\x01\x02 bell\x07 escape\x1b \x7f", "\x01\x02 bell\x07 escape\x1b \x7f"},
        {"bytes of 0x80 and above", "\x80 caf\xe9 \xa0\xff", "\x80 caf\xe9 \xa0\xff"},
        {"a no-break space alone", "\xa0", "\xa0"},
        {"every ASCII white space around", "\t\n\v\f\r inner\t\tkept \r\n\v", "inner\t\tkept"},
        {"white space only", " \t\r\n\v\f ", std::nullopt},
    };
    std::vector<std::string> titles;
    for (const auto& c : cases) {
        titles.push_back(c.title);
    }
    OwnWindows windows(titles);
    reg::CleanProfile profile;
    Holtscan app;
    ASSERT_TRUE(app.Launch());
    const std::vector<LPARAM> data = lv::AllItemData(app.List());
    for (size_t i = 0; i < titles.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        int row = -1;
        for (size_t r = 0; r < data.size(); ++r) {
            if (reinterpret_cast<HWND>(data[r]) == windows.Windows()[i]) {
                row = static_cast<int>(r);
            }
        }
        if (!cases[i].cell) {
            EXPECT_EQ(row, -1);
            continue;
        }
        ASSERT_GE(row, 0) << "no row";
        EXPECT_TRUE(LongCellText(app.List(), row, 0, titles[i].size() + 16) == *cases[i].cell);
        EXPECT_EQ(lv::CellText(app.List(), row, 1), "");
    }
    // The megabyte's width does not wrap round in the list's 16 bits.
    const Layout shown{lv::ColumnWidths(app.List()), lv::ColumnOrder(app.List())};
    ExpectUsable(app.List(), shown);
    EXPECT_EQ(shown.widths[0], kWidestColumn);
    DWORD_PTR ignored = 0;
    EXPECT_TRUE(
        SendMessageTimeoutA(app.Frame(), WM_COMMAND, ID_LIST_REFRESH, 0, SMTO_NORMAL, 30000, &ignored));
    ASSERT_EQ(app.Close(), std::optional<DWORD>(0));
    ExpectStored(shown);
}

bool RefreshAnswered(HWND frame, DWORD timeoutMs)
{
    DWORD_PTR ignored = 0;
    return SendMessageTimeoutA(frame, WM_COMMAND, ID_LIST_REFRESH, 0, SMTO_NORMAL, timeoutMs, &ignored) != 0;
}

bool NoHandleTwice(const std::vector<LPARAM>& data)
{
    return std::set<LPARAM>(data.begin(), data.end()).size() == data.size();
}

TEST(Faults, FiveThousandWindowsAreAllListed)
{
    WinFixture fixture;
    ASSERT_TRUE(fixture.Start({"bulk=5000;hidden"}));
    reg::CleanProfile profile;
    Holtscan app;
    ASSERT_TRUE(app.Launch());
    EXPECT_GE(lv::RowCount(app.List()), 5000);
    EXPECT_TRUE(RefreshAnswered(app.Frame(), 60000));
    const std::vector<LPARAM> data = lv::AllItemData(app.List());
    EXPECT_GE(data.size(), 5000u);
    EXPECT_TRUE(NoHandleTwice(data));
    const std::set<LPARAM> listed(data.begin(), data.end());
    for (HWND hwnd : fixture.Windows()) {
        if (!listed.count(reinterpret_cast<LPARAM>(hwnd))) {
            ADD_FAILURE() << "a fixture window is missing";
            break;
        }
    }
    EXPECT_EQ(app.Close(), std::optional<DWORD>(0));
}

TEST(Faults, WindowsDestroyedUnderTheFillNeitherCrashNorHangIt)
{
    // Steady windows to walk past while others come and go between them.
    WinFixture fixture;
    ASSERT_TRUE(fixture.Start({"bulk=300", "churn"}));
    reg::CleanProfile profile;
    Holtscan app;
    ASSERT_TRUE(app.Launch());
    for (int i = 0; i < 150; ++i) {
        ASSERT_TRUE(RefreshAnswered(app.Frame(), 10000)) << "refresh " << i + 1 << " did not return";
        if (i % 25 == 0) {
            EXPECT_TRUE(NoHandleTwice(lv::AllItemData(app.List()))) << "refresh " << i + 1;
        }
    }
    ASSERT_TRUE(app.process().IsRunning());
    EXPECT_TRUE(fixture.process().IsRunning()) << "the fixture stopped churning";
    EXPECT_EQ(app.Close(), std::optional<DWORD>(0));
}

// While the box that says entry 2 failed is up, another program opens
// entry 3, which moves that file to the top; the entry that goes when the
// box is answered is still the file that failed.
TEST(Faults, TheRecentFileThatFailedIsRemovedWhateverMovedMeanwhile)
{
    reg::CleanProfile profile;
    TempFolder temp;
    const std::string first = temp.File("first.txt", "1");
    const std::string gone = temp.Missing("gone.txt");
    const std::string third = temp.File("third.txt", "3");
    reg::WriteRecentFiles({first, gone, third});
    Holtscan app;
    ASSERT_TRUE(app.Launch());
    PostMessageA(app.Frame(), WM_COMMAND, ID_FILE_MRU_FILE1 + 1, 0);
    HWND box = WaitForDialog(app.process().Id());
    ASSERT_NE(box, nullptr) << "the failure is not reported";
    EXPECT_NE(DialogText(box).find("gone.txt"), std::string::npos) << DialogText(box);
    PostMessageA(app.Frame(), WM_COMMAND, ID_FILE_MRU_FILE1 + 2, 0);
    EXPECT_TRUE(WaitUntil([&] { return WindowTitle(app.Frame()) == "third.txt - Holtscan"; }))
        << WindowTitle(app.Frame());
    // The open brings its frame forward; the frame is disabled by the box,
    // so the box must be what comes forward and takes the Enter, at once.
    ASSERT_TRUE(SendMessageTimeoutA(app.Frame(), WM_NULL, 0, 0, SMTO_NORMAL,
                                    static_cast<UINT>(kDefaultTimeout.count()), nullptr))
        << "the open did not return to the box's loop";
    EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == box; }))
        << "in front: " << ClassName(GetForegroundWindow()) << " " << WindowTitle(GetForegroundWindow());
    PressKey(VK_RETURN);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box) || !IsWindowVisible(box); }))
        << "the box did not take the first Enter";
    EXPECT_TRUE(DismissWithEnter(box));
    ASSERT_EQ(app.Close(), std::optional<DWORD>(0));
    EXPECT_EQ(reg::RecentFiles(), (std::vector<std::string>{third, first}));
}

// A recent file whose name no box could show whole: its failure box keeps
// its words and both ends of the name. Above 32,767 characters the system's
// conversion of the text fails (a heap warning would fail the run).
TEST(Faults, AVeryLongRecentFileIsNamedShortenedInItsFailureBox)
{
    for (const size_t length : {32000u, 40000u}) {
        SCOPED_TRACE(std::to_string(length) + " characters");
        reg::CleanProfile profile;
        TempFolder temp;
        const std::string start = temp.Missing("long-");
        const std::string end = "-end.txt";
        const std::string name = start + std::string(length - start.size() - end.size(), 'y') + end;
        reg::WriteRecentFiles({name});
        Holtscan app;
        ASSERT_TRUE(app.Launch());
        PostMessageA(app.Frame(), WM_COMMAND, ID_FILE_MRU_FILE1, 0);
        HWND box = WaitForDialog(app.process().Id());
        ASSERT_NE(box, nullptr) << "the failure is not reported";
        const std::string text = DialogText(box);
        EXPECT_NE(text.find("Failed to open document."), std::string::npos) << text.substr(0, 200);
        EXPECT_NE(text.find(start + "yyy"), std::string::npos);
        EXPECT_NE(text.find("yyy...yyy"), std::string::npos);
        EXPECT_NE(text.find("yyy" + end), std::string::npos);
        EXPECT_LT(text.size(), 1500u);
        EXPECT_TRUE(DismissWithEnter(box));
        EXPECT_EQ(app.Close(), std::optional<DWORD>(0));
        EXPECT_TRUE(reg::RecentFiles().empty());
    }
}

// The list is written anew at exit, its section removed first with all
// below it, a key whose name the ANSI code page cannot hold among it.
TEST(Faults, AKeyTheCodePageCannotNameInTheRecentFileListDoesNotHoldUpTheExit)
{
    reg::CleanProfile profile;
    TempFolder temp;
    const std::string file = temp.File("kept.txt", "");
    reg::WriteRecentFiles({file});
    ASSERT_TRUE(reg::CreateKeyW(reg::Wide(reg::kRecentKey) + L"\\\u8a2d\u5b9a"));
    Holtscan app;
    ASSERT_TRUE(app.Launch());
    EXPECT_EQ(app.Close(), std::optional<DWORD>(0)) << "the program did not end";
    EXPECT_EQ(reg::RecentFiles(), std::vector<std::string>{file});
    EXPECT_EQ(reg::ValueNames(reg::kRecentKey).size(), 1u);
}

// What a start with that command line came to.
struct Outcome {
    bool ranNormally{false};
    std::vector<std::string> messages;
    std::optional<DWORD> exitCode;
};

// Starts Holtscan with the command line exactly as given, answers every
// box it shows with OK, closes a main window that comes up filled, and
// waits for the end.
Outcome RunWithCommandLine(const std::string& arguments)
{
    Outcome outcome;
    const std::string exe = BinPath("Holtscan.exe");
    std::string commandLine = "\"" + exe + "\" " + arguments;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessA(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info)) {
        ADD_FAILURE() << "cannot start " << commandLine;
        return outcome;
    }
    CountAsOwn(info.dwProcessId);  // its boxes are the test's own to answer
    CloseHandle(info.hThread);
    const auto running = [&] { return WaitForSingleObject(info.hProcess, 0) == WAIT_TIMEOUT; };
    for (int step = 0; step < 4 && running(); ++step) {
        HWND box = nullptr;
        HWND frame = nullptr;
        WaitUntil([&] {
            box = FindDialog(info.dwProcessId);
            for (HWND hwnd : TopLevelWindowsOf(info.dwProcessId)) {
                if (ClassName(hwnd) == kFrameClass && IsWindowVisible(hwnd) &&
                    lv::RowCount(GetDlgItem(hwnd, kListId)) > 0) {
                    frame = hwnd;
                }
            }
            return box || frame || !running();
        });
        if (box) {
            outcome.messages.push_back(DialogText(box));
            PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            WaitUntil([&] { return !IsWindow(box) || !IsWindowVisible(box); });
        } else if (frame) {
            outcome.ranNormally = true;
            PostMessageA(frame, WM_CLOSE, 0, 0);
            break;
        }
    }
    if (WaitForSingleObject(info.hProcess, static_cast<DWORD>(kDefaultTimeout.count())) == WAIT_OBJECT_0) {
        DWORD code = 0;
        GetExitCodeProcess(info.hProcess, &code);
        outcome.exitCode = code;
    } else {
        TerminateProcess(info.hProcess, 0xDEAD);
    }
    CloseHandle(info.hProcess);
    return outcome;
}

TEST(Faults, OddCommandLinesEndInAMessageOrANormalRun)
{
    TempFolder temp;
    const std::string folder = temp.Folder("holtscan-faults-folder");
    const std::string locked = temp.HeldFile("holtscan-faults-locked.txt", "");
    const std::string longName = "C:\\" + std::string(293, 'p') + ".txt";  // 300 characters
    ASSERT_EQ(longName.size(), 300u);

    const struct {
        const char* name;
        std::string arguments;
        bool message;           // told in a box and ended; otherwise a normal run
        std::string mentioned;  // what the box names
    } cases[] = {
        {"a missing file in quotes", "\"C:\\no such folder\\missing.txt\"", true, "missing.txt"},
        {"a folder", "\"" + folder + "\"", true, "holtscan-faults-folder"},
        {"a file another program holds", "\"" + locked + "\"", true, "holtscan-faults-locked"},
        {"a path of 300 characters", longName, true, "pppp"},
        {"an unbalanced quote", "\"C:\\no such folder\\unbalanced.txt", true, "unbalanced.txt"},
        {"unknown flags", "/zzz -frobnicate /P0 --", false, ""},
        {"empty quotes", "\"\"", false, ""},
        {"a lone quote", "\"", false, ""},
        {"only blanks and tabs", " \t  ", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reg::CleanProfile profile;
        const Outcome outcome = RunWithCommandLine(c.arguments);
        EXPECT_EQ(outcome.exitCode, std::optional<DWORD>(0)) << "the program did not end well";
        if (c.message) {
            EXPECT_FALSE(outcome.ranNormally);
            ASSERT_EQ(outcome.messages.size(), 1u);
            EXPECT_NE(outcome.messages[0].find(c.mentioned), std::string::npos) << outcome.messages[0];
        } else {
            EXPECT_TRUE(outcome.ranNormally);
            EXPECT_TRUE(outcome.messages.empty()) << outcome.messages.front();
        }
    }
}

}  // namespace
}  // namespace e2e
