#include "core/key_sort.h"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "core/fresh_memory.h"
#include "core/key_rank.h"
#include "core/partition_order.h"
#include "core/worker_threads.h"

namespace tavisk {
namespace {

// Puts the elements sp.. of `items` into the given order (indexes relative to sp).
void Arrange(std::vector<std::u16string_view>& items, std::size_t sp,
             const std::vector<std::uint32_t>& order) {
    std::vector<std::u16string_view> arranged;
    ResizeOnLargePages(arranged, order.size());
    for (std::size_t k = 0; k < order.size(); ++k) arranged[k] = items[sp + order[k]];
    std::copy(arranged.begin(), arranged.end(), items.begin() + static_cast<std::ptrdiff_t>(sp));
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
    // Neither do they when every key is empty.
    const bool ordered =
        (tp == -1 || tp == 1) &&
        std::any_of(keys.begin(), keys.end(), [](std::u16string_view key) { return !key.empty(); });
    const std::vector<std::uint32_t> order =
        ordered ? PartitionOrder(RankKeys(keys), static_cast<SortOrder>(tp))
                : EqualRanksOrder(keys.size());
    // Lines and keys move at once when there are cores for both.
    const auto arrange = [&](std::size_t which) {
        Arrange(which == 0 ? table.Lines : table.Keys, first, order);
    };
    if (PartsFor(order.size(), 100000) > 1) {
        RunParts(2, arrange);
    } else {
        arrange(0);
        arrange(1);
    }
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
