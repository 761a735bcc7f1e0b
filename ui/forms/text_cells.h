// SPDX-License-Identifier: MIT
#pragma once
// The cells of the text grid that the units of a line take, looked up in a table of the whole
// basic plane so that a line's columns are counted at one load a unit.
//
// A tab goes on to the next multiple of 8 cells. A surrogate pair takes the cells of its
// character; a surrogate alone (a byte escape among them) is a character of its own.
#include <array>
#include <cstdint>

#include "core/cell_width.h"

namespace tavisk::forms {

inline constexpr int TabCells = 8;

inline bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
inline bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

class CellTable {
public:
    static const CellTable& For(CellRule rule);

    // The cells of `unit` where it is no tab, CR, LF or surrogate; Special for those, so that a
    // line scan asks one question of an ordinary unit.
    static constexpr std::uint8_t Special = 0;
    std::uint8_t Cells(char16_t unit) const { return cells_[unit]; }
    CellRule Rule() const { return rule_; }

private:
    explicit CellTable(CellRule rule);

    CellRule rule_;
    std::array<std::uint8_t, 0x10000> cells_{};
};

// Counts the column of a line's units fed one by one from the line's start (or from a
// column known to stand before a whole character).
class ColumnCounter {
public:
    explicit ColumnCounter(const CellTable& table, std::int64_t column = 0)
        : table_(&table), column_(column) {}

    void Feed(char16_t unit) {
        const std::uint8_t cells = table_->Cells(unit);
        if (cells != CellTable::Special && pendingHigh_ == 0)
            column_ += cells;
        else
            FeedSpecial(unit);
    }

    // The column after the units fed so far; a high surrogate not yet followed by its low
    // one counts as a character alone.
    std::int64_t Column() const;

    // Whether the next unit begins a character (no high surrogate waits for its low one), and
    // the cells of ordinary units fed since (none of them Special), added at once.
    bool AtCharacterStart() const { return pendingHigh_ == 0; }
    void Add(std::int64_t cells) { column_ += cells; }

private:
    void FeedSpecial(char16_t unit);

    const CellTable* table_;
    std::int64_t column_;
    char16_t pendingHigh_ = 0;
};

}  // namespace tavisk::forms
