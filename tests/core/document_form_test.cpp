// SPDX-License-Identifier: MIT
#include "core/document_form.h"

#include <gtest/gtest.h>

#include <string>

#include "core/ansi.h"

namespace tavisk {
namespace {

// Pins down how a document's bytes map to a form (encoding, byte-order mark, line break) and back.
// DetectDocumentForm chooses a form, with the encoding or the break fixed by the caller where one
// is given. DecodeDocument and EncodeDocument then take that form in both directions, so the round
// trip shows whether the form loses bytes. The remaining tests cover what hangs on the form: the
// mark's size, the count of characters not kept, the layout's cell rule, and detection on a
// stream's first block or on a large document.
constexpr DocumentForm CodePage932CrLf{TextEncoding::CodePage932, false, LineBreak::CrLf};
constexpr DocumentForm CodePage932Lf{TextEncoding::CodePage932, false, LineBreak::Lf};
constexpr DocumentForm Utf8CrLf{TextEncoding::Utf8, false, LineBreak::CrLf};
constexpr DocumentForm Utf8Lf{TextEncoding::Utf8, false, LineBreak::Lf};
constexpr DocumentForm MarkedUtf8CrLf{TextEncoding::Utf8, true, LineBreak::CrLf};

struct DetectionCase {
    const char* name;
    // A std::string, since UTF-16 rows hold zero bytes. Those rows pass their length, because
    // construction from a bare literal stops at the first zero.
    std::string bytes;
    DocumentForm form;
};

// Each file is told its form, and reading and writing it in that form gives its bytes back.
TEST(DocumentForm, DetectsTheFormAndKeepsEveryByte) {
    // Some literals are split in two because a hex escape takes in every hex digit after it:
    // "\xBFa" would be one escape. Rows without any line break expect CR LF. UTF-16 breaks count
    // by unit: 0A 4E in little-endian is the single unit 4E0A, so that row has no LF and also
    // expects CR LF.
    const DetectionCase cases[] = {
        {"empty file", "", CodePage932CrLf},
        {"pure ASCII is code page 932", "b\r\na\r\n", CodePage932CrLf},
        {"pure ASCII with LF", "b\na\n", CodePage932Lf},
        {"UTF-8 text", "東京\n", Utf8Lf},
        {"UTF-8 with CR LF", "東京\r\n", Utf8CrLf},
        // Half-width "ﾃｩﾃｩ" in code page 932 and "éé" in UTF-8: the rule takes it as UTF-8,
        // which keeps its bytes as well.
        {"code page 932 that happens to be valid UTF-8", "\xC3\xA9\xC3\xA9", Utf8CrLf},
        {"code page 932 Japanese", "\x93\x8C\x8B\x9E\r\n\x82\xA0\r\n", CodePage932CrLf},
        {"UTF-8 with one invalid byte is code page 932", "東京\xFF\n", CodePage932Lf},
        {"only a byte-order mark", "\xEF\xBB\xBF", MarkedUtf8CrLf},
        {"byte-order mark before invalid bytes", "\xEF\xBB\xBF\xFF\x80", MarkedUtf8CrLf},
        {"byte-order mark and LF",
         "\xEF\xBB\xBF"
         "a\n",
         {TextEncoding::Utf8, true, LineBreak::Lf}},
        {"a CR anywhere keeps CR LF", "a\nb\rc\n", CodePage932CrLf},
        {"EUC-JP hiragana and kanji",
         "\xA4\xB3\xA4\xF3\xA4\xCB\xA4\xC1\xA4\xCF\xC0\xA4\xB3\xA6\n",
         {TextEncoding::EucJp, false, LineBreak::Lf}},
        // ｱｲｳﾟ in code page 932 reads as two kanji in EUC-JP: the detector sees no more in
        // either reading, and the tie goes to code page 932.
        {"code page 932 half-width kana, also valid EUC-JP", "\xB1\xB2\xB3\xDF\r\n",
         CodePage932CrLf},
        {"EUC-JP with an invalid byte is code page 932", "\xA4\xB3\xA4\xF3\xA4\xCB\x80\n",
         CodePage932Lf},
        {"UTF-16LE without a final break",
         std::string("\xFF\xFE"
                     "a\0\n\0b\0",
                     8),
         {TextEncoding::Utf16Le, true, LineBreak::Lf}},
        {"UTF-16BE with CR LF",
         std::string("\xFE\xFF\0a\0\r\0\n", 8),
         {TextEncoding::Utf16Be, true, LineBreak::CrLf}},
        {"UTF-16 of an odd number of bytes",
         std::string("\xFF\xFE"
                     "a\0\n\0b",
                     7),
         {TextEncoding::Utf16Le, true, LineBreak::Lf}},
        {"UTF-16 whose 0A byte is half of another unit",
         "\xFF\xFE\x0A\x4E",
         {TextEncoding::Utf16Le, true, LineBreak::CrLf}},
        {"UTF-16 with a lone surrogate",
         std::string("\xFF\xFE\x00\xD8"
                     "a\0",
                     6),
         {TextEncoding::Utf16Le, true, LineBreak::CrLf}},
    };
    for (const DetectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        const DocumentForm form = DetectDocumentForm(c.bytes);
        EXPECT_EQ(form, c.form);
        // Checked apart from the form itself, since a wrong form could still round-trip. Invalid
        // input has to survive too: the 7-byte UTF-16 row ends in a byte with no partner, and it
        // must come back.
        EXPECT_EQ(EncodeDocument(DecodeDocument(c.bytes, form), form), c.bytes);
    }
}

TEST(DocumentForm, ByteOrderMarkIsNoPartOfTheText) {
    EXPECT_EQ(DecodeDocument("\xEF\xBB\xBF"
                             "a",
                             MarkedUtf8CrLf),
              u"a");
    EXPECT_EQ(DecodeDocument("\xEF\xBB\xBF", MarkedUtf8CrLf), u"");
    EXPECT_EQ(EncodeDocument(u"", MarkedUtf8CrLf), "\xEF\xBB\xBF");
    // The size depends on both arguments: 3 needs the mark in the bytes and a form that has one.
    EXPECT_EQ(PreambleSize("\xEF\xBB\xBF"
                           "a",
                           MarkedUtf8CrLf),
              3u);
    // Under a form without a mark the same three bytes belong to the text, so nothing is skipped.
    EXPECT_EQ(PreambleSize("\xEF\xBB\xBF"
                           "a",
                           Utf8CrLf),
              0u);
    EXPECT_EQ(PreambleSize("a", MarkedUtf8CrLf), 0u) << "no mark to skip";
}

TEST(DocumentForm, PureAsciiReadsTheSameEitherWay) {
    // Backslash (5C) and tilde (7E) are included because JIS X 0201 puts the yen sign and the
    // overline at those bytes; both encodings must read them alike.
    const std::string ascii = "plain text\r\n~\\\n";
    EXPECT_EQ(DecodeDocument(ascii, Utf8CrLf), DecodeDocument(ascii, CodePage932CrLf));
}

TEST(DocumentForm, GivenEncodingAndBreakAreTaken) {
    // These bytes are valid UTF-8 and would be detected as such; the given encoding wins, while
    // the break is still found from the bytes.
    EXPECT_EQ(DetectDocumentForm("東京\n", TextEncoding::CodePage932), CodePage932Lf);
    // The given LF wins although the only break in the bytes is CR LF.
    EXPECT_EQ(DetectDocumentForm("a\r\n", TextEncoding::Utf8, LineBreak::Lf), Utf8Lf);
    // A given UTF-8 keeps the mark that is there; a given code page 932 reads it as bytes.
    EXPECT_EQ(DetectDocumentForm("\xEF\xBB\xBF", TextEncoding::Utf8), MarkedUtf8CrLf);
    EXPECT_EQ(DetectDocumentForm("\xEF\xBB\xBF", TextEncoding::CodePage932), CodePage932CrLf);
    // nullopt leaves the encoding to detection, so the break can be fixed alone.
    EXPECT_EQ(DetectDocumentForm("\xEF\xBB\xBF", std::nullopt, LineBreak::Lf),
              (DocumentForm{TextEncoding::Utf8, true, LineBreak::Lf}));
}

TEST(DocumentForm, OnlyCodePage932LosesCharacters) {
    // Starts at a value no call here should give, so the 0 below proves that the call writes the
    // count even when nothing is lost.
    std::size_t inexact = 99;
    EXPECT_EQ(EncodeDocument(u"€😀", Utf8CrLf, &inexact), "\xE2\x82\xAC\xF0\x9F\x98\x80");
    EXPECT_EQ(inexact, 0u);
    EXPECT_EQ(EncodeDocument(u"€", CodePage932CrLf, &inexact), "?");
    EXPECT_EQ(inexact, 1u);
}

// The seven look-alikes are written as their counterparts' bytes in code page 932, which read
// back as the counterparts: not kept exactly, so the save asks.
TEST(DocumentForm, LookAlikesAreSavedAsTheirCounterpartsAndCounted) {
    std::size_t inexact = 0;
    EXPECT_EQ(EncodeDocument(u"〜‖−¢£¬—", CodePage932CrLf, &inexact),
              "\x81\x60\x81\x61\x81\x7C\x81\x91\x81\x92\x81\xCA\x81\x5C");
    EXPECT_EQ(inexact, 7u);
    // The same 14 bytes as above, but now from the characters those bytes decode to, so the count
    // is 0. It was 7 before the call: the count is set afresh, not added to.
    EXPECT_EQ(EncodeDocument(u"～∥－￠￡￢―", CodePage932CrLf, &inexact),
              "\x81\x60\x81\x61\x81\x7C\x81\x91\x81\x92\x81\xCA\x81\x5C");
    EXPECT_EQ(inexact, 0u);
    const DocumentForm eucJp{TextEncoding::EucJp, false, LineBreak::Lf};
    EXPECT_EQ(EncodeDocument(u"〜", eucJp, &inexact), "\xA1\xC1");
    EXPECT_EQ(inexact, 1u);
}

TEST(DocumentForm, EveryEncodingKeepsItsMarkWhenGiven) {
    EXPECT_EQ(DetectDocumentForm("\xFF\xFEz\0", TextEncoding::Utf16Le),
              (DocumentForm{TextEncoding::Utf16Le, true, LineBreak::CrLf}));
    // Giving the encoding does not imply a mark; the flag follows the bytes.
    EXPECT_EQ(DetectDocumentForm("z\0", TextEncoding::Utf16Le),
              (DocumentForm{TextEncoding::Utf16Le, false, LineBreak::CrLf}));
    // FF FE is a mark only to UTF-16; with EUC-JP given, the two bytes are content.
    EXPECT_EQ(DetectDocumentForm("\xFF\xFE", TextEncoding::EucJp),
              (DocumentForm{TextEncoding::EucJp, false, LineBreak::CrLf}));
    EXPECT_EQ(DecodeDocument(std::string("\xFE\xFF\0z", 4), {TextEncoding::Utf16Be, true}), u"z");
    EXPECT_EQ(EncodeDocument(u"z", {TextEncoding::Utf16Be, true}), std::string("\xFE\xFF\0z", 4));
}

TEST(DocumentForm, LayoutCountsUtf8InItsCells) {
    // The cell rule follows code page 932 for that encoding; EUC-JP and UTF-16 take the UTF-8
    // rule.
    EXPECT_EQ(LayoutOf({TextEncoding::EucJp}).cells, CellRule::Utf8);
    EXPECT_EQ(LayoutOf({TextEncoding::Utf16Be}).cells, CellRule::Utf8);
    EXPECT_EQ(LayoutOf(Utf8Lf).cells, CellRule::Utf8);
    EXPECT_EQ(LayoutOf(Utf8Lf).lineBreak, LineBreak::Lf);
    EXPECT_EQ(LayoutOf(CodePage932CrLf).cells, CellRule::CodePage932);
}

// The first block of a stream: a character that its end cuts is no fault, unless the block is
// the whole input.
TEST(DocumentForm, FirstBlockFormForgivesACharacterCutByItsEnd) {
    // In E3 81 82 0A E3 the last byte announces three bytes and the block ends after one, so it is
    // forgiven, and the whole character before it speaks for UTF-8. E3 81 alone has no such
    // character and falls to code page 932. A trailing 81 after a complete character continues
    // nothing, so it counts as invalid, not cut.
    const struct {
        const char* name;
        std::string bytes;
        // When true, no bytes follow that could complete a cut character, so it counts as invalid.
        bool wholeInput;
        TextEncoding encoding;
    } rows[] = {
        {"three-byte character cut after one byte", "\xe3\x81\x82\n\xe3", false,
         TextEncoding::Utf8},
        {"three-byte character cut after two bytes", "\xe3\x81\x82\n\xe3\x81", false,
         TextEncoding::Utf8},
        {"four-byte character cut after three bytes", "\xf0\x9f\x98\x80\n\xf0\x9f\x98", false,
         TextEncoding::Utf8},
        {"whole character at the end", "a\xe3\x81\x82", false, TextEncoding::Utf8},
        {"cut character that is the whole input", "\xe3\x81\x82\n\xe3\x81", true,
         TextEncoding::CodePage932},
        {"stray continuation byte at the end", "\xe3\x81\x82\n\x81", false,
         TextEncoding::CodePage932},
        {"code page 932 lead byte at the end", "\x82\xa0\r\n\x82", false,
         TextEncoding::CodePage932},
        {"only a cut character is no utf-8", "\xe3\x81", false, TextEncoding::CodePage932},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(DetectFirstBlockForm(row.bytes, row.wholeInput).encoding, row.encoding);
    }
}

// A large document is looked at in parts side by side: its one CR or its one bad byte is
// found in whichever part it stands.
TEST(DocumentForm, OneCrOrOneBadByteAnywhereInALargeDocumentTells) {
    // Eleven bytes with one LF. The document is built from whole lines, so it ends in LF and has
    // no CR until one is put in.
    const std::string line = "\xE3\x81\x82\xE3\x81\x84 abc\n";
    std::string document;
    while (document.size() < (std::size_t{24} << 20)) document += line;
    EXPECT_EQ(DetectDocumentForm(document).encoding, TextEncoding::Utf8);
    EXPECT_EQ(DetectDocumentForm(document).lineBreak, LineBreak::Lf);
    // The places fall on the first character's lead byte, on a space near the middle and on the
    // last line's "c", so no LF is overwritten.
    for (const std::size_t at : {std::size_t{0}, document.size() / 2 + 1, document.size() - 2}) {
        SCOPED_TRACE(at);
        std::string withCr = document;
        withCr[at] = '\r';
        // Only the break is compared: at place 0 the CR replaces a lead byte and leaves two stray
        // continuation bytes, so the encoding may change as well.
        EXPECT_EQ(DetectDocumentForm(withCr).lineBreak, LineBreak::CrLf);
        std::string withBadByte = document;
        withBadByte[at] = '\xFF';
        // FF occurs nowhere in valid UTF-8. Which other encoding is chosen does not matter here.
        EXPECT_NE(DetectDocumentForm(withBadByte).encoding, TextEncoding::Utf8);
    }
}

}  // namespace
}  // namespace tavisk
