// SPDX-License-Identifier: MIT
#include "core/key_collation_table.h"

namespace tavisk {

// Takes the compiled table only when its recorded source equals the running collator's, else reads
// a new one; KeyCollationTable makes that choice once and shares the result.
CollationTable KeyCollationTableFor(const CompiledCollationTable& compiled,
                                    const KeyCollator& collator) {
    if (compiled.source == SourceOf(collator)) return CollationTable(compiled.contents);
    return CollationTable(collator);
}

const CollationTable& KeyCollationTable() {
    static const CollationTable table =
        KeyCollationTableFor(CompiledKeyCollationTable, KeyCollator());
    return table;
}

}  // namespace tavisk
