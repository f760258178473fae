// Trimming and the title cell over arbitrary titles.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "winlist/row_rule.h"

using namespace holtscan;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view title(reinterpret_cast<const char*>(data), size);

    const std::string_view leading = TrimLeading(title);
    const std::string_view trailing = TrimTrailing(title);
    const std::string_view both = Trim(title);

    // Each is a view into the title: a suffix, a prefix, and a middle part.
    FUZZ_CHECK(leading.data() + leading.size() == title.data() + title.size());
    FUZZ_CHECK(trailing.data() == title.data());
    FUZZ_CHECK(both.data() >= title.data() && both.data() + both.size() <= title.data() + title.size());
    FUZZ_CHECK(both == TrimLeading(trailing));

    // Nothing but white space was removed, and none is left at the edges.
    for (const char* p = title.data(); p < both.data(); ++p)
        FUZZ_CHECK(IsAsciiSpace(*p));
    for (const char* p = both.data() + both.size(); p < title.data() + title.size(); ++p)
        FUZZ_CHECK(IsAsciiSpace(*p));
    if (!both.empty())
        FUZZ_CHECK(!IsAsciiSpace(both.front()) && !IsAsciiSpace(both.back()));
    for (const char c : title) {
        const auto byte = static_cast<unsigned char>(c);
        FUZZ_CHECK(IsAsciiSpace(c) == (byte == ' ' || (byte >= 9 && byte <= 13)));
    }

    const auto cell = TitleCell(title);
    FUZZ_CHECK(cell.has_value() != both.empty());
    if (cell)
        FUZZ_CHECK(*cell == both);
    return 0;
}
