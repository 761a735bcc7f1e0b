// SPDX-License-Identifier: MIT
// Bytes decoded straight into a QString give the engine's decoded text, at every length and
// with every kind of byte at the end, and the string holds exactly that text.
#include "io/document_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/ansi.h"
#include "core/document_form.h"
#include "tests/io/qstring_printer.h"

namespace tavisk {
namespace {

QString EngineText(const std::string& bytes) {
    return QString::fromStdU16String(DecodeAnsi(bytes));
}

TEST(FromAnsi, GivesTheDecodedTextExactly) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"ASCII with CR LF", "ab\r\ncd"},
        {"full- and half-width", "\x8A\xBF\x8E\x9A\xB1\r\n"},
        {"lead byte at the end", "a\x88"},
        {"lead byte not completed", "\x88\x20z"},
        {"bytes that begin no character", "\x80\xA0\xFD\xFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = FromAnsi(c.bytes);
        EXPECT_EQ(text, EngineText(c.bytes));
        EXPECT_EQ(ToAnsi(text), c.bytes);
    }
}

// Texts of every length across several blocks of 64 bytes, of one- and two-byte characters and
// stray bytes, with the string's room beyond its text left over: the text is the decoded one
// and grows like any other string.
TEST(FromAnsi, LongMixedTextsAtEveryLength) {
    const std::string pieces[] = {"a", "\xB1", "\x8A\xBF", "\r\n", "\x88", "\x80"};
    std::mt19937 random(7);
    std::uniform_int_distribution<std::size_t> piece(0, std::size(pieces) - 1);
    std::string bytes;
    while (bytes.size() < 300) {
        bytes += pieces[piece(random)];
        const QString text = FromAnsi(bytes);
        ASSERT_EQ(text, EngineText(bytes)) << bytes.size() << " bytes";
        QString grown = FromAnsi(bytes);  // its own, so it grows into the room left over
        grown += QStringLiteral("z");
        ASSERT_EQ(grown, EngineText(bytes + "z")) << bytes.size() << " bytes";
    }
}

// A document's bytes in either encoding come out as the engine decodes them, the mark left out.
TEST(FromDocumentBytes, GivesTheDecodedTextOfItsForm) {
    const std::string cases[] = {
        "",
        "ab\r\n\x8A\xBF",
        "\xEF\xBB\xBFmark\n",
        "caf\xC3\xA9 \xF0\x9F\x98\x80\n",
        "\xEF\xBB\xBF\xC3\xA9\xFF",
    };
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes);
        const DocumentText document = FromDocumentBytes(bytes);
        EXPECT_EQ(document.form, DetectDocumentForm(bytes));
        EXPECT_EQ(document.text, QString::fromStdU16String(DecodeDocument(bytes, document.form)));
    }
}

}  // namespace
}  // namespace tavisk
