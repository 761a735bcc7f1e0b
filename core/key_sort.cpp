#include "core/key_sort.h"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "core/key_rank.h"
#include "core/partition_order.h"

namespace tavisk {
namespace {

// Puts the lines and keys sp.. of the table into the given order (indexes relative to sp),
// in place, one cycle of the order after the other: a table of many lines is not copied.
// `order` is used up: a place that is done is marked in its highest bit.
void Arrange(LineTable& table, std::size_t sp, std::vector<std::uint32_t>& order) {
    constexpr std::uint32_t Done = std::uint32_t{1} << 31;
    const bool marks = !table.KeyShifted.empty();
    for (std::size_t start = 0; start < order.size(); ++start) {
        if ((order[start] & Done) != 0) continue;
        const std::u16string_view line = table.Lines[sp + start];
        const std::u16string_view key = table.Keys[sp + start];
        const bool shifted = marks && table.KeyShifted[sp + start];
        std::size_t k = start;
        for (;;) {
            const std::size_t from = order[k];
            order[k] |= Done;
            if (from == start) break;
            table.Lines[sp + k] = table.Lines[sp + from];
            table.Keys[sp + k] = table.Keys[sp + from];
            if (marks) table.KeyShifted[sp + k] = table.KeyShifted[sp + from];
            k = from;
        }
        table.Lines[sp + k] = line;
        table.Keys[sp + k] = key;
        if (marks) table.KeyShifted[sp + k] = shifted;
    }
}

}  // namespace

void QuickSort(LineTable& table, std::int32_t sp, std::int32_t ep, std::int32_t tp) {
    if (sp >= ep || sp < 0 || tp == 0) return;
    const auto last = static_cast<std::size_t>(ep);
    if (last >= table.Keys.size() || last >= table.Lines.size()) return;

    const auto first = static_cast<std::size_t>(sp);
    const std::span<const std::u16string_view> keys(table.Keys.data() + first, last - first + 1);
    // With any tp but -1 and +1 no comparison gives tp, so the steps never move an element
    // left of a pivot: they treat every key as equal.
    const bool ordered = tp == -1 || tp == 1;
    std::vector<std::uint32_t> order =
        PartitionOrder(ordered ? RankKeys(HeldShiftedKeys{keys, table.KeyShifted, first})
                               : std::vector<std::uint32_t>(keys.size()),
                       ordered ? static_cast<SortOrder>(tp) : SortOrder::Ascending);
    Arrange(table, first, order);
}

void SortAscending(LineTable& table) {
    QuickSort(table, 0, static_cast<std::int32_t>(table.Lines.size()) - 2,
              static_cast<std::int32_t>(SortOrder::Ascending));
}

void SortDescending(LineTable& table) {
    QuickSort(table, 0, static_cast<std::int32_t>(table.Lines.size()) - 2,
              static_cast<std::int32_t>(SortOrder::Descending));
}

}  // namespace tavisk
