// GDI text in the process's code page, through the wide functions.
#include "framework/gdi_text.h"

#include <string>

namespace gdi {

namespace {

// The text in UTF-16. Never more UTF-16 units than bytes: each unit, or
// surrogate pair, takes at least one byte (a pair four) of any code page.
// Short texts, most of what is measured, stay on the stack.
class WideText {
public:
    explicit WideText(std::string_view text) noexcept
    {
        const int bytes = static_cast<int>(text.size());
        if (bytes == 0)
            return;
        wchar_t* out = m_short;
        if (text.size() > kShort) {
            try {
                m_long.resize(text.size());
            } catch (...) {
                return;  // measured as empty
            }
            out = m_long.data();
        }
        const int units = ::MultiByteToWideChar(CP_ACP, 0, text.data(), bytes, out, bytes);
        m_data = out;
        m_size = units > 0 ? units : 0;
    }
    WideText(const WideText&) = delete;
    WideText& operator=(const WideText&) = delete;

    const wchar_t* data() const noexcept { return m_data; }
    int size() const noexcept { return m_size; }

private:
    static constexpr size_t kShort = 128;
    wchar_t m_short[kShort];
    std::wstring m_long;
    const wchar_t* m_data = m_short;
    int m_size = 0;
};

}  // namespace

SIZE TextExtent(HDC dc, std::string_view text) noexcept
{
    const WideText wide(text);
    SIZE size{};
    ::GetTextExtentPoint32W(dc, wide.data(), wide.size(), &size);
    return size;
}

}  // namespace gdi
