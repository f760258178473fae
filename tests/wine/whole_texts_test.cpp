// Texts whose size the system only estimates come whole in the UTF-8 code
// page, where most scripts take three bytes a character: a profile string
// and a window title of CJK characters. Runs with the program's manifest.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "framework/registry.h"
#include "framework/wnd.h"

namespace {

// Forty CJK characters and an ASCII end.
const std::wstring kCjk = [] {
    std::wstring text;
    for (int i = 0; i < 10; ++i)
        text += L"日本語の";
    return text + L" end";
}();

std::string Ansi(const std::wstring& text)
{
    const int n = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                      nullptr, nullptr);
    std::string narrow(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), narrow.data(), n, nullptr,
                        nullptr);
    return narrow;
}

std::wstring Wide(const std::string& text)
{
    const int n = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
    return wide;
}

TEST(WholeTexts, RunInTheUtf8CodePage)
{
    EXPECT_EQ(GetACP(), static_cast<UINT>(CP_UTF8));
}

// This program's import of RegQueryValueExA, swapped for another while the
// object lives.
class ImportSwap {
public:
    ImportSwap(const char* module, const char* function, void* replacement)
    {
        auto* base = reinterpret_cast<BYTE*>(GetModuleHandleA(nullptr));
        const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(
            base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
        const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
        const auto original = reinterpret_cast<ULONG_PTR>(GetProcAddress(GetModuleHandleA(module), function));
        for (auto* entry = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
             entry->Name != 0; ++entry) {
            for (auto* thunk = reinterpret_cast<IMAGE_THUNK_DATA*>(base + entry->FirstThunk);
                 thunk->u1.Function != 0; ++thunk) {
                if (thunk->u1.Function == original)
                    m_slot = &thunk->u1.Function;
            }
        }
        if (m_slot) {
            m_original = *m_slot;
            Write(reinterpret_cast<ULONG_PTR>(replacement));
        }
    }
    ~ImportSwap()
    {
        if (m_slot)
            Write(m_original);
    }
    ImportSwap(const ImportSwap&) = delete;
    ImportSwap& operator=(const ImportSwap&) = delete;
    bool Made() const { return m_slot != nullptr; }

private:
    void Write(ULONG_PTR value)
    {
        DWORD protection = 0;
        VirtualProtect(m_slot, sizeof *m_slot, PAGE_READWRITE, &protection);
        *m_slot = value;
        VirtualProtect(m_slot, sizeof *m_slot, protection, &protection);
    }
    ULONG_PTR* m_slot = nullptr;
    ULONG_PTR m_original = 0;
};

// RegQueryValueExA whose size query answers the stored UTF-16 size, as
// Windows' does; a read with too little room gets ERROR_MORE_DATA from the
// real call (reached by its address: this program's import is swapped).
LONG WINAPI SizeInUtf16(HKEY key, LPCSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD size)
{
    static const auto real = reinterpret_cast<decltype(&RegQueryValueExA)>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("advapi32.dll"), "RegQueryValueExA")));
    if (!data && size)
        return RegQueryValueExW(key, Wide(name ? name : "").c_str(), reserved, type, nullptr, size);
    return real(key, name, reserved, type, data, size);
}

TEST(WholeTexts, AProfileStringOfCjkCharactersIsReadWhole)
{
    // A key of this run's own, removed at the end.
    const std::string path =
        "Software\\Kelderwick\\Whole texts test " + std::to_string(GetCurrentProcessId());
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, Wide(path).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, L"Value", 0, REG_SZ, reinterpret_cast<const BYTE*>(kCjk.c_str()),
                   static_cast<DWORD>((kCjk.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);

    std::string read;
    EXPECT_TRUE(registry::ReadString(path, "Value", read));
    EXPECT_EQ(read, Ansi(kCjk));
    {
        const ImportSwap swap("advapi32.dll", "RegQueryValueExA", reinterpret_cast<void*>(&SizeInUtf16));
        ASSERT_TRUE(swap.Made()) << "the program imports no RegQueryValueExA";
        read.clear();
        EXPECT_TRUE(registry::ReadString(path, "Value", read)) << "dropped when it did not fit";
        EXPECT_EQ(read, Ansi(kCjk));
    }
    registry::DeleteTree(HKEY_CURRENT_USER, path);
}

// An ANSI window that holds its title in the code page and counts its
// length in characters, as a control of its own may; the last character of
// a text that does not fit is cut.
LRESULT CALLBACK CountsCharacters(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_GETTEXTLENGTH)
        return static_cast<LRESULT>(kCjk.size());
    if (message == WM_GETTEXT && wParam > 0) {
        const std::string title = Ansi(kCjk);
        const size_t n = std::min<size_t>(title.size(), wParam - 1);
        title.copy(reinterpret_cast<char*>(lParam), n);
        reinterpret_cast<char*>(lParam)[n] = '\0';
        return static_cast<LRESULT>(n);
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

TEST(WholeTexts, AWindowTitleOfCjkCharactersIsReadWhole)
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = CountsCharacters;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "HoltscanCountsCharacters";
    RegisterClassA(&wc);
    const struct {
        const char* name;
        const char* className;
    } cases[] = {
        {"the system's own text", "Static"},
        {"a length in characters", "HoltscanCountsCharacters"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HWND hwnd = CreateWindowExA(0, c.className, Ansi(kCjk).c_str(), WS_OVERLAPPEDWINDOW, 0, 0, 200, 100,
                                    nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(hwnd, nullptr);
        CWnd wnd;
        ASSERT_TRUE(wnd.SubclassWindow(hwnd));
        EXPECT_EQ(wnd.GetWindowText(), Ansi(kCjk));
        wnd.UnsubclassWindow();
        DestroyWindow(hwnd);
    }
}

}  // namespace
