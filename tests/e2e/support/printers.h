// The printers of the test's prefix: the spooler reached by name, every
// printer taken away for a while, and a printer on the port "FILE:" made the
// default, whose jobs ask for a file name inside StartDoc.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

namespace e2e::printers {

// The spooler, loaded by name since the tests link no printing library. It
// stays loaded: while this process holds it, Wine does not bring printers
// back from CUPS behind the test that removed them.
class Spooler {
public:
    static Spooler& Get()
    {
        static Spooler s;
        return s;
    }
    struct Printer {
        std::string name, port, driver, processor, datatype;
    };

    std::vector<Printer> Printers() const
    {
        std::vector<Printer> result;
        DWORD needed = 0;
        DWORD count = 0;
        const DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
        m_enum(flags, nullptr, 2, nullptr, 0, &needed, &count);
        if (needed == 0) {
            return result;
        }
        std::vector<BYTE> buffer(needed);
        if (!m_enum(flags, nullptr, 2, buffer.data(), needed, &needed, &count)) {
            return result;
        }
        const auto* info = reinterpret_cast<const PRINTER_INFO_2A*>(buffer.data());
        const auto text = [](const char* s) { return std::string(s ? s : ""); };
        for (DWORD i = 0; i < count; ++i) {
            result.push_back({text(info[i].pPrinterName), text(info[i].pPortName), text(info[i].pDriverName),
                              text(info[i].pPrintProcessor), text(info[i].pDatatype)});
        }
        return result;
    }
    std::string Default() const
    {
        char name[256];
        DWORD size = sizeof name;
        return m_getDefault(name, &size) ? std::string(name) : std::string();
    }
    bool SetDefault(const std::string& name) const { return m_setDefault(name.c_str()) != FALSE; }
    bool Delete(const std::string& name) const
    {
        PRINTER_DEFAULTSA access{nullptr, nullptr, PRINTER_ALL_ACCESS};
        HANDLE printer = nullptr;
        if (!m_open(const_cast<char*>(name.c_str()), &printer, &access)) {
            return false;
        }
        const bool deleted = m_delete(printer) != FALSE;
        m_close(printer);
        return deleted;
    }
    bool Add(const Printer& p) const
    {
        PRINTER_INFO_2A info{};
        info.pPrinterName = const_cast<char*>(p.name.c_str());
        info.pPortName = const_cast<char*>(p.port.c_str());
        info.pDriverName = const_cast<char*>(p.driver.c_str());
        info.pPrintProcessor = const_cast<char*>(p.processor.c_str());
        info.pDatatype = const_cast<char*>(p.datatype.c_str());
        HANDLE printer = m_add(nullptr, 2, reinterpret_cast<BYTE*>(&info));
        if (printer) {
            m_close(printer);
        }
        return printer != nullptr;
    }

private:
    Spooler() : m_dll(LoadLibraryA("winspool.drv"))
    {
        Bind(m_enum, "EnumPrintersA");
        Bind(m_getDefault, "GetDefaultPrinterA");
        Bind(m_setDefault, "SetDefaultPrinterA");
        Bind(m_open, "OpenPrinterA");
        Bind(m_close, "ClosePrinter");
        Bind(m_delete, "DeletePrinter");
        Bind(m_add, "AddPrinterA");
    }
    template <class F>
    void Bind(F& f, const char* name)
    {
        f = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(m_dll, name)));
        if (!f) {
            ADD_FAILURE() << "winspool.drv has no " << name;
        }
    }

    HMODULE m_dll;
    BOOL(WINAPI* m_enum)(DWORD, LPSTR, DWORD, LPBYTE, DWORD, LPDWORD, LPDWORD) = nullptr;
    BOOL(WINAPI* m_getDefault)(LPSTR, LPDWORD) = nullptr;
    BOOL(WINAPI* m_setDefault)(LPCSTR) = nullptr;
    BOOL(WINAPI* m_open)(LPSTR, LPHANDLE, LPPRINTER_DEFAULTSA) = nullptr;
    BOOL(WINAPI* m_close)(HANDLE) = nullptr;
    BOOL(WINAPI* m_delete)(HANDLE) = nullptr;
    HANDLE(WINAPI* m_add)(LPSTR, DWORD, LPBYTE) = nullptr;
};

// Why a test that needs a printer is skipped here, or empty when there is
// one; Windows and Wine alike may have none.
inline std::string NoPrinterReason()
{
    return Spooler::Get().Printers().empty() ? "there is no printer here" : "";
}

// Every printer taken away, as on a computer that has none; they come back
// with the default when the object goes.
class NoPrinters {
public:
    NoPrinters() : m_saved(Spooler::Get().Printers()), m_default(Spooler::Get().Default())
    {
        for (const auto& p : m_saved) {
            EXPECT_TRUE(Spooler::Get().Delete(p.name)) << p.name;
        }
    }
    NoPrinters(const NoPrinters&) = delete;
    NoPrinters& operator=(const NoPrinters&) = delete;
    ~NoPrinters()
    {
        for (const auto& p : m_saved) {
            EXPECT_TRUE(Spooler::Get().Add(p)) << "cannot put back " << p.name;
        }
        if (!m_default.empty()) {
            Spooler::Get().SetDefault(m_default);
        }
    }

private:
    std::vector<Spooler::Printer> m_saved;
    std::string m_default;
};

// A printer on "FILE:" with the driver of the first one listed, the default
// for as long as the object lives; the default before comes back after.
class FilePrinterAsDefault {
public:
    static constexpr const char* kName = "HoltscanModalToFile";
    FilePrinterAsDefault() : m_default(Spooler::Get().Default())
    {
        const auto all = Spooler::Get().Printers();
        if (all.empty()) {
            ADD_FAILURE() << "no printer to take the driver of";
            return;
        }
        Spooler::Printer p = all.front();
        p.name = kName;
        p.port = "FILE:";
        m_added = Spooler::Get().Add(p);
        EXPECT_TRUE(m_added) << "cannot add " << kName;
        EXPECT_TRUE(Spooler::Get().SetDefault(kName));
    }
    FilePrinterAsDefault(const FilePrinterAsDefault&) = delete;
    FilePrinterAsDefault& operator=(const FilePrinterAsDefault&) = delete;
    ~FilePrinterAsDefault()
    {
        if (!m_default.empty())
            Spooler::Get().SetDefault(m_default);
        if (m_added)
            Spooler::Get().Delete(kName);
    }

private:
    std::string m_default;
    bool m_added{false};
};

}  // namespace e2e::printers
