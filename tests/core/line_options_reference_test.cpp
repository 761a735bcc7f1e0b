// SPDX-License-Identifier: MIT
// The command-line tool's options on random documents, held to a literal working of each
// option on the decoded text: cut every key as the option says, compare, keep, join, encode.
#include <gtest/gtest.h>
#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "core/ansi.h"
#include "core/cell_width.h"
#include "core/key_collator.h"
#include "core/key_filter.h"
#include "core/line_command_on_bytes.h"
#include "tests/core/icu_fold.h"
#include "tests/core/lines_as_read.h"
#include "tests/core/stress_pieces.h"

namespace tavisk {
namespace {

// Builds random documents from fixed seeds and checks the byte engine against a slow second
// working of the same command on decoded text. Each test makes a document and its form and hands
// both to ExpectSameAsTheReference, which for each of four commands draws options, runs Reference
// and Engine, and compares what they give. Reference decodes, splits into Line values, cuts keys
// with ReferenceKey, filters or sorts, joins and encodes. One random generator is passed by
// reference through the whole test, so adding, removing or reordering a draw changes the documents
// and options that follow it.
std::u16string Units(char32_t c) {
    if (c < 0x10000) return std::u16string(1, static_cast<char16_t>(c));
    // The surrogate pair of a character past U+FFFF: for U+1F600, 0xF600 is left after the
    // subtraction, its upper bits 0x3D give 0xD83D and its lower ten bits 0x200 give 0xDE00.
    return {static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)),
            static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF))};
}

// The key, cut from the decoded line as the option reads.
std::u16string ReferenceKey(const std::u16string& line, const LineOptions& options,
                            TextEncoding encoding) {
    // When fields are set they decide the key alone and the columns are not read.
    if (options.fields) {
        const std::u16string separator = Units(options.fields->separator);
        // Starts with one empty field, so an empty line has one field and not none, and "a,,b"
        // gives "a", "" and "b".
        std::vector<std::u16string> fields{u""};
        for (std::size_t at = 0; at < line.size();) {
            if (line.compare(at, separator.size(), separator) == 0) {
                fields.emplace_back();
                at += separator.size();
            } else {
                fields.back() += line[at++];
            }
        }
        const auto first = static_cast<std::size_t>(options.fields->first);
        // Too few fields give an empty key, which a filter below treats as no match and a sort as
        // equal to other empty keys.
        if (fields.size() < first) return u"";
        std::u16string key;
        // Field numbers count from 1. The loop stops at the line's last field or the option's,
        // whichever comes first: fields 2 to 3 of "a,b,c,d" give "b,c", and 2 to 9 give "b,c,d".
        for (std::size_t f = first;
             f <= fields.size() && f <= static_cast<std::size_t>(options.fields->last); ++f) {
            if (f > first) key += separator;
            key += fields[f - 1];
        }
        return key;
    }
    const std::int64_t first = options.columns.first;
    const std::int64_t last = options.columns.last;
    if (encoding == TextEncoding::CodePage932) {
        // Code page 932 columns are bytes, so a range may cut a character in half. MidByte takes a
        // start and a length: columns 3 to 5 become start 3, length 3. The cap of 1 << 30 keeps an
        // open-ended range within 32 bits.
        return MidByte(
            line, static_cast<std::int32_t>(first),
            static_cast<std::int32_t>(std::min<std::int64_t>(last - first + 1, 1 << 30)));
    }
    // A character is in the key when all its cells are in first..last.
    std::u16string key;
    std::int64_t column = 1;
    for (std::size_t at = 0; at < line.size();) {
        int units = 1;
        const char32_t c = CodePointAt(line.data() + at, line.data() + line.size(), units);
        const int cells = CellsOf(c, CellRule::Utf8);
        // Both ends are tested. With columns 2 to 5 of "あいう", あ fills 1 and 2 and starts too
        // early, い fills 3 and 4 and is taken, う fills 5 and 6 and ends too late.
        if (column >= first && column + cells - 1 <= last)
            key.append(line, at, static_cast<std::size_t>(units));
        // The column moves on for characters left out as well, since they still take up their
        // cells.
        column += cells;
        at += static_cast<std::size_t>(units);
    }
    return key;
}

// The number as sign and digits padded to one width, compared as text.
std::string ReferenceNumber(std::u16string_view key) {
    std::size_t at = 0;
    while (at < key.size() && (key[at] == u' ' || key[at] == u'\t' || key[at] == u'\u3000')) ++at;
    // Blanks are skipped before the sign but not after it, so "- 5" has no digits and counts as 0.
    bool negative = at < key.size() && (key[at] == u'-' || key[at] == u'－');
    if (negative) ++at;
    // Gives 0 to 9 for a digit of either width and -1 for anything else, the end of the key
    // included, so the loops below need no bounds check of their own.
    const auto digit = [&](std::size_t i) -> int {
        if (i >= key.size()) return -1;
        if (key[i] >= u'0' && key[i] <= u'9') return key[i] - u'0';
        if (key[i] >= u'０' && key[i] <= u'９') return key[i] - u'０';
        return -1;
    };
    std::string whole, fraction;
    for (; digit(at) >= 0; ++at) whole += static_cast<char>('0' + digit(at));
    if (at < key.size() && (key[at] == u'.' || key[at] == u'．'))
        for (++at; digit(at) >= 0; ++at) fraction += static_cast<char>('0' + digit(at));
    // Lines up the decimal points: 60 whole digits filled from the left, then 60 fraction digits
    // filled from the right. Text order is then number order, and "1.5" equals "1.50". Each side
    // must have at most 60 digits, as the subtractions are unsigned.
    std::string padded = std::string(60 - whole.size(), '0') + whole + fraction +
                         std::string(60 - fraction.size(), '0');
    // Must come before the sign is written: "-0" and a lone minus would otherwise sort below 0
    // instead of equal to it.
    if (padded.find_first_not_of('0') == std::string::npos) negative = false;
    if (!negative) return "1" + padded;
    // Turns each digit d into 9 - d so that a larger magnitude sorts lower: 10 ends its whole part
    // in 89 and 9 in 90, which puts -10 before -9. The leading "0" keeps negatives below the "1"
    // of the others.
    for (char& c : padded) c = static_cast<char>('9' - (c - '0'));
    return "0" + padded;
}

// A record without its end, and the key cut from it. Both are decoded text; the key stays empty
// until Reference has split the whole document.
struct Line {
    std::u16string text;
    std::u16string key;
};

// The command with the options on the decoded text, and the result encoded. A sort that is
// neither stable nor unique leaves equal keys in an order of its own: it is given stably here,
// and compared key for key.
std::string Reference(const std::string& bytes, const LineOptions& options, LineCommand command,
                      std::u16string_view searchText, MatchMode mode, const DocumentForm& form,
                      const std::function<int(const Line&, const Line&)>& compare) {
    const std::u16string text = DecodeDocument(bytes, form);
    // The NUL end is built by count, because a literal holding just a NUL would convert to an
    // empty string.
    const std::u16string end = options.zeroTerminated            ? std::u16string(1, u'\0')
                               : form.lineBreak == LineBreak::Lf ? u"\n"
                                                                 : u"\r\n";
    // A document that lacks its last end is lent one, so that a record moved from the last place
    // gets an end like the rest. It is taken off again after joining.
    const bool endAdded = !text.ends_with(end);
    const std::u16string whole = endAdded ? text + end : text;
    std::vector<Line> lines;
    for (std::size_t from = 0; from < whole.size();) {
        // The search can't fail, since the text ends with a record end by now. An empty document
        // becomes one empty record.
        const std::size_t at = whole.find(end, from);
        lines.push_back({whole.substr(from, at - from), {}});
        from = at + end.size();
    }
    for (Line& line : lines) line.key = ReferenceKey(line.text, options, form.encoding);

    std::vector<Line> result;
    if (IsFilter(command)) {
        const bool keepMatching = command == LineCommand::ExtractMatches;
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::RegexMatcher> regex;
        if (options.regularExpression) {
            regex = std::make_unique<icu::RegexMatcher>(
                icu::UnicodeString(searchText.data(), static_cast<int32_t>(searchText.size())),
                options.ignoreCase ? UREGEX_CASE_INSENSITIVE : 0, status);
        }
        for (const Line& line : lines) {
            bool keeps;
            if (regex) {
                // Declared outside the call because the matcher refers to the string it is reset
                // to and does not copy it; the string must live until find has run.
                const icu::UnicodeString key(line.key.data(),
                                             static_cast<int32_t>(line.key.size()));
                regex->reset(key);
                // An empty key counts as not found even for a pattern such as "x*" that matches
                // nothing at all, so extracting drops the line and deleting keeps it.
                keeps = (!line.key.empty() && regex->find()) == keepMatching;
            } else if (options.ignoreCase) {
                keeps = FilterKeepsKey(IcuFold(line.key), IcuFold(searchText), mode, keepMatching);
            } else {
                keeps = FilterKeepsKey(line.key, searchText, mode, keepMatching);
            }
            if (keeps) result.push_back(line);
        }
    } else {
        const int sign = command == LineCommand::SortDescending ? -1 : 1;
        result = lines;
        // Descending order flips the comparison rather than reversing the result, so equal keys
        // stay in document order in both directions.
        std::stable_sort(result.begin(), result.end(),
                         [&](const Line& a, const Line& b) { return sign * compare(a, b) < 0; });
        // Relies on the stable sort above: equal keys now stand side by side with the earliest in
        // the document first, so comparing with the last line kept is enough.
        if (options.unique) {
            std::vector<Line> firsts;
            for (const Line& line : result) {
                if (firsts.empty() || compare(firsts.back(), line) != 0) firsts.push_back(line);
            }
            result = firsts;
        }
    }
    std::u16string joined;
    for (const Line& line : result) joined += line.text + end;
    // Takes off the lent end: "b\na" sorts to "a\nb\n" and becomes "a\nb". When no line was kept
    // there is nothing to take off, hence the test for empty.
    if (endAdded && !joined.empty()) joined.resize(joined.size() - end.size());
    return EncodeDocument(joined, form);
}

// Takes the document by value because the engine is given a writable span; the caller's bytes are
// read again afterwards.
std::string Engine(std::string bytes, const LineOptions& options, LineCommand command,
                   std::u16string_view searchText, MatchMode mode, const DocumentForm& form) {
    std::string result;
    WriteLineCommandOnBytes(
        std::span<char>(bytes), options, command, searchText, mode,
        [&](std::string_view piece) { result += piece; }, {}, BytesCommandTuning{5, 3}, form);
    return result;
}

// The lines of a result's text, split at the record end.
std::vector<std::u16string> LinesOf(const std::u16string& text, std::u16string_view end) {
    std::vector<std::u16string> lines;
    // Runs while from is at most the size, so text ending in an end gives a last empty entry:
    // "a\nb\n" becomes "a", "b" and "". A missing last end thus shows as a different count.
    for (std::size_t from = 0; from <= text.size();) {
        std::size_t at = text.find(end, from);
        if (at == std::u16string::npos) at = text.size();
        lines.push_back(text.substr(from, at - from));
        from = at + end.size();
    }
    return lines;
}

// Draws sort flags for sorts and match flags for filters, leaving the others at their defaults, so
// each option is tried with a command that it affects.
LineOptions RandomOptions(std::mt19937& random, bool sort) {
    const auto chance = [&](int percent) {
        return std::uniform_int_distribution<int>(0, 99)(random) < percent;
    };
    const auto number = [&](int from, int to) {
        return std::uniform_int_distribution<int>(from, to)(random);
    };
    LineOptions options;
    if (chance(40)) {
        const char32_t separators[] = {U'\t', U',', U'、', U'\\', U'a'};
        // The range is open-ended unless the next line, in 70 of 100 draws, closes it zero to two
        // fields after the first. The draws in a braced list are made left to right.
        KeyFields fields{separators[number(0, 4)], number(1, 3), ToLineEnd};
        if (chance(70)) fields.last = fields.first + number(0, 2);
        options.fields = fields;
    } else {
        options.columns.first = number(1, 6);
        options.columns.last = chance(80) ? options.columns.first + number(0, 8) : ToLineEnd;
    }
    if (sort) {
        options.numeric = chance(50);
        options.stable = chance(50);
        options.unique = chance(40);
    } else {
        options.ignoreCase = chance(50);
        options.regularExpression = chance(40);
    }
    options.zeroTerminated = chance(25);
    return options;
}

void ExpectSameAsTheReference(const std::string& bytes, const DocumentForm& form,
                              std::mt19937& random, const std::vector<std::u16string>& texts,
                              const std::vector<std::u16string>& patterns) {
    const KeyCollator collator;
    for (const LineCommand command : {LineCommand::SortAscending, LineCommand::SortDescending,
                                      LineCommand::ExtractMatches, LineCommand::DeleteMatches}) {
        const LineOptions options = RandomOptions(random, !IsFilter(command));
        // The order of the reference: by number when asked, and by the collator when the numbers
        // are equal, so "1 b" comes after "1 a". It also judges the engine's equal keys further
        // down.
        const auto compare = [&](const Line& a, const Line& b) {
            if (options.numeric) {
                const int number = ReferenceNumber(a.key).compare(ReferenceNumber(b.key));
                if (number != 0) return number < 0 ? -1 : 1;
            }
            return collator.Compare(a.key, b.key);
        };
        const auto mode = static_cast<MatchMode>(std::uniform_int_distribution<int>(0, 3)(random));
        // Mode and search text are drawn for sorts too, although Reference does not read them
        // there.
        const std::u16string search =
            options.regularExpression
                ? patterns[std::uniform_int_distribution<std::size_t>(0,
                                                                      patterns.size() - 1)(random)]
                : texts[std::uniform_int_distribution<std::size_t>(0, texts.size() - 1)(random)];
        SCOPED_TRACE(testing::Message()
                     << "command " << static_cast<int>(command) << " columns "
                     << options.columns.first << "-" << options.columns.last << " fields "
                     << (options.fields ? options.fields->first : 0) << "-"
                     << (options.fields ? options.fields->last : 0) << " numeric "
                     << options.numeric << " stable " << options.stable << " unique "
                     << options.unique << " fold " << options.ignoreCase << " regex "
                     << options.regularExpression << " zero " << options.zeroTerminated << " mode "
                     << static_cast<int>(mode));
        const std::string expected =
            Reference(bytes, options, command, search, mode, form, compare);
        // The engine keeps every line's own bytes: read and written again, they are what the
        // reference writes.
        const std::string kept = Engine(bytes, options, command, search, mode, form);
        // Left out for NUL records, because the check is given just the form, whose line break
        // does not end records then.
        if (!options.zeroTerminated) ExpectLinesAsRead(bytes, kept, form);
        const std::string actual = EncodeDocument(DecodeDocument(kept, form), form);
        // Here the order is fully settled: filters keep document order, and a stable or unique
        // sort ranks equal keys by it. The bytes can be compared whole.
        if (IsFilter(command) || options.stable || options.unique) {
            ASSERT_EQ(actual, expected);
            continue;
        }
        // Equal keys in an order of the engine's own: the same lines, key for key in order.
        const std::u16string_view end = options.zeroTerminated ? std::u16string_view(u"\0", 1)
                                        : form.lineBreak == LineBreak::Lf ? u"\n"
                                                                          : u"\r\n";
        std::vector<std::u16string> actualLines = LinesOf(DecodeDocument(actual, form), end);
        std::vector<std::u16string> expectedLines = LinesOf(DecodeDocument(expected, form), end);
        // The sizes come first because the loop uses one index for both lists. A failed assertion
        // leaves this function but not the test's round loop, and later rounds then draw from a
        // different point of the sequence.
        ASSERT_EQ(actualLines.size(), expectedLines.size());
        for (std::size_t k = 0; k < actualLines.size(); ++k) {
            const std::u16string& a = actualLines[k];
            const std::u16string& b = expectedLines[k];
            ASSERT_EQ(compare({a, ReferenceKey(a, options, form.encoding)},
                              {b, ReferenceKey(b, options, form.encoding)}),
                      0)
                << "place " << k;
        }
        // Equal keys place by place do not prove equal lines: of two lines with one key, the
        // engine could write one twice. Sorting both lists as plain text and comparing them rules
        // that out.
        std::sort(actualLines.begin(), actualLines.end());
        std::sort(expectedLines.begin(), expectedLines.end());
        ASSERT_EQ(actualLines, expectedLines);
    }
}

const std::vector<std::u16string> SearchTexts = {u"", u"a", u"A", u"あ", u"ア", u"1", u"ａ", u"ｱ"};
// Mixes patterns that match an empty string ("x*", "^$"), anchored ones, classes and plain
// literals, some in kana of either width.
const std::vector<std::u16string> Patterns = {u"a",    u"^a",      u"a$",  u"[0-9]{2}", u"x*",
                                              u"^$",   u"(a|あ)+", u"\\d", u".",        u"^あ",
                                              u"1-?2", u"ア1",     u"aa?", u"、1",      u"ｱ"};

// Pieces of numbers, fields and folded forms beside those that stress the byte work.
const char16_t* const OptionPieces[] = {u"1",  u"2",  u"9",  u"0",  u"-",  u"－", u"１",
                                        u"．", u".",  u"\t", u",",  u"、", u"\\", u"ソ",
                                        u"ア", u"あ", u"ｱ",  u"ａ", u"Ａ", u" ",  u"\u3000"};

TEST(LineOptionsReference, CodePage932DocumentsGiveTheReferenceBytes) {
    // A fixed seed repeats the same rounds at each run, so the round number in the trace is enough
    // to find a failing document again.
    std::mt19937 random(25);
    for (int round = 0; round < 120; ++round) {
        std::string bytes;
        const int length = std::uniform_int_distribution<int>(0, 160)(random);
        for (int i = 0; i < length; ++i) {
            if (std::uniform_int_distribution<int>(0, 1)(random) == 0) {
                bytes += StressPieces[std::uniform_int_distribution<std::size_t>(
                    0, std::size(StressPieces) - 1)(random)];
            } else {
                bytes += EncodeAnsi(OptionPieces[std::uniform_int_distribution<std::size_t>(
                    0, std::size(OptionPieces) - 1)(random)]);
            }
            // In every fourth round a NUL follows pieces 0, 7, 14 and so on. It ends a record with
            // the zero option and is part of the line without it.
            if (round % 4 == 0 && i % 7 == 0) bytes += '\0';
        }
        const DocumentForm form{TextEncoding::CodePage932, false,
                                round % 2 == 0 ? LineBreak::CrLf : LineBreak::Lf};
        SCOPED_TRACE(testing::Message() << "round " << round);
        ExpectSameAsTheReference(bytes, form, random, SearchTexts, Patterns);
    }
}

TEST(LineOptionsReference, Utf8DocumentsGiveTheReferenceBytes) {
    // Among the pieces are a lone 0xFF and the cut sequence E6 9D, which are not valid UTF-8. The
    // line feed is listed twice to be drawn more often, and CR LF arises when a "\r" happens to
    // come before one.
    const char* const pieces[] = {"a",  "b",  "A",  "1",    "2",        "-",  ".",     "\t", ",",
                                  "\n", "\n", "\r", "あ",   "ア",       "ｱ",  "ｶﾞ",    "é",  "😀",
                                  "１", "－", "、", "\xFF", "\xE6\x9D", "ａ", "\u3000"};
    std::mt19937 random(26);
    for (int round = 0; round < 120; ++round) {
        // The mark is written into the bytes in the very rounds whose form below says there is
        // one; the two conditions must stay the same.
        std::string bytes = round % 5 == 0 ? "\xEF\xBB\xBF" : "";
        const int length = std::uniform_int_distribution<int>(0, 160)(random);
        for (int i = 0; i < length; ++i) {
            bytes += pieces[std::uniform_int_distribution<std::size_t>(
                0, std::size(pieces) - 1)(random)];
            if (round % 4 == 0 && i % 7 == 0) bytes += '\0';
        }
        const DocumentForm form{TextEncoding::Utf8, round % 5 == 0,
                                round % 2 == 0 ? LineBreak::Lf : LineBreak::CrLf};
        SCOPED_TRACE(testing::Message() << "round " << round);
        ExpectSameAsTheReference(bytes, form, random, SearchTexts, Patterns);
    }
}

// EUC-JP and UTF-16 documents: their keys are cut from the decoded lines.
TEST(LineOptionsReference, EucJpAndUtf16DocumentsGiveTheReferenceBytes) {
    std::mt19937 random(27);
    const TextEncoding encodings[] = {TextEncoding::EucJp, TextEncoding::Utf16Le,
                                      TextEncoding::Utf16Be};
    for (int round = 0; round < 90; ++round) {
        const TextEncoding encoding = encodings[round % 3];
        // Mark and line break follow cycles of two and four rounds and the encoding one of three,
        // so both UTF-16 orders meet each pairing of mark and break.
        const DocumentForm form{encoding, IsUtf16(encoding) && round % 2 == 0,
                                round % 4 < 2 ? LineBreak::Lf : LineBreak::CrLf};
        std::u16string text;
        const int length = std::uniform_int_distribution<int>(0, 160)(random);
        for (int i = 0; i < length; ++i) {
            text += OptionPieces[std::uniform_int_distribution<std::size_t>(
                0, std::size(OptionPieces) - 1)(random)];
            // The pieces hold no line break, so one is added after every sixth, in the form's own
            // kind.
            if (i % 6 == 0) text += form.lineBreak == LineBreak::Lf ? u"\n" : u"\r\n";
            // NUL units end records with -z; in UTF-16 beside units with a zero byte.
            if (round % 5 == 0 && i % 7 == 0) text += u'\0';
        }
        SCOPED_TRACE(testing::Message() << "round " << round);
        ExpectSameAsTheReference(EncodeDocument(text, form), form, random, SearchTexts, Patterns);
    }
}

}  // namespace
}  // namespace tavisk
