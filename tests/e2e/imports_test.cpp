// The DLLs the built program imports, read from its files: the loader maps
// these before the entry point, so nothing may join them unnoticed.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "support/process.h"

namespace e2e {
namespace {

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// A 32-bit executable's bytes, read by the addresses its headers give.
class PeFile {
public:
    explicit PeFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        m_bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        const auto* dos = At<IMAGE_DOS_HEADER>(0);
        if (!dos || dos->e_magic != IMAGE_DOS_SIGNATURE)
            return;
        m_nt = At<IMAGE_NT_HEADERS32>(static_cast<size_t>(dos->e_lfanew));
        if (!m_nt || m_nt->Signature != IMAGE_NT_SIGNATURE ||
            m_nt->OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR32_MAGIC)
            m_nt = nullptr;
    }

    bool Valid() const { return m_nt != nullptr; }

    const IMAGE_DATA_DIRECTORY& Directory(int index) const
    {
        return m_nt->OptionalHeader.DataDirectory[index];
    }

    // The names of the DLLs in the import directory, lower-cased; nothing
    // when the table cannot be read.
    std::optional<std::vector<std::string>> ImportedDlls() const
    {
        std::vector<std::string> names;
        const DWORD table = Directory(IMAGE_DIRECTORY_ENTRY_IMPORT).VirtualAddress;
        for (DWORD entry = table;; entry += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
            const auto* import = AtAddress<IMAGE_IMPORT_DESCRIPTOR>(entry);
            if (!import)
                return std::nullopt;
            if (import->Name == 0)
                return names;
            const std::optional<std::string> name = StringAt(import->Name);
            if (!name)
                return std::nullopt;
            names.push_back(Lower(*name));
        }
    }

private:
    template <class T>
    const T* At(size_t offset) const
    {
        return offset + sizeof(T) <= m_bytes.size() ? reinterpret_cast<const T*>(m_bytes.data() + offset)
                                                    : nullptr;
    }

    // The file offset of a relative virtual address, through the section that holds it.
    std::optional<size_t> OffsetOf(DWORD address) const
    {
        const auto* section = IMAGE_FIRST_SECTION(m_nt);
        for (WORD i = 0; i < m_nt->FileHeader.NumberOfSections; ++i, ++section) {
            if (reinterpret_cast<const char*>(section + 1) > m_bytes.data() + m_bytes.size())
                return std::nullopt;
            const DWORD size = std::max(section->Misc.VirtualSize, section->SizeOfRawData);
            if (address >= section->VirtualAddress && address < section->VirtualAddress + size)
                return size_t{section->PointerToRawData} + (address - section->VirtualAddress);
        }
        return std::nullopt;
    }

    template <class T>
    const T* AtAddress(DWORD address) const
    {
        const std::optional<size_t> offset = OffsetOf(address);
        return offset ? At<T>(*offset) : nullptr;
    }

    std::optional<std::string> StringAt(DWORD address) const
    {
        const std::optional<size_t> offset = OffsetOf(address);
        if (!offset || *offset >= m_bytes.size())
            return std::nullopt;
        const char* begin = m_bytes.data() + *offset;
        const char* end = static_cast<const char*>(std::memchr(begin, '\0', m_bytes.size() - *offset));
        if (!end)
            return std::nullopt;
        return std::string(begin, end);
    }

    std::vector<char> m_bytes;
    const IMAGE_NT_HEADERS32* m_nt{nullptr};
};

// What the program calls from start-up on; comdlg32, shell32 and winspool it loads
// itself, at the first call that needs them.
const std::vector<std::string> kImportedDlls{"advapi32.dll", "comctl32.dll", "gdi32.dll",
                                             "kernel32.dll", "msvcrt.dll",   "user32.dll"};

TEST(Imports, TheProgramImportsOnlyTheDllsItNeedsFromStartUp)
{
    const std::string builds[] = {BinDir() + "\\Holtscan.exe", BinDir() + "\\checked\\Holtscan.exe"};
    for (const std::string& path : builds) {
        SCOPED_TRACE(path);
        const PeFile exe(path);
        ASSERT_TRUE(exe.Valid()) << "not a 32-bit executable";
        std::optional<std::vector<std::string>> dlls = exe.ImportedDlls();
        ASSERT_TRUE(dlls.has_value()) << "the import table cannot be read";
        std::sort(dlls->begin(), dlls->end());
        EXPECT_EQ(*dlls, kImportedDlls);
        // The linker's own delayed loading would hide a DLL from the list above.
        EXPECT_EQ(exe.Directory(IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT).VirtualAddress, 0u);
    }
}

}  // namespace
}  // namespace e2e
