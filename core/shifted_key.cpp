// SPDX-License-Identifier: MIT
#include "core/shifted_key.h"

#include "core/code_page_932.h"

namespace tavisk {

// The second byte is read on its own, or with the next byte when it is a lead byte, and so
// on, until this reading meets the start of a character of the rest again: from there on the
// key is the rest as it stands.
void AppendShiftedKey(std::u16string_view held, std::u16string& key) {
    const CodePage932& codePage = CodePage932Table();
    const std::u16string_view rest = held.substr(1);
    auto byte = static_cast<unsigned char>(codePage.form[held[0]][1]);  // the byte being read
    std::size_t next = 0;  // the character of `rest` that follows it
    for (;;) {
        if (next == rest.size()) {  // the last byte, read on its own
            key += DecodedUnit(codePage.decoded[byte << 8]);
            return;
        }
        const std::array<char, 2>& form = codePage.form[rest[next]];
        const std::uint32_t decoded =
            codePage.decoded[byte << 8 | static_cast<unsigned char>(form[0])];
        key += DecodedUnit(decoded);
        if (DecodedBytes(decoded) == 1) break;  // back at the start of rest[next]
        // It took the first byte of rest[next] along: back at the start of the character after
        // it, or on at its trail byte.
        if ((codePage.traits[rest[next++]] & TraitWide) == 0) break;
        byte = static_cast<unsigned char>(form[1]);
    }
    key.append(rest.substr(next));
}

}  // namespace tavisk
