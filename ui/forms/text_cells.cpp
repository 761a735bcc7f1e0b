// SPDX-License-Identifier: MIT
#include "ui/forms/text_cells.h"

namespace tavisk::forms {

// Counts the grid columns that UTF-16 text takes. Each rule has one table of cells per unit, built
// on the first call and then shared; units whose width depends on their surroundings are marked
// Special. FeedSpecial deals with those, holding a high surrogate in `pendingHigh_` until the next
// unit decides its width.
const CellTable& CellTable::For(CellRule rule) {
    static const CellTable codePage932(CellRule::CodePage932);
    static const CellTable utf8(CellRule::Utf8);
    return rule == CellRule::Utf8 ? utf8 : codePage932;
}

CellTable::CellTable(CellRule rule) : rule_(rule) {
    // The counter is char32_t because a 16-bit one would wrap to 0 before 0x10000 and never end
    // the loop.
    for (char32_t unit = 0; unit < 0x10000; ++unit) {
        const bool special =
            unit == u'\t' || unit == u'\r' || unit == u'\n' || (unit >= 0xD800 && unit <= 0xDFFF);
        cells_[unit] = special ? Special : static_cast<std::uint8_t>(CellsOf(unit, rule));
    }
}

std::int64_t ColumnCounter::Column() const {
    // A high surrogate still waiting for its partner is counted as a character by itself, without
    // being used up.
    return pendingHigh_ == 0 ? column_ : column_ + CellsOf(pendingHigh_, table_->Rule());
}

void ColumnCounter::FeedSpecial(char16_t unit) {
    if (pendingHigh_ != 0) {
        const char16_t high = pendingHigh_;
        pendingHigh_ = 0;
        if (IsLowSurrogate(unit)) {
            // For example, D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            const char32_t c = 0x10000 + ((char32_t(high) - 0xD800) << 10) + (unit - 0xDC00);
            column_ += CellsOf(c, table_->Rule());
            return;
        }
        // No partner came: the high surrogate counts alone, and `unit` is then handled in its own
        // right.
        column_ += CellsOf(high, table_->Rule());
    }
    if (unit == u'\t') {
        // Goes to the next tab stop; from a column already on a stop, the tab takes a full
        // TabCells.
        column_ = (column_ / TabCells + 1) * TabCells;
    } else if (IsHighSurrogate(unit)) {
        pendingHigh_ = unit;
    } else {
        // An ordinary unit can arrive here after a waiting high surrogate, and the table has its
        // cells; CR, LF and a lone low surrogate are Special there and need CellsOf.
        const std::uint8_t cells = table_->Cells(unit);
        column_ += cells != CellTable::Special ? cells : CellsOf(unit, table_->Rule());
    }
}

}  // namespace tavisk::forms
