// SPDX-License-Identifier: MIT
#pragma once
// The collation table of the key order, which every ranking of keys weighs them with.
#include "core/collation_table.h"
#include "core/compiled_collation_table.h"
#include "core/key_collator.h"

namespace tavisk {

// The table as the build read it from the collator (written by write_collation_table).
extern const CompiledCollationTable CompiledKeyCollationTable;

// `compiled` where it was read from the collation `collator` has here, else the table read
// from `collator` now.
CollationTable KeyCollationTableFor(const CompiledCollationTable& compiled,
                                    const KeyCollator& collator);

// The table for the Japanese key collation, made on first use (thread-safe).
const CollationTable& KeyCollationTable();

}  // namespace tavisk
