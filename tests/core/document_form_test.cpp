// SPDX-License-Identifier: MIT
#include "core/document_form.h"

#include <gtest/gtest.h>

#include <string>

#include "core/ansi.h"

namespace tavisk {
namespace {

constexpr DocumentForm CodePage932CrLf{TextEncoding::CodePage932, false, LineBreak::CrLf};
constexpr DocumentForm CodePage932Lf{TextEncoding::CodePage932, false, LineBreak::Lf};
constexpr DocumentForm Utf8CrLf{TextEncoding::Utf8, false, LineBreak::CrLf};
constexpr DocumentForm Utf8Lf{TextEncoding::Utf8, false, LineBreak::Lf};
constexpr DocumentForm MarkedUtf8CrLf{TextEncoding::Utf8, true, LineBreak::CrLf};

struct DetectionCase {
    const char* name;
    std::string bytes;
    DocumentForm form;
};

// Each file is told its form, and reading and writing it in that form gives its bytes back.
TEST(DocumentForm, DetectsTheFormAndKeepsEveryByte) {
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
    };
    for (const DetectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        const DocumentForm form = DetectDocumentForm(c.bytes);
        EXPECT_EQ(form, c.form);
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
    EXPECT_EQ(PreambleSize("\xEF\xBB\xBF"
                           "a",
                           MarkedUtf8CrLf),
              3u);
    EXPECT_EQ(PreambleSize("\xEF\xBB\xBF"
                           "a",
                           Utf8CrLf),
              0u);
    EXPECT_EQ(PreambleSize("a", MarkedUtf8CrLf), 0u) << "no mark to skip";
}

TEST(DocumentForm, PureAsciiReadsTheSameEitherWay) {
    const std::string ascii = "plain text\r\n~\\\n";
    EXPECT_EQ(DecodeDocument(ascii, Utf8CrLf), DecodeDocument(ascii, CodePage932CrLf));
}

TEST(DocumentForm, GivenEncodingAndBreakAreTaken) {
    EXPECT_EQ(DetectDocumentForm("東京\n", TextEncoding::CodePage932), CodePage932Lf);
    EXPECT_EQ(DetectDocumentForm("a\r\n", TextEncoding::Utf8, LineBreak::Lf), Utf8Lf);
    // A given UTF-8 keeps the mark that is there; a given code page 932 reads it as bytes.
    EXPECT_EQ(DetectDocumentForm("\xEF\xBB\xBF", TextEncoding::Utf8), MarkedUtf8CrLf);
    EXPECT_EQ(DetectDocumentForm("\xEF\xBB\xBF", TextEncoding::CodePage932), CodePage932CrLf);
    EXPECT_EQ(DetectDocumentForm("\xEF\xBB\xBF", std::nullopt, LineBreak::Lf),
              (DocumentForm{TextEncoding::Utf8, true, LineBreak::Lf}));
}

TEST(DocumentForm, OnlyCodePage932LosesCharacters) {
    std::size_t inexact = 99;
    EXPECT_EQ(EncodeDocument(u"€😀", Utf8CrLf, &inexact), "\xE2\x82\xAC\xF0\x9F\x98\x80");
    EXPECT_EQ(inexact, 0u);
    EXPECT_EQ(EncodeDocument(u"€", CodePage932CrLf, &inexact), "?");
    EXPECT_EQ(inexact, 1u);
}

TEST(DocumentForm, LayoutCountsUtf8InItsCells) {
    EXPECT_EQ(LayoutOf(Utf8Lf).cells, CellRule::Utf8);
    EXPECT_EQ(LayoutOf(Utf8Lf).lineBreak, LineBreak::Lf);
    EXPECT_EQ(LayoutOf(CodePage932CrLf).cells, CellRule::CodePage932);
}

// The first block of a stream: a character that its end cuts is no fault, unless the block is
// the whole input.
TEST(DocumentForm, FirstBlockFormForgivesACharacterCutByItsEnd) {
    const struct {
        const char* name;
        std::string bytes;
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

}  // namespace
}  // namespace tavisk
