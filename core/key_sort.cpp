#include "core/key_sort.h"

#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/key_rank.h"
#include "core/partition_order.h"

namespace tavisk {
namespace {

// Moves the elements sp..ep of `items` into the given order (indexes relative to sp).
void Arrange(std::vector<std::u16string_view>& items, std::size_t sp,
             const std::vector<std::uint32_t>& order) {
    std::vector<std::u16string_view> arranged(order.size());
    for (std::size_t k = 0; k < order.size(); ++k) {
        arranged[k] = std::move(items[sp + order[k]]);
    }
    for (std::size_t k = 0; k < order.size(); ++k) items[sp + k] = std::move(arranged[k]);
}

}  // namespace

void QuickSort(LineTable& table, std::int32_t sp, std::int32_t ep, std::int32_t tp) {
    if (sp >= ep || sp < 0 || tp == 0) return;
    const auto last = static_cast<std::size_t>(ep);
    if (last >= table.Keys.size() || last >= table.Lines.size()) return;

    const auto first = static_cast<std::size_t>(sp);
    const std::span<const std::u16string_view> keys(table.Keys.data() + first, last - first + 1);
    const std::vector<std::uint32_t> order = PartitionOrder(RankKeys(keys), tp < 0 ? -1 : 1);
    Arrange(table.Lines, first, order);
    Arrange(table.Keys, first, order);
}

void SortAscending(LineTable& table) {
    QuickSort(table, 0, static_cast<std::int32_t>(table.Lines.size()) - 2, -1);
}

void SortDescending(LineTable& table) {
    QuickSort(table, 0, static_cast<std::int32_t>(table.Lines.size()) - 2, 1);
}

}  // namespace tavisk
