// Reading and writing the stored layout with arbitrary profile values and
// an arbitrary column order reported by the list.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "tests/unit/fake_list_view.h"

using namespace holtscan;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    FakeListView view;
    const int count = in.ConsumeIntegralInRange(0, 12);
    view.setup = [count](FakeListView& v) {
        for (int i = 0; i < count; ++i)
            v.AddColumn(std::string(static_cast<std::size_t>(i), 'x'), i % 3);
    };

    // Values for the view's columns and a few beyond, each maybe absent;
    // the small ones make real arrangements likely.
    for (int i = 0; i < count + 3; ++i) {
        if (in.ConsumeBool())
            view.profile[WidthValueName(i)] = in.ConsumeIntegral<int>();
        if (in.ConsumeBool())
            view.profile[OrderValueName(i)] =
                in.ConsumeBool() ? in.ConsumeIntegralInRange(-1, count) : in.ConsumeIntegral<int>();
    }
    const auto stored = view.profile;

    view.RunInitialUpdate();
    view.CheckInvariants();

    // Exactly the view's own values are read, width before order.
    FUZZ_CHECK(view.reads.size() == 2u * count);
    for (int i = 0; i < count; ++i) {
        FUZZ_CHECK(view.reads[2 * i] == WidthValueName(i) && view.reads[2 * i + 1] == OrderValueName(i));
        const auto width = stored.find(WidthValueName(i));
        const int measured = std::min(view.m_colWidths[i], kWidestColumn);
        const int expected = width == stored.end() || !IsListWidth(width->second) ? measured : width->second;
        FUZZ_CHECK(view.columns[i].width == static_cast<std::uint16_t>(expected));
    }
    std::vector<int> asRead(count);
    for (int i = 0; i < count; ++i) {
        const auto it = stored.find(OrderValueName(i));
        asRead[i] = it == stored.end() ? i : it->second;
    }
    if (IsColumnArrangement(asRead))
        FUZZ_CHECK(view.order == asRead);
    else
        for (int i = 0; i < count; ++i)
            FUZZ_CHECK(view.order[i] == i);

    // Whatever the list reports at the end, every column's two values are
    // written and nothing else.
    view.orderReadable = in.ConsumeBool();
    if (in.ConsumeBool()) {
        view.reportedOrder.resize(in.ConsumeIntegralInRange(0, count + 2));
        for (int& v : view.reportedOrder)
            v = in.ConsumeIntegral<int>();
    }
    view.SaveLayout();
    FUZZ_CHECK(view.writes.size() == 2u * count);
    for (int i = 0; i < count; ++i) {
        FUZZ_CHECK(view.writes[2 * i] == WidthValueName(i) && view.writes[2 * i + 1] == OrderValueName(i));
        FUZZ_CHECK(view.profile.at(WidthValueName(i)) == view.columns[i].width);
    }
    for (int i = count; i < count + 3; ++i) {
        for (const std::string& name : {WidthValueName(i), OrderValueName(i)}) {
            const auto before = stored.find(name);
            const auto after = view.profile.find(name);
            FUZZ_CHECK((before == stored.end()) == (after == view.profile.end()));
            if (after != view.profile.end())
                FUZZ_CHECK(after->second == before->second);
        }
    }
    if (!view.orderReadable) {
        for (int i = 0; i < count; ++i)
            FUZZ_CHECK(view.profile.at(OrderValueName(i)) == i);
    }
    return 0;
}
