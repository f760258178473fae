// The link control's fitting arithmetic over arbitrary rectangles, text
// sizes and styles.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "about/link_rules.h"
#include "fuzz/fuzz_check.h"

using namespace holtscan;

namespace {

// Takes 64 bits, so the magnitude of the lowest int can be formed. Below 2^28 a text size plus two
// differences of edges stays under 1.25 * 2^30, which fits an int.
bool Small(std::int64_t v)
{
    return std::llabs(v) < (std::int64_t{1} << 28);
}

}  // namespace

// Calls the fitting for any values, but checks the result only when all are small. The frame is
// then taken off the placement again, which leaves the text's own edges to compare with the window
// and the text size.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    Rect window, client;
    window.left = in.ConsumeIntegral<int>();
    window.top = in.ConsumeIntegral<int>();
    window.right = in.ConsumeIntegral<int>();
    window.bottom = in.ConsumeIntegral<int>();
    client.left = in.ConsumeIntegral<int>();
    client.top = in.ConsumeIntegral<int>();
    client.right = in.ConsumeIntegral<int>();
    client.bottom = in.ConsumeIntegral<int>();
    const int cx = in.ConsumeIntegral<int>();
    const int cy = in.ConsumeIntegral<int>();
    const std::uint32_t style = in.ConsumeIntegral<std::uint32_t>();

    // Called ahead of the range test, so extreme values run through it too.
    const Placement p = FitToTextPlacement(window, client, cx, cy, style);

    // Away from the int limits nothing is clamped, and the placement keeps
    // the edge (or the centre) that the style names.
    const std::int64_t values[] = {window.left, window.top, window.right, window.bottom,
                                   client.left, client.top, client.right, client.bottom,
                                   cx,          cy};
    for (const std::int64_t v : values) {
        if (!Small(v))
            return 0;
    }
    // The frame's share of the width: a window from 100 to 220 with a client 116 wide gives 4.
    // Widened before subtracting, so nothing overflows.
    const std::int64_t dx =
        (std::int64_t{window.right} - window.left) - (std::int64_t{client.right} - client.left);
    const std::int64_t dy =
        (std::int64_t{window.bottom} - window.top) - (std::int64_t{client.bottom} - client.top);
    const std::int64_t right = std::int64_t{p.x} + p.width - dx;
    const std::int64_t bottom = std::int64_t{p.y} + p.height - dy;

    if (style & kStyleCenter) {
        // Comparing sums keeps the centre without halving: 100 + 220 = 320, and a text 60 wide
        // lies from 130 to 190.
        FUZZ_CHECK(p.x + right == std::int64_t{window.left} + window.right);
        // Edges that add up to 320 are an even distance apart, so a width of 61 has to come out as
        // 60 or 62.
        FUZZ_CHECK(std::llabs((right - p.x) - cx) <= 1);
    } else if (style & kStyleRight) {
        // Reached only without the centre bit, which wins when both are set.
        FUZZ_CHECK(right == window.right && right - p.x == cx);
    } else {
        FUZZ_CHECK(p.x == window.left && right - p.x == cx);
    }
    // The vertical placement is independent of the horizontal one and knows two cases, centred or
    // top edge kept.
    if (style & kStyleCenterImage) {
        FUZZ_CHECK(p.y + bottom == std::int64_t{window.top} + window.bottom);
        FUZZ_CHECK(std::llabs((bottom - p.y) - cy) <= 1);
    } else {
        FUZZ_CHECK(p.y == window.top && bottom - p.y == cy);
    }
    return 0;
}
