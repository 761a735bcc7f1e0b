// SPDX-License-Identifier: MIT
#pragma once
// How a document's text is laid out in lines and cells: where its lines end, and how a
// line's columns are counted.
#include "core/cell_width.h"
#include "core/line_break.h"

namespace tavisk {

struct LineLayout {
    LineBreak lineBreak = LineBreak::CrLf;
    CellRule cells = CellRule::CodePage932;
};

}  // namespace tavisk
