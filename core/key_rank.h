// SPDX-License-Identifier: MIT
#pragma once
// Collation ranks of keys: integers that order as the keys do, equal keys sharing one rank,
// so that a sort can compare integers instead of strings.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "core/document_lines.h"

namespace tavisk {

// ranks[i] orders as keys[i] does under KeyCollator. The empty key has rank 0. The work is
// split over `threads` threads (0: as many as pay).
std::vector<std::uint32_t> RankKeys(std::span<const std::u16string_view> keys,
                                    std::size_t threads = 0);

// The same for keys of which those that `shifted` marks are shifted keys (shifted_key.h),
// held as views of their lines: shifted[first + i] marks keys[i]; an index past the end of
// `shifted` marks none. A shifted key's text is made only as far as ranking it needs.
struct HeldShiftedKeys {
    std::span<const std::u16string_view> keys;
    const std::vector<bool>& shifted;
    std::size_t first = 0;
};
std::vector<std::uint32_t> RankKeys(const HeldShiftedKeys& keys, std::size_t threads = 0);

// The same for keys held as places in a text instead of views, ten bytes a key less: key i is
// the lengths[i] units of `text` from starts[i] on, or, where starts[i] lies beyond
// text.size(), those of `other` from starts[i] - text.size() - 1 on. shifted[i] marks key i.
// For a text and keys of fewer than 2^32 units, each key shorter than 2^16 units.
struct PlacedKeys {
    std::u16string_view text;
    std::u16string_view other;
    std::span<const std::uint32_t> starts;
    std::span<const std::uint16_t> lengths;
    const std::vector<bool>& shifted;
};
std::vector<std::uint32_t> RankKeys(const PlacedKeys& keys, std::size_t threads = 0);

// Keys that are the bytes of their lines from `column` on, every line in its encoded form
// (WriteInEncodedForm), so that each key decoded on its own is its text. They are decoded
// only as far as ranking them needs, and never held whole.
struct EncodedKeys {
    std::string_view document;
    const DocumentLines& lines;
    std::int32_t column;
    // When given, the keys are instead the bytes of the spans, key i those of spans[i]: a part
    // of a line that may end before the line does, which decoded on its own is its text. They
    // need not be of every line, nor in the lines' order.
    std::span<const ByteSpan> spans = {};
};

// The same ranks as for the keys decoded.
std::vector<std::uint32_t> RankKeys(const EncodedKeys& keys, std::size_t threads = 0);

// Keys of UTF-8 lines: the bytes of each line from cell column `column` on, as Utf8KeyBytesOf
// cuts them. Like EncodedKeys, they are decoded only as far as ranking them needs.
struct Utf8Keys {
    std::string_view document;
    const DocumentLines& lines;
    std::int32_t column;
    // When given, the keys are instead the bytes of the spans, as EncodedKeys takes them.
    std::span<const ByteSpan> spans = {};
};

// The same ranks as for the keys decoded (DecodeUtf8).
std::vector<std::uint32_t> RankKeys(const Utf8Keys& keys, std::size_t threads = 0);

}  // namespace tavisk
