// SPDX-License-Identifier: MIT
// The filters on EUC-JP, UTF-8 and UTF-16 bytes, which look for the search text's bytes in the
// whole document and decide most lines on their key's bytes, held to the literal filter on the
// decoded text.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/document_form.h"
#include "core/euc_jp.h"
#include "core/line_command_on_bytes.h"
#include "core/utf16.h"
#include "tests/core/lines_as_read.h"

namespace tavisk {
namespace {

struct Encoding {
    const char* name;
    TextEncoding encoding;
    // Pieces of text whose bytes hold those of a search text where no character of it begins:
    // EUC-JP い◆ (A4 A4 A2 A1) and ､◆ (8E A4 A2 A1) hold あ (A4 A2) across two characters, and
    // 丌◆ (8F B0 A4 A2 A1) across a three-byte one; UTF-16 䈀0 and 0䈀 hold あ at an odd place.
    std::vector<std::u16string> straddling;
    // Bytes that are no character, or only part of one. (A lone unit of U+DC00 to U+DCFF, the
    // escapes' range, is left out: where a kept line puts one at the result's end, the window
    // writes it as the byte it would stand for, and the file's bytes differ from that.)
    std::vector<std::string> brokenBytes;
};

// The lines that the window's filter keeps, each with the bytes it was read with, whatever
// the parts the work is split into.
void ExpectTheLiteralFilter(const std::string& bytes, const DocumentForm& form,
                            std::u16string_view caption) {
    const std::u16string searches[] = {u"あ", u"あい", u"a", u"い◆", u"0", u"丌", u"ｱ"};
    const BytesCommandTuning tunings[] = {{}, {1, 3}};
    for (const std::u16string& search : searches) {
        for (const MatchMode mode : EveryMatchMode) {
            for (const LineCommand command :
                 {LineCommand::ExtractMatches, LineCommand::DeleteMatches}) {
                SCOPED_TRACE(testing::Message()
                             << (command == LineCommand::ExtractMatches ? "extract" : "delete")
                             << " mode " << static_cast<int>(mode) << " search of " << search.size()
                             << " units");
                // Written in the form as the window writes it: a text that ends in escapes
                // reads back as it was written.
                const std::string literal =
                    EncodeDocument(RunLineCommand(DecodeDocument(bytes, form), caption, command,
                                                  search, mode, {}, LayoutOf(form)),
                                   form);
                for (const BytesCommandTuning& tuning : tunings) {
                    const std::string onTheBytes = RunLineCommandOnBytes(
                        bytes, caption, command, search, mode, {}, tuning, form);
                    ASSERT_EQ(EncodeDocument(DecodeDocument(onTheBytes, form), form), literal);
                    ExpectLinesAsRead(bytes, onTheBytes, form);
                }
            }
        }
    }
}

TEST(EncodedKeyFilter, KeepsWhatTheLiteralFilterKeepsForRandomDocuments) {
    const std::u16string common[] = {
        u"a", u"b", u" ", u"\n", u"\n", u"\r", u"\r\n", u"あ", u"い",   u"東",
        u"ｱ", u"0", u"◆", u"丌", u"≒",  u"纊", u"〜",   u"−",  u"あい", u"aaaaaaaaaaaaaaaa"};
    const Encoding encodings[] = {
        {"EUC-JP",
         TextEncoding::EucJp,
         {u"い◆", u"､◆", u"丌◆"},
         {"\x8E", "\x8F\xB0", "\xA4", "\x80", "\xFF"}},
        {"UTF-8", TextEncoding::Utf8, {u"é😀", u"한"}, {"\xE3\x81", "\x82", "\xFF", "\xED\xA0\x80"}},
        {"UTF-16LE", TextEncoding::Utf16Le, {u"䈀0", u"\xD800", u"\xDE00"}, {"\x42"}},
        {"UTF-16BE", TextEncoding::Utf16Be, {u"0䈀", u"\xD800", u"\xDE00"}, {"\x30"}},
    };
    const char16_t* const captions[] = {u"1", u"2", u"3", u"5", u"9"};
    std::mt19937 random(27);
    for (const Encoding& encoding : encodings) {
        std::vector<std::u16string> pieces(std::begin(common), std::end(common));
        pieces.insert(pieces.end(), encoding.straddling.begin(), encoding.straddling.end());
        for (int round = 0; round < 30; ++round) {
            std::u16string text;
            const int length = std::uniform_int_distribution<int>(0, 80)(random);
            for (int i = 0; i < length; ++i) {
                text += pieces[std::uniform_int_distribution<std::size_t>(
                    0, pieces.size() - 1)(random)];
            }
            const DocumentForm form{encoding.encoding, round % 3 == 0,
                                    round % 2 == 0 ? LineBreak::Lf : LineBreak::CrLf};
            std::string bytes = EncodeDocument(text, form);
            // Broken bytes inside, where they stand before or among characters, and at the end
            // (in UTF-16 an odd last byte).
            const std::size_t textStart = PreambleSize(bytes, form);
            for (int k = round % 3; k > 0; --k) {
                const std::size_t at =
                    std::uniform_int_distribution<std::size_t>(textStart, bytes.size())(random);
                const std::string& broken =
                    encoding.brokenBytes[std::uniform_int_distribution<std::size_t>(
                        0, encoding.brokenBytes.size() - 1)(random)];
                if (IsUtf16(form.encoding)) {
                    bytes += broken;
                    break;
                }
                bytes.insert(at, broken);
            }
            SCOPED_TRACE(testing::Message() << encoding.name << " round " << round);
            ExpectTheLiteralFilter(bytes, form, captions[round % std::size(captions)]);
        }
    }
}

// Named documents where the bytes of the search text stand but the text does not, or stand
// across the edge of a key or a line.
TEST(EncodedKeyFilter, KeepsWhatTheLiteralFilterKeepsWhereTheBytesStandButNotTheText) {
    const DocumentForm eucJpLf{TextEncoding::EucJp, false, LineBreak::Lf};
    const DocumentForm utf16LeCrLf{TextEncoding::Utf16Le, true, LineBreak::CrLf};
    const DocumentForm utf16BeLf{TextEncoding::Utf16Be, false, LineBreak::Lf};
    const DocumentForm utf8CrLf{TextEncoding::Utf8, false, LineBreak::CrLf};
    struct Case {
        const char* name;
        std::u16string text;
        DocumentForm form;
        const char16_t* caption;
    };
    const Case cases[] = {
        {"EUC-JP across two characters", u"い◆\nあ\nｱい◆\n", eucJpLf, u"1"},
        {"EUC-JP across a kana and a character", u"､◆\n､あ\n", eucJpLf, u"1"},
        {"EUC-JP across a three-byte character", u"丌◆\n丌あ\n", eucJpLf, u"1"},
        {"EUC-JP before the column", u"あbc\nbあc\nbcあ\n", eucJpLf, u"2"},
        {"EUC-JP column inside a character", u"あい\nいあ\nbあ\n", eucJpLf, u"2"},
        {"EUC-JP key empty", u"あ\nあい\n", eucJpLf, u"9"},
        {"UTF-16 at an odd place", u"䈀0\nあ\n", utf16LeCrLf, u"1"},
        {"UTF-16 at an odd place, big-endian", u"0䈀\nあ\n", utf16BeLf, u"1"},
        {"UTF-16 column inside a character", u"あい\nいあ\n", utf16BeLf, u"2"},
        {"UTF-16 lone surrogate before", u"\xD800あ\n\xDC41あ", utf16LeCrLf, u"1"},
        {"UTF-16 last line without a break", u"b\nあ", utf16BeLf, u"1"},
        {"UTF-8 before the column", u"あb\r\nbあ\r\n", utf8CrLf, u"2"},
        {"UTF-8 no final break", u"b\r\nあ", utf8CrLf, u"1"},
        {"search text across a break", u"あ\r\nい\r\n", utf8CrLf, u"1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = EncodeDocument(c.text, c.form);
        ExpectTheLiteralFilter(bytes, c.form, c.caption);
        // A UTF-16 file that ends in an odd byte.
        if (IsUtf16(c.form.encoding)) ExpectTheLiteralFilter(bytes + "\x42", c.form, c.caption);
    }
}

}  // namespace
}  // namespace tavisk
