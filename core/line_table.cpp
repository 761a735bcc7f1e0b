#include "core/line_table.h"

#include <algorithm>
#include <limits>

#include "core/ansi.h"
#include "core/code_page_932.h"

namespace tavisk {
namespace {

constexpr std::u16string_view LineBreak = u"\r\n";

// The column that the caption names. It holds ASCII digits, optionally between spaces; any
// other caption ("", "0", "-3", "+3", "2.5", "abc") names column 1. A number beyond the 32-bit
// range stands for the largest column, which lies beyond every line just as the number does.
std::int32_t ParseColumn(std::u16string_view caption) {
    const auto notSpace = [](char16_t c) { return c != u' '; };
    const auto first = std::find_if(caption.begin(), caption.end(), notSpace);
    const auto last = std::find_if(caption.rbegin(), caption.rend(), notSpace).base();
    if (first >= last) return 1;
    std::int64_t column = 0;
    for (auto it = first; it != last; ++it) {
        if (*it < u'0' || *it > u'9') return 1;
        column = std::min<std::int64_t>(column * 10 + (*it - u'0'),
                                        std::numeric_limits<std::int32_t>::max());
    }
    return column >= 1 ? static_cast<std::int32_t>(column) : 1;
}

bool IsStable(const CodePage932& table, char16_t c) {
    return c < 0x80 || (table.traits[c] & TraitUnstable) == 0;
}

// The line from byte column `column` on: MidByte(line, column, bytes from there to the end).
// Start and length are 32-bit, so a line longer than 32767 bytes gets its whole key and a
// column above 32767 works. When the column falls between two characters and every character
// after it reads back as itself, that cut is the rest of the line as it stands, which saves
// converting the line there and back.
std::u16string CutKey(const CodePage932& table, std::u16string_view line, std::int32_t column) {
    const std::int64_t skipped = std::int64_t{column} - 1;
    std::int64_t bytes = 0;
    std::size_t i = 0;
    while (bytes < skipped && i < line.size()) {
        bytes += BytesOfCharStartingWith(table, line[i]);
        i += UnitsOfCharAt(line, i);
    }
    if (bytes < skipped) return {};  // the line ends before the column
    const std::u16string_view rest = line.substr(i);
    if (bytes == skipped &&
        std::all_of(rest.begin(), rest.end(), [&](char16_t c) { return IsStable(table, c); })) {
        return std::u16string(rest);
    }
    const std::int64_t length = ByteLength(line) - skipped;
    return MidByte(line, column, static_cast<std::int32_t>(length));
}

}  // namespace

LineTable BuildLineTable(std::u16string text, std::u16string_view columnCaption) {
    const CodePage932& codePage = CodePage932Table();
    const std::int32_t column = ParseColumn(columnCaption);
    LineTable table;
    table.BreakAdded = !text.ends_with(LineBreak);
    if (table.BreakAdded) text += LineBreak;

    // Every CR LF has an LF, so this bounds the number of pieces.
    const auto pieces = static_cast<std::size_t>(std::count(text.begin(), text.end(), u'\n')) + 1;
    table.Lines.reserve(pieces);
    table.Keys.reserve(pieces);
    const std::u16string_view whole = text;
    std::size_t begin = 0;
    for (std::size_t end; (end = whole.find(LineBreak, begin)) != whole.npos;
         begin = end + LineBreak.size()) {
        const std::u16string_view line = whole.substr(begin, end - begin);
        table.Lines.emplace_back(line);
        table.Keys.push_back(CutKey(codePage, line, column));
    }
    // The text ends with CR LF, so the remainder behind the last one is the empty string; it
    // has no key.
    table.Lines.emplace_back();
    table.LastLineIndex = static_cast<std::int32_t>(table.Keys.size()) - 1;
    return table;
}

std::u16string JoinLineTable(LineTable& table) {
    std::size_t length = 0;
    for (const std::u16string& line : table.Lines) length += line.size() + LineBreak.size();
    std::u16string text;
    text.reserve(length);
    for (std::size_t i = 0; i < table.Lines.size(); ++i) {
        if (i > 0) text += LineBreak;
        text += table.Lines[i];
    }
    if (table.BreakAdded && text.size() >= LineBreak.size()) {
        text.resize(text.size() - LineBreak.size());
    }
    table.BreakAdded = false;
    return text;
}

}  // namespace tavisk
