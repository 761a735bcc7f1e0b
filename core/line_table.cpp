// SPDX-License-Identifier: MIT
#include "core/line_table.h"

#include <algorithm>
#include <cstdint>

#include "core/code_page_932.h"
#include "core/column_caption.h"
#include "core/eight_units.h"
#include "core/fresh_memory.h"
#include "core/key_filter.h"
#include "core/line_table_fields.h"
#include "core/prefetch.h"
#include "core/shifted_key.h"
#include "core/worker_threads.h"

namespace tavisk {
namespace {

// The fewest lines worth a thread of their own in a join.
constexpr std::size_t LinesPerJoinPart = 100000;

bool IsCrLfAt(const char16_t* p) { return p[0] == u'\r' && p[1] == u'\n'; }

// The number of LFs in the text.
std::size_t CountLineFeeds(std::u16string_view text) {
    return EightUnits::Count(text.data(), text.size(), u'\n');
}

// The CR LF that ends the line from p on, or `end` when none follows.
const char16_t* FindCrLf(const char16_t* p, const char16_t* end) {
    while (end - p > 8) {  // eight units and the one after them, for the look at p[1]
        if (EightUnits::Equal(p, u'\r') == 0) {
            p += 8;
            continue;
        }
        for (const char16_t* const block = p + 8; p != block; ++p) {
            if (IsCrLfAt(p)) return p;
        }
    }
    for (; end - p >= 2; ++p) {
        if (IsCrLfAt(p)) return p;
    }
    return end;
}

// The LF that ends the line from p on, or `end` when none follows.
const char16_t* FindLineFeed(const char16_t* p, const char16_t* end) {
    while (end - p >= 8 && EightUnits::Equal(p, u'\n') == 0) p += 8;
    while (p != end && *p != u'\n') ++p;
    return p;
}

const char16_t* FindLineBreak(const char16_t* p, const char16_t* end, LineBreak lineBreak) {
    return lineBreak == LineBreak::Lf ? FindLineFeed(p, end) : FindCrLf(p, end);
}

// The traits of the units from..to-1 ORed together.
std::uint8_t TraitsOf(const CodePage932& codePage, const char16_t* from, const char16_t* to) {
    std::uint8_t traits = 0;
    for (; to - from >= 8; from += 8) {
        for (int k = 0; k < 8; ++k) traits |= codePage.traits[from[k]];
    }
    for (; from != to; ++from) traits |= codePage.traits[*from];
    return traits;
}

// A view that points into a text of the table's own, set once that text has stopped growing.
struct PendingView {
    std::vector<std::u16string_view>* views;
    std::size_t index;
    std::size_t start;
    std::size_t length;
};

void PointViews(const std::u16string& text, const std::vector<PendingView>& pending) {
    for (const PendingView& view : pending) {
        (*view.views)[view.index] = std::u16string_view(text).substr(view.start, view.length);
    }
}

// Adds an empty view to `views`, which PointViews sets to `other` from `start` to its end.
void EndPiece(std::size_t start, const std::u16string& other,
              std::vector<std::u16string_view>& views, std::vector<PendingView>& pending) {
    pending.push_back({&views, views.size(), start, other.size() - start});
    views.emplace_back();
}

void AppendPiece(std::u16string_view piece, std::u16string& other,
                 std::vector<std::u16string_view>& views, std::vector<PendingView>& pending) {
    const std::size_t start = other.size();
    other += piece;
    EndPiece(start, other, views, pending);
}

// True when the character before `c`, in the line from `lineStart` on, is the escape of a lead
// byte, which decides the form that `c` is written in (see FormAfterLoneLead). A low surrogate
// after a high one is the second half of a character beyond U+FFFF, never an escape.
bool FollowsLoneLead(const CodePage932& codePage, const char16_t* lineStart, const char16_t* c) {
    return c - lineStart >= 1 && LoneLeadOf(codePage, c[-1]) != 0 &&
           !(c - lineStart >= 2 && IsHighSurrogate(c[-2]));
}

// Where a line's key is: nowhere (the line ends before the column), the line from `start` on,
// the line from `start` on read as a shifted key (shifted_key.h), or what the cut appended to
// the text of keys that are not part of their line, from `otherStart` on.
enum class KeyPlace { None, Line, Shifted, Other };
struct KeyCut {
    KeyPlace place = KeyPlace::None;
    const char16_t* start = nullptr;
    std::size_t otherStart = 0;
};

// Cuts the key of the line lineStart..lineEnd: for the UTF-8 rule the line from the cell column
// on as it stands. For code page 932 it is the line from byte column `column` on, as
// MidByte(line, column, bytes from there to the end) gives it. Start and length are 32-bit, so
// a line longer than 32767 bytes gets its whole key and a column above 32767 works.
//
// When every character after the column reads back as itself, the cut is the rest of the line
// as it stands, or, when the column falls on a trail byte, what that byte starts followed by
// the rest of the line as it stands: a shifted key, from the character the column falls in.
// Otherwise the rest of the line, from the character that
// the column falls in, goes through its ANSI form (in `bytes`) and back, from the escape before
// it where there is one. Keys that are not part of the line are appended to `other`.
KeyCut CutKey(const CodePage932& codePage, const char16_t* const lineStart,
              const char16_t* const lineEnd, std::int32_t column, const LineLayout& layout,
              std::u16string& other, std::string& bytes) {
    const std::int64_t skipped = std::int64_t{column} - 1;
    const char16_t* p = lineStart;
    // No unit takes more than two bytes or cells: the line ends before a column beyond those.
    if (2 * (lineEnd - lineStart) <= skipped) return {};
    if (layout.cells == CellRule::Utf8) {
        const char16_t* const keyStart = KeyStartInCells(p, lineEnd, skipped);
        if (keyStart == nullptr) return {};
        return {KeyPlace::Line, keyStart};
    }
    const char16_t* lastChar = p;  // where the last character before the column begins
    std::int64_t bytesBeforeLastChar = 0;
    std::int64_t bytesBeforeP = 0;
    while (bytesBeforeP < skipped && p != lineEnd) {
        lastChar = p;
        bytesBeforeLastChar = bytesBeforeP;
        const bool pair = IsSurrogatePairAt(p, lineEnd);
        bytesBeforeP += pair ? 1 : FormBytes(codePage.traits[*p]);
        p += pair ? 2 : 1;
    }
    if (bytesBeforeP < skipped) return {};  // the line ends before the column

    const std::u16string_view rest(p, static_cast<std::size_t>(lineEnd - p));
    const bool restIsStable = (TraitsOf(codePage, p, lineEnd) & TraitUnstable) == 0;
    if (bytesBeforeP == skipped && restIsStable) return {KeyPlace::Line, p};
    if (bytesBeforeP == skipped + 1 && restIsStable &&
        !FollowsLoneLead(codePage, lineStart, lastChar)) {
        // The column falls on the second byte of the two-byte form of *lastChar.
        return {KeyPlace::Shifted, lastChar};
    }
    // The escape goes along: the byte it is written as decides the form of the next.
    if (FollowsLoneLead(codePage, lineStart, lastChar)) {
        --lastChar;
        --bytesBeforeLastChar;
    }
    const std::size_t start = other.size();
    bytes.clear();
    AppendAnsiForm(std::u16string_view(lastChar, lineEnd), bytes);
    AppendDecoded(std::string_view(bytes).substr(skipped - bytesBeforeLastChar), other);
    return {KeyPlace::Other, nullptr, start};
}

// Adds the key of the line lineStart..lineEnd to the table.
void AddKey(const CodePage932& codePage, const char16_t* const lineStart,
            const char16_t* const lineEnd, std::int32_t column, const LineLayout& layout,
            LineTable& table, std::u16string& other, std::vector<PendingView>& pending,
            std::string& bytes) {
    const KeyCut cut = CutKey(codePage, lineStart, lineEnd, column, layout, other, bytes);
    switch (cut.place) {
        case KeyPlace::None:
            FieldsOf(table).Keys.emplace_back();
            break;
        case KeyPlace::Line:
            FieldsOf(table).Keys.emplace_back(cut.start, lineEnd);
            break;
        case KeyPlace::Shifted:
            FieldsOf(table).Keys.emplace_back(cut.start, lineEnd);
            FieldsOf(table).KeyShifted.resize(FieldsOf(table).Keys.size());
            FieldsOf(table).KeyShifted.back() = true;
            break;
        case KeyPlace::Other:
            EndPiece(cut.otherStart, other, FieldsOf(table).Keys, pending);
            break;
    }
}

// Calls onLine(lineStart, lineEnd) for each line of the document, split at the layout's break,
// the last one ending where the text ends when no break follows it.
template <typename OnLine>
void ForEachLine(std::u16string_view document, LineBreak lineBreak, OnLine&& onLine) {
    const std::size_t breakLength = LineBreakText(lineBreak).size();
    const char16_t* const end = document.data() + document.size();
    for (const char16_t* p = document.data();;) {
        const char16_t* const lineEnd = FindLineBreak(p, end, lineBreak);
        onLine(p, lineEnd);
        if (lineEnd == end) break;  // the last line, which ends without a break
        p = lineEnd + breakLength;
        if (p == end) break;  // the text ends with its break
    }
}

// Cuts the keys of the table's lines, which `lines(onLine)` gives one after the other as
// onLine(lineStart, lineEnd), where `addLine` adds each to the table first; then the
// remainder, and the text the table's lines point into.
template <typename ForEachLineOf>
void AddKeysOfLines(LineTable& table, std::size_t lineCount, ForEachLineOf&& lines, bool addLine,
                    std::shared_ptr<const void> owner, std::int32_t column,
                    const LineLayout& layout) {
    const CodePage932& codePage = CodePage932Table();
    FieldsOf(table).Break = layout.lineBreak;
    if (addLine) FieldsOf(table).Lines.reserve(lineCount);
    FieldsOf(table).Keys.reserve(lineCount);
    AdviseLargePagesForReserve(FieldsOf(table).Lines);
    AdviseLargePagesForReserve(FieldsOf(table).Keys);
    // Only keys whose characters do not all read back as themselves are copied: few lines
    // have them, so their text grows as they come.
    auto other = std::make_shared<std::u16string>();
    std::vector<PendingView> pending;
    std::string bytes;
    lines([&](const char16_t* lineStart, const char16_t* lineEnd) {
        if (addLine) FieldsOf(table).Lines.emplace_back(lineStart, lineEnd);
        AddKey(codePage, lineStart, lineEnd, column, layout, table, *other, pending, bytes);
    });
    PointViews(*other, pending);
    if (!FieldsOf(table).KeyShifted.empty())
        FieldsOf(table).KeyShifted.resize(FieldsOf(table).Keys.size());
    // The remainder behind the final break (appended or not) is the empty string; it has no
    // key.
    FieldsOf(table).Lines.emplace_back();
    FieldsOf(table).LastLineIndex = static_cast<std::int32_t>(FieldsOf(table).Keys.size()) - 1;
    FieldsOf(table).LineText = std::move(owner);
    FieldsOf(table).KeyText = std::move(other);
}

}  // namespace

LineTable BuildLineTable(std::u16string text, std::int32_t column, const LineLayout& layout) {
    auto owned = std::make_shared<const std::u16string>(std::move(text));
    const std::u16string_view view = *owned;
    return BuildLineTable(view, std::move(owned), column, layout);
}

LineTable BuildLineTable(std::u16string_view document, std::shared_ptr<const void> owner,
                         std::int32_t column, const LineLayout& layout) {
    LineTable table;
    // No break is appended to the text: its last line simply ends where the text ends.
    FieldsOf(table).BreakAdded = !document.ends_with(LineBreakText(layout.lineBreak));
    // Every break has an LF, so this bounds the number of lines; then the remainder.
    const std::size_t pieces = CountLineFeeds(document) + (FieldsOf(table).BreakAdded ? 2 : 1);
    AddKeysOfLines(
        table, pieces, [&](const auto& onLine) { ForEachLine(document, layout.lineBreak, onLine); },
        true, std::move(owner), column, layout);
    return table;
}

LineTable BuildKeyTable(std::u16string_view document, std::shared_ptr<const void> owner,
                        std::int32_t column, const LineLayout& layout) {
    LineTable table;
    FieldsOf(table).BreakAdded = !document.ends_with(LineBreakText(layout.lineBreak));
    const std::size_t lines = CountLineFeeds(document) + (FieldsOf(table).BreakAdded ? 1 : 0);
    AddKeysOfLines(
        table, lines, [&](const auto& onLine) { ForEachLine(document, layout.lineBreak, onLine); },
        false, std::move(owner), column, layout);
    FieldsOf(table).Lines = std::vector<std::u16string_view>();  // not even the remainder
    return table;
}

LineTable BuildLineTable(TextLines&& lines, std::shared_ptr<const void> owner, std::int32_t column,
                         const LineLayout& layout) {
    LineTable table;
    FieldsOf(table).BreakAdded = !lines.endsWithBreak;
    FieldsOf(table).Lines = std::move(lines.lines);
    lines = {};
    FieldsOf(table).Lines.reserve(FieldsOf(table).Lines.size() + 1);  // and the remainder
    const std::size_t count = FieldsOf(table).Lines.size();
    AddKeysOfLines(
        table, count,
        [&](const auto& onLine) {
            for (std::size_t i = 0; i < count; ++i) {
                const std::u16string_view line = FieldsOf(table).Lines[i];
                onLine(line.data(), line.data() + line.size());
            }
        },
        false, std::move(owner), column, layout);
    return table;
}

LineTable BuildLineTable(std::u16string text, std::u16string_view columnCaption,
                         const LineLayout& layout) {
    return BuildLineTable(std::move(text), ColumnOfCaption(columnCaption), layout);
}

LineTable BuildLineTable(std::u16string_view document, std::shared_ptr<const void> owner,
                         std::u16string_view columnCaption, const LineLayout& layout) {
    return BuildLineTable(document, std::move(owner), ColumnOfCaption(columnCaption), layout);
}

namespace {

// Whether a filter keeps the line lineStart..lineEnd: its key is cut, tested and let go. A mode
// that is none of the four keeps every line, whatever its key.
class LineFilter {
public:
    LineFilter(std::int32_t column, std::u16string_view searchText, MatchMode matchMode,
               bool keepMatching, const LineLayout& layout)
        : codePage_(CodePage932Table()),
          column_(column),
          searchText_(searchText),
          matchMode_(matchMode),
          keepMatching_(keepMatching),
          everyLine_(!IsKnownMatchMode(matchMode)),
          layout_(layout) {}

    bool Keeps(const char16_t* lineStart, const char16_t* lineEnd) {
        if (everyLine_) return true;
        other_.clear();
        const KeyCut cut = CutKey(codePage_, lineStart, lineEnd, column_, layout_, other_, bytes_);
        if (cut.place == KeyPlace::Shifted)
            AppendShiftedKey(std::u16string_view(cut.start, lineEnd), other_);
        const std::u16string_view key = cut.place == KeyPlace::Line
                                            ? std::u16string_view(cut.start, lineEnd)
                                        : cut.place == KeyPlace::None ? std::u16string_view()
                                                                      : std::u16string_view(other_);
        return FilterKeepsKey(key, searchText_, matchMode_, keepMatching_);
    }

private:
    const CodePage932& codePage_;
    std::int32_t column_;
    std::u16string_view searchText_;
    MatchMode matchMode_;
    bool keepMatching_;
    bool everyLine_;
    const LineLayout& layout_;
    std::u16string other_;  // the key of one line at a time, when it is not part of the line
    std::string bytes_;
};

// The lines kept end with the remainder; the table points into what `owner` keeps alive.
void EndFilteredTable(LineTable& table, std::shared_ptr<const void> owner) {
    FieldsOf(table).Lines.emplace_back();
    FieldsOf(table).LastLineIndex = static_cast<std::int32_t>(FieldsOf(table).Lines.size()) - 2;
    FieldsOf(table).LineText = std::move(owner);
}

}  // namespace

LineTable BuildFilteredLineTable(std::u16string_view document, std::shared_ptr<const void> owner,
                                 std::int32_t column, std::u16string_view searchText,
                                 MatchMode matchMode, bool keepMatching, const LineLayout& layout) {
    LineTable table;
    FieldsOf(table).Break = layout.lineBreak;
    FieldsOf(table).BreakAdded = !document.ends_with(LineBreakText(layout.lineBreak));
    FieldsOf(table).Lines.reserve(CountLineFeeds(document) + (FieldsOf(table).BreakAdded ? 2 : 1));
    FieldsOf(table).LineNumbers.reserve(FieldsOf(table).Lines.capacity());
    AdviseLargePagesForReserve(FieldsOf(table).Lines);
    LineFilter filter(column, searchText, matchMode, keepMatching, layout);
    std::uint32_t next = 0;  // the number of the line at hand
    ForEachLine(document, layout.lineBreak,
                [&](const char16_t* lineStart, const char16_t* lineEnd) {
                    const auto lineNumber = next++;
                    if (!filter.Keeps(lineStart, lineEnd)) return;
                    FieldsOf(table).Lines.emplace_back(lineStart, lineEnd);
                    FieldsOf(table).LineNumbers.push_back(lineNumber);
                });
    EndFilteredTable(table, std::move(owner));
    return table;
}

namespace {

// The numbers of the lines in the order of where they lie, block of memory by block: lines
// handed in lie anywhere (after a sort all over their text), and read in this order they are
// read almost front to back, not at random.
std::vector<std::uint32_t> OrderOfPlaces(const std::vector<std::u16string_view>& lines) {
    if (lines.empty()) return {};
    const auto address = [](std::u16string_view line) {
        return reinterpret_cast<std::uintptr_t>(line.data());
    };
    std::uintptr_t lowest = UINTPTR_MAX;
    std::uintptr_t highest = 0;
    for (const std::u16string_view line : lines) {
        lowest = std::min(lowest, address(line));
        highest = std::max(highest, address(line));
    }
    // Blocks of 16 KiB, or larger ones where the lines lie so far apart that there would be
    // more blocks than lines.
    int shift = 14;
    while (((highest - lowest) >> shift) > lines.size()) ++shift;
    const auto block = [&](std::u16string_view line) {
        return static_cast<std::size_t>((address(line) - lowest) >> shift);
    };
    std::vector<std::uint32_t> next(((highest - lowest) >> shift) + 2, 0);
    for (const std::u16string_view line : lines) ++next[block(line) + 1];
    for (std::size_t b = 1; b < next.size(); ++b) next[b] += next[b - 1];
    std::vector<std::uint32_t> order(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        order[next[block(lines[i])]++] = static_cast<std::uint32_t>(i);
    return order;
}

}  // namespace

// Each line is tested in the order of where it lies (OrderOfPlaces); then the lines kept are
// moved to the front of the lines given, in their order, and the table takes them over.
LineTable BuildFilteredLineTable(TextLines&& lines, std::shared_ptr<const void> owner,
                                 std::int32_t column, std::u16string_view searchText,
                                 MatchMode matchMode, bool keepMatching, const LineLayout& layout) {
    LineTable table;
    FieldsOf(table).Break = layout.lineBreak;
    FieldsOf(table).BreakAdded = !lines.endsWithBreak;
    std::vector<std::u16string_view>& kept = FieldsOf(table).Lines;
    kept = std::move(lines.lines);
    lines = {};
    LineFilter filter(column, searchText, matchMode, keepMatching, layout);
    std::vector<bool> keeps(kept.size());
    const std::vector<std::uint32_t> order = OrderOfPlaces(kept);
    for (std::size_t k = 0; k < order.size(); ++k) {
        // The views are now read at random: each is fetched some lines ahead of its turn.
        constexpr std::size_t Ahead = 16;
        if (k + Ahead < order.size()) Prefetch(&kept[order[k + Ahead]]);
        const std::u16string_view line = kept[order[k]];
        keeps[order[k]] = filter.Keeps(line.data(), line.data() + line.size());
    }
    std::size_t count = 0;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (!keeps[i]) continue;
        kept[count++] = kept[i];
        FieldsOf(table).LineNumbers.push_back(static_cast<std::uint32_t>(i));
    }
    kept.resize(count);
    EndFilteredTable(table, std::move(owner));
    return table;
}

void ReleaseKeys(LineTable& table) {
    // Fresh vectors: assigning an empty list would keep their room.
    FieldsOf(table).Keys = std::vector<std::u16string_view>();
    FieldsOf(table).KeyShifted = std::vector<bool>();
    FieldsOf(table).KeyText.reset();
}

std::u16string_view KeyOf(const LineTable& table, std::size_t i, std::u16string& scratch) {
    if (i >= FieldsOf(table).KeyShifted.size() || !FieldsOf(table).KeyShifted[i])
        return FieldsOf(table).Keys[i];
    scratch.clear();
    AppendShiftedKey(FieldsOf(table).Keys[i], scratch);
    return scratch;
}

std::size_t JoinedLength(const LineTable& table) {
    if (FieldsOf(table).Lines.empty()) return 0;
    const std::size_t breakLength = LineBreakText(FieldsOf(table).Break).size();
    std::size_t length = (FieldsOf(table).Lines.size() - 1) * breakLength;
    for (const std::u16string_view line : FieldsOf(table).Lines) length += line.size();
    if (FieldsOf(table).BreakAdded && length >= breakLength) length -= breakLength;
    return length;
}

void JoinLineTableInto(LineTable& table, char16_t* out) {
    // The join without the break that the build added: everything up to it. Line i with the
    // break before it (none before the first) is piece i; after a sort the lines lie all over
    // the text, so parts of the pieces are copied side by side, each to where it begins.
    const std::u16string_view lineBreak = LineBreakText(FieldsOf(table).Break);
    char16_t* const end = out + JoinedLength(table);
    const std::size_t count = FieldsOf(table).Lines.size();
    const std::size_t parts = PartsFor(count, LinesPerJoinPart);
    const auto first = [&](std::size_t part) { return count * part / parts; };
    const auto pieceSize = [&](std::size_t i) {
        return FieldsOf(table).Lines[i].size() + (i > 0 ? lineBreak.size() : 0);
    };
    std::vector<std::size_t> partStart(parts + 1, 0);
    RunParts(parts, [&](std::size_t part) {
        std::size_t size = 0;
        for (std::size_t i = first(part); i < first(part + 1); ++i) size += pieceSize(i);
        partStart[part + 1] = size;
    });
    for (std::size_t part = 0; part < parts; ++part) partStart[part + 1] += partStart[part];
    RunParts(parts, [&](std::size_t part) {
        char16_t* at = out + std::min<std::size_t>(partStart[part], end - out);
        const auto put = [&](std::u16string_view piece) {
            at = std::copy_n(piece.data(), std::min<std::size_t>(piece.size(), end - at), at);
        };
        for (std::size_t i = first(part); i < first(part + 1) && at != end; ++i) {
            if (i > 0) put(lineBreak);
            put(FieldsOf(table).Lines[i]);
        }
    });
    FieldsOf(table).BreakAdded = false;
}

std::u16string JoinLineTable(LineTable& table) {
    std::u16string text(JoinedLength(table), u'\0');
    JoinLineTableInto(table, text.data());
    return text;
}

JoinedLines TakeLinesOfJoin(LineTable& table) {
    if (FieldsOf(table).Lines.empty()) return {};
    JoinedLines joined{std::move(FieldsOf(table).Lines), !FieldsOf(table).BreakAdded,
                       std::move(FieldsOf(table).LineNumbers)};
    FieldsOf(table).Lines = std::vector<std::u16string_view>();
    FieldsOf(table).LineNumbers = std::vector<std::uint32_t>();
    joined.lines.pop_back();  // the empty remainder, which the join ends with
    return joined;
}

LineTable LineTableOf(const std::vector<std::u16string>& lines,
                      const std::vector<std::u16string>& keys) {
    auto lineText = std::make_shared<std::u16string>();
    auto keyText = std::make_shared<std::u16string>();
    LineTable table;
    std::vector<PendingView> pendingLines;
    std::vector<PendingView> pendingKeys;
    for (const std::u16string& line : lines)
        AppendPiece(line, *lineText, FieldsOf(table).Lines, pendingLines);
    FieldsOf(table).Lines.emplace_back();
    for (const std::u16string& key : keys)
        AppendPiece(key, *keyText, FieldsOf(table).Keys, pendingKeys);
    PointViews(*lineText, pendingLines);
    PointViews(*keyText, pendingKeys);
    FieldsOf(table).LastLineIndex =
        FieldsOf(table).Keys.empty() ? 0
                                     : static_cast<std::int32_t>(FieldsOf(table).Keys.size()) - 1;
    FieldsOf(table).LineText = std::move(lineText);
    FieldsOf(table).KeyText = std::move(keyText);
    return table;
}

}  // namespace tavisk
