// SPDX-License-Identifier: MIT
#include "core/key_sort.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <numeric>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/fresh_memory.h"
#include "core/key_rank.h"
#include "core/line_table_fields.h"
#include "core/partition_order.h"

namespace tavisk {
namespace {

// Puts the lines, keys and line numbers sp.. of the table into the given order (indexes
// relative to sp), in place, one cycle of the order after the other: a table of many lines is
// not copied. A place that is done is marked in the highest bit of `order` until the end.
void Arrange(LineTable& table, std::size_t sp, std::vector<std::uint32_t>& order) {
    constexpr std::uint32_t Done = std::uint32_t{1} << 31;
    const bool marks = !FieldsOf(table).KeyShifted.empty();
    const bool numbers = !FieldsOf(table).LineNumbers.empty();
    for (std::size_t start = 0; start < order.size(); ++start) {
        if ((order[start] & Done) != 0) continue;
        const std::u16string_view line = FieldsOf(table).Lines[sp + start];
        const std::u16string_view key = FieldsOf(table).Keys[sp + start];
        const bool shifted = marks && FieldsOf(table).KeyShifted[sp + start];
        const std::uint32_t number = numbers ? FieldsOf(table).LineNumbers[sp + start] : 0;
        std::size_t k = start;
        for (;;) {
            const std::size_t from = order[k];
            order[k] |= Done;
            if (from == start) break;
            FieldsOf(table).Lines[sp + k] = FieldsOf(table).Lines[sp + from];
            FieldsOf(table).Keys[sp + k] = FieldsOf(table).Keys[sp + from];
            if (marks) FieldsOf(table).KeyShifted[sp + k] = FieldsOf(table).KeyShifted[sp + from];
            if (numbers)
                FieldsOf(table).LineNumbers[sp + k] = FieldsOf(table).LineNumbers[sp + from];
            k = from;
        }
        FieldsOf(table).Lines[sp + k] = line;
        FieldsOf(table).Keys[sp + k] = key;
        if (marks) FieldsOf(table).KeyShifted[sp + k] = shifted;
        if (numbers) FieldsOf(table).LineNumbers[sp + k] = number;
    }
    for (std::uint32_t& from : order) from &= ~Done;
}

// The table's line numbers after Arrange(table, sp, order) on a table that had none: a table
// sorted whole takes the order itself.
void NumberLines(LineTable& table, std::size_t sp, std::vector<std::uint32_t>&& order) {
    const std::size_t lines = FieldsOf(table).Lines.size() - 1;  // without the remainder
    if (sp == 0 && order.size() == lines) {
        FieldsOf(table).LineNumbers = std::move(order);
        return;
    }
    FieldsOf(table).LineNumbers.resize(lines);
    std::iota(FieldsOf(table).LineNumbers.begin(), FieldsOf(table).LineNumbers.end(), 0u);
    for (std::size_t k = 0; k < order.size(); ++k)
        FieldsOf(table).LineNumbers[sp + k] = static_cast<std::uint32_t>(sp + order[k]);
}

// Sorts sp..ep in `order`, or, without one, as the steps leave keys that are all equal.
void SortRange(LineTable& table, std::int32_t sp, std::int32_t ep, std::optional<SortOrder> order) {
    if (sp >= ep || sp < 0) return;
    const auto last = static_cast<std::size_t>(ep);
    if (last >= FieldsOf(table).Keys.size() || last >= FieldsOf(table).Lines.size()) return;

    const auto first = static_cast<std::size_t>(sp);
    const std::span<const std::u16string_view> keys(FieldsOf(table).Keys.data() + first,
                                                    last - first + 1);
    std::vector<std::uint32_t> moves =
        PartitionOrder(order ? RankKeys(HeldShiftedKeys{keys, FieldsOf(table).KeyShifted, first})
                             : std::vector<std::uint32_t>(keys.size()),
                       order.value_or(SortOrder::Ascending));
    const bool numbered = !FieldsOf(table).LineNumbers.empty();
    Arrange(table, first, moves);
    if (!numbered) NumberLines(table, first, std::move(moves));
}

}  // namespace

void QuickSort(LineTable& table, std::int32_t sp, std::int32_t ep, SortOrder order) {
    SortRange(table, sp, ep, order);
}

void QuickSort(LineTable& table, std::int32_t sp, std::int32_t ep, std::int32_t tp) {
    if (tp == 0) return;
    // With any tp but -1 and +1 no comparison gives tp, so the steps never move an element
    // left of a pivot: they treat every key as equal.
    SortRange(table, sp, ep,
              tp == -1 || tp == 1 ? std::optional(static_cast<SortOrder>(tp)) : std::nullopt);
}

void SortAscending(LineTable& table) {
    QuickSort(table, 0, static_cast<std::int32_t>(FieldsOf(table).Lines.size()) - 2,
              SortOrder::Ascending);
}

namespace {

// The keys as places in `text` and in the table's own text of keys (PlacedKeys), or nothing
// when they do not fit there.
struct KeyPlaces {
    std::vector<std::uint32_t> starts;
    std::vector<std::uint16_t> lengths;
};

std::optional<KeyPlaces> PlacesOfKeys(const LineTable& table, std::u16string_view text) {
    const std::u16string_view other = FieldsOf(table).KeyText
                                          ? std::u16string_view(*FieldsOf(table).KeyText)
                                          : std::u16string_view();
    if (text.size() + 1 + other.size() > std::numeric_limits<std::uint32_t>::max()) return {};
    const std::vector<std::u16string_view>& keys = FieldsOf(table).Keys;
    KeyPlaces places;
    ResizeOnLargePages(places.starts, keys.size());
    ResizeOnLargePages(places.lengths, keys.size());
    const auto address = [](const char16_t* p) { return reinterpret_cast<std::uintptr_t>(p); };
    const auto within = [&](std::u16string_view key, std::u16string_view in) {
        return address(key.data()) >= address(in.data()) &&
               address(key.data() + key.size()) <= address(in.data() + in.size());
    };
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::u16string_view key = keys[i];
        if (key.empty()) continue;  // at 0, no units
        if (key.size() > std::numeric_limits<std::uint16_t>::max()) return {};
        if (within(key, text)) {
            places.starts[i] = static_cast<std::uint32_t>(key.data() - text.data());
        } else if (within(key, other)) {
            places.starts[i] =
                static_cast<std::uint32_t>(text.size() + 1 + (key.data() - other.data()));
        } else {
            return {};
        }
        places.lengths[i] = static_cast<std::uint16_t>(key.size());
    }
    return places;
}

}  // namespace

std::vector<std::uint32_t> SortedLineNumbers(LineTable&& keys, std::u16string_view text,
                                             SortOrder order,
                                             std::span<const std::uint32_t> lineOrder) {
    const std::size_t count = lineOrder.empty() ? FieldsOf(keys).Keys.size() : lineOrder.size();
    // One line or none: the sort leaves it where it is.
    if (count < 2) {
        std::vector<std::uint32_t> numbers(count);
        std::iota(numbers.begin(), numbers.end(), 0u);
        return numbers;
    }
    // The keys are ranked in the table's order, front to back through the text, whatever the
    // order of the lines to sort: a rank orders as its key does wherever the key stands, and
    // the partition steps only compare ranks.
    std::vector<std::uint32_t> ranks;
    if (std::optional<KeyPlaces> places = PlacesOfKeys(keys, text)) {
        // The views go before the ranking's items come: six bytes a key instead of sixteen.
        FieldsOf(keys).Keys = std::vector<std::u16string_view>();
        const std::u16string_view other = FieldsOf(keys).KeyText
                                              ? std::u16string_view(*FieldsOf(keys).KeyText)
                                              : std::u16string_view();
        ranks = RankKeys(
            PlacedKeys{text, other, places->starts, places->lengths, FieldsOf(keys).KeyShifted});
    } else {
        ranks = RankKeys(HeldShiftedKeys{FieldsOf(keys).Keys, FieldsOf(keys).KeyShifted, 0});
    }
    keys = LineTable();
    if (!lineOrder.empty()) {
        std::vector<std::uint32_t> inOrder(count);
        for (std::size_t k = 0; k < count; ++k) inOrder[k] = ranks[lineOrder[k]];
        ranks = std::move(inOrder);
    }
    return PartitionOrder(std::move(ranks), order);
}

void SortDescending(LineTable& table) {
    QuickSort(table, 0, static_cast<std::int32_t>(FieldsOf(table).Lines.size()) - 2,
              SortOrder::Descending);
}

}  // namespace tavisk
