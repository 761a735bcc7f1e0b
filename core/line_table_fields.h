// SPDX-License-Identifier: MIT
#pragma once
// The fields of a line table, for the engine's own functions in core/ that build, sort, filter
// and join it, and for the engine's tests that make odd tables by hand. Every other caller
// reads a table through its own functions and changes it through line_table.h's.
#include "core/line_table.h"

namespace tavisk {

inline LineTable::Fields& FieldsOf(LineTable& table) { return table.fields_; }
inline const LineTable::Fields& FieldsOf(const LineTable& table) { return table.fields_; }

}  // namespace tavisk
