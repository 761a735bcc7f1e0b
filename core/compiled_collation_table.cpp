// SPDX-License-Identifier: MIT
#include "core/compiled_collation_table.h"

#include <unicode/uversion.h>

#include <algorithm>

namespace tavisk {

// Reads the running ICU's version and the collator's own, to compare with those of a compiled
// table.
CollationSource SourceOf(const KeyCollator& collator) {
    CollationSource source;
    UVersionInfo version;
    u_getVersion(version);
    std::copy(version, version + U_MAX_VERSION_LENGTH, source.icu.begin());
    // Overwrites the buffer, so the ICU version has to be copied out before.
    collator.Icu().getVersion(version);
    std::copy(version, version + U_MAX_VERSION_LENGTH, source.collator.begin());
    return source;
}

}  // namespace tavisk
