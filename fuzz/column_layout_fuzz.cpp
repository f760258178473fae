// The column layout driven by arbitrary sequences of operations, with
// arbitrary row and column indices and texts.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "listext/text_trim.h"
#include "tests/unit/fake_list_view.h"

using namespace holtscan;

namespace {

// Mostly near the list's real range, sometimes anything at all.
int Index(FuzzedDataProvider& in)
{
    // The narrow range covers the low indices and the ones just outside both ends, as -1 or a
    // column 5 of 3; the wide one reaches the int limits.
    return in.ConsumeBool() ? in.ConsumeIntegralInRange(-2, 9) : in.ConsumeIntegral<int>();
}

// Copies the state, makes one SetCell call and compares. A cell outside the list must change
// nothing; one inside must hold the trimmed text, and its column may only widen.
void SetSomeCell(FakeListView& view, FuzzedDataProvider& in)
{
    // Drawn in separate statements, so the order in which the input's bytes are used is fixed;
    // between function arguments it would not be.
    const int row = Index(in);
    const int column = Index(in);
    const std::string text = in.ConsumeRandomLengthString(48);
    // Copies, not references, as the call may change both vectors in place.
    const auto widthsBefore = view.m_colWidths;
    const auto rowsBefore = view.rows;

    view.SetCell(row, column, text);

    const bool inside = column >= 0 && column < static_cast<int>(view.columns.size()) && row >= 0 &&
                        row < static_cast<int>(view.rows.size());
    if (!inside) {
        FUZZ_CHECK(view.m_colWidths == widthsBefore && view.rows == rowsBefore);
        return;
    }
    // Only the end is trimmed; leading white space has to survive into the cell.
    const std::string shown(TrimTrailing(text));
    FUZZ_CHECK(view.rows[row][column] == shown);
    // A column never narrows: with 40 before, a text measuring 25 leaves 40 and one measuring 52
    // gives 52.
    FUZZ_CHECK(view.m_colWidths[column] ==
               std::max(widthsBefore[column], FakeListView::Measure(shown + "WW")));
}

// The fill's one call a row: the same rows and widths as AppendRow and a
// SetCell for each cell would give.
void AddSomeRow(FakeListView& view, FuzzedDataProvider& in)
{
    // Drawn without regard to the columns, so a row can bring fewer texts than there are columns,
    // or more.
    const int count = in.ConsumeIntegralInRange(0, 8);
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i)
        texts.push_back(in.ConsumeRandomLengthString(24));
    // Built only once texts is complete: a later push_back could move the strings and leave these
    // views dangling.
    const std::vector<std::string_view> cells(texts.begin(), texts.end());
    const auto widthsBefore = view.m_colWidths;
    const int before = static_cast<int>(view.rows.size());

    const int row = view.AddRow(in.ConsumeIntegral<std::uintptr_t>(), cells);

    // A row that was not inserted must not widen a column either, whatever texts came with it.
    if (view.insertFails) {
        FUZZ_CHECK(row == -1 && view.m_colWidths == widthsBefore);
        return;
    }
    FUZZ_CHECK(row == before && static_cast<int>(view.rows.size()) == before + 1);
    for (std::size_t c = 0; c < view.columns.size(); ++c) {
        // Columns past the given texts must be empty. Texts past the last column are left out of
        // the comparison: of 5 texts on 3 columns, 3 are compared.
        const std::string shown(c < cells.size() ? TrimTrailing(cells[c]) : std::string_view{});
        FUZZ_CHECK(view.rows[row][c] == shown);
        // An empty text that was given still counts as "WW" wide, while a column given none keeps
        // its exact width.
        FUZZ_CHECK(view.m_colWidths[c] ==
                   (c < cells.size() ? std::max(widthsBefore[c], FakeListView::Measure(shown + "WW"))
                                     : widthsBefore[c]));
    }
}

}  // namespace

// Runs one input as a chain of operations on a single view, so each step starts from whatever the
// earlier ones left, the failure switches included. Every operation checks its own result, then
// the invariants are checked.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    FakeListView view;
    // Both callbacks hold the provider by reference and draw from the same bytes as the steps; it
    // is declared before the view and so outlives it.
    view.setup = [&in](FakeListView& v) {
        const int count = in.ConsumeIntegralInRange(0, 6);
        for (int i = 0; i < count; ++i)
            v.AddColumn(in.ConsumeRandomLengthString(16), in.ConsumeIntegral<int>());
    };
    view.fill = [&in](FakeListView& v) {
        // Starting from no rows keeps repeated fills from piling up.
        v.DeleteAllRows();
        const int count = in.ConsumeIntegralInRange(0, 4);
        for (int i = 0; i < count; ++i) {
            if (in.ConsumeBool())
                v.AppendRow();
            else
                AddSomeRow(v, in);
        }
        const int cells = in.ConsumeIntegralInRange(0, 8);
        for (int i = 0; i < cells; ++i)
            SetSomeCell(v, in);
    };

    // A provider that has run out returns the lowest value of a range, which would repeat case 0
    // for the remaining steps.
    for (int step = 0; step < 200 && in.remaining_bytes() > 0; ++step) {
        view.log.clear();  // only the misuse checks matter here
        switch (in.ConsumeIntegralInRange(0, 11)) {
        case 0:
            if (view.columns.size() < 32)
                view.AddColumn(in.ConsumeRandomLengthString(16), in.ConsumeIntegral<int>());
            break;
        case 1:
            if (view.rows.size() < 64) {
                const int before = static_cast<int>(view.rows.size());
                const int row = view.AppendRow();
                FUZZ_CHECK(row == (view.insertFails ? -1 : before));
            }
            break;
        case 2:
        case 3: SetSomeCell(view, in); break;
        case 4:
            view.DeleteAllRows();
            FUZZ_CHECK(view.rows.empty());
            break;
        case 5:
            view.ResetColumns();
            FUZZ_CHECK(view.columns.empty() && view.rows.empty());
            break;
        case 6:
            view.ApplyColumnWidths();
            for (std::size_t i = 0; i < view.columns.size(); ++i)
                FUZZ_CHECK(view.columns[i].width ==
                           static_cast<std::uint16_t>(std::min(view.m_colWidths[i], kWidestColumn)));
            break;
        case 7: {
            // The list of writes grows over the whole run, so only the increase counts: 5 columns
            // add 10 names, a width and an order each.
            const std::size_t writesBefore = view.writes.size();
            view.SaveLayout();
            FUZZ_CHECK(view.writes.size() == writesBefore + 2 * view.columns.size());
            break;
        }
        // The switch stays as set for later steps, until this case is drawn again.
        case 8: view.insertFails = !view.insertFails; break;
        case 9: view.orderReadable = !view.orderReadable; break;
        case 10:
            if (view.rows.size() < 64)
                AddSomeRow(view, in);
            break;
        default:
            view.RunInitialUpdate();
            // Masked, so other style bits may be set as well.
            FUZZ_CHECK((view.exStyle & (kExFullRowSelect | kExHeaderDragDrop)) ==
                       (kExFullRowSelect | kExHeaderDragDrop));
            break;
        }
        view.CheckInvariants();
    }
    return 0;
}
