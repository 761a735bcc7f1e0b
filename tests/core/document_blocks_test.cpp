// SPDX-License-Identifier: MIT
#include "core/document_blocks.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/document_form.h"

namespace tavisk {
namespace {

constexpr DocumentForm MarkedUtf8{TextEncoding::Utf8, true, LineBreak::CrLf};

// `bytes` in the blocks that `cuts`, ascending, cut it into.
std::vector<std::string_view> Blocks(std::string_view bytes, const std::vector<std::size_t>& cuts) {
    // Gives one block more than there are cuts: abcd cut at 1 and 3 is a, bc and d. A cut at 0, at
    // the end or equal to the one before gives an empty block. Cuts out of order would make the
    // length wrap. The views point into `bytes`, which must outlive them.
    std::vector<std::string_view> blocks;
    std::size_t from = 0;
    for (const std::size_t cut : cuts) {
        blocks.push_back(bytes.substr(from, cut - from));
        from = cut;
    }
    blocks.push_back(bytes.substr(from));
    return blocks;
}

DocumentForm FormInBlocks(const std::vector<std::string_view>& blocks) {
    // One detector sees the blocks in order and carries its findings from one to the next. The
    // form is known only at Finish, since a later byte can still rule out an encoding.
    DocumentFormDetector detector;
    for (const std::string_view block : blocks) detector.Look(block);
    return detector.Finish();
}

struct DecodedInBlocks {
    std::u16string text;
    InexactPlaces inexact;
};

DecodedInBlocks DecodeInBlocks(const std::vector<std::string_view>& blocks,
                               const DocumentForm& form,
                               std::size_t bytesPerPart = DocumentDecoder::DefaultBytesPerPart) {
    // One code unit for each byte is room enough: a byte that stands alone gives one unit, and a
    // four-byte UTF-8 character gives two. The text is cut to its true length at the end.
    std::size_t size = 0;
    for (const std::string_view block : blocks) size += block.size();
    DecodedInBlocks decoded{std::u16string(size, u'\0'), {}};
    DocumentDecoder decoder(form, bytesPerPart);
    char16_t* out = decoded.text.data();
    // Each call returns where the next is to write, so the blocks must be decoded in order and by
    // the same decoder, which holds the start of a character that a block's end cut off.
    for (const std::string_view block : blocks) out = decoder.Decode(block, out);
    // Finish writes what is still held for a character that never got its remaining bytes, and
    // returns the end of the text. It has to run before the inexact places are read, because those
    // last bytes may add to them.
    decoded.text.resize(static_cast<std::size_t>(decoder.Finish(out) - decoded.text.data()));
    decoded.inexact = decoder.Inexact();
    return decoded;
}

std::u16string TextInBlocks(const std::vector<std::string_view>& blocks, const DocumentForm& form) {
    return DecodeInBlocks(blocks, form).text;
}

// Every way of cutting the bytes in two, and in three around each position, and every
// block size: the form and the text are those of all the bytes at once.
void ExpectSameInEveryCut(const std::string& bytes, const DocumentForm* givenForm = nullptr) {
    const DocumentForm whole = DetectDocumentForm(bytes);
    // A given form changes only how the bytes are decoded. The form found in blocks is still
    // compared with the one detected from the whole bytes.
    const DocumentForm form = givenForm != nullptr ? *givenForm : whole;
    const std::u16string expected = DecodeDocument(bytes, form);
    std::vector<std::vector<std::size_t>> cutsList;
    // Cuts at 0 and at the size are included, so empty blocks come first and last. The cuts at
    // `cut` and one or two further on set apart a block of one or two bytes, which can hold the
    // middle of a character with neither its start nor its end.
    for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
        cutsList.push_back({cut});
        if (cut + 1 <= bytes.size()) cutsList.push_back({cut, cut + 1});
        if (cut + 2 <= bytes.size()) cutsList.push_back({cut, cut + 2});
    }
    // The last size equals the whole length and makes no cuts, so the bytes also go through as a
    // single block. Empty bytes skip this loop and are tried as two empty blocks.
    for (std::size_t size = 1; size <= bytes.size(); ++size) {
        std::vector<std::size_t> cuts;
        for (std::size_t cut = size; cut < bytes.size(); cut += size) cuts.push_back(cut);
        cutsList.push_back(cuts);
    }
    for (const auto& cuts : cutsList) {
        const auto blocks = Blocks(bytes, cuts);
        std::string where;
        for (const std::size_t cut : cuts) where += std::to_string(cut) + " ";
        // The cuts are written into the message because the number of ways grows with the length,
        // and a failure can be repeated only with the cuts known.
        ASSERT_EQ(FormInBlocks(blocks), whole) << "cut at " << where;
        ASSERT_EQ(TextInBlocks(blocks, form), expected) << "cut at " << where;
    }
}

TEST(DocumentBlocks, GiveTheFormAndTextOfAllTheBytesWhereverTheBlocksEnd) {
    // Inputs with zero bytes are built with an explicit length, since a string made from a plain
    // literal ends at its first zero. Their marks are separate literals so that the letter a after
    // them is not taken as a hex digit. The nine bytes of UTF-16BE end in half a unit.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"code page 932 pairs", "ab\x82\xA0\x93\x8C\x8B\x9E\r\n"},
        {"a run of lead bytes that pair with each other", "\x81\x81\x81\x81\x81\x40z"},
        {"a lead byte at the end", "a\x82\xA0\x82"},
        {"a lead byte before a byte that cannot follow it", "\x82\r\n\x82\x0a"},
        {"duplicate codes", "\xED\x40\xFA\x5C\x87\x54"},
        {"bytes that begin no character", "\x80\xA0\xFD\xFE\xFF"},
        {"half-width kana", "\xB1\xB2\xB3\xDF"},
        {"CR LF", "a\r\nb\r\n"},
        {"LF alone", "a\nb\n"},
        {"LF before a CR", "a\nb\n\r"},
        {"UTF-8 of two, three and four bytes", "caf\xC3\xA9 \xE6\x9D\xB1 \xF0\x9F\x98\x80\n"},
        {"UTF-8 that a byte makes invalid at the end", "\xE6\x9D\xB1\xE6\x9D"},
        {"UTF-8 sequence cut by ASCII", "\xE6\x9D\xB1\xF0\x9F\x98z\n"},
        {"overlong form and encoded surrogate", "\xE6\x9D\xB1\xC0\xAF\xED\xA0\x80"},
        {"byte-order mark", "\xEF\xBB\xBF\xE6\x9D\xB1\r\n"},
        {"only a byte-order mark", "\xEF\xBB\xBF"},
        {"the start of a byte-order mark", "\xEF\xBB"},
        {"byte-order mark before invalid bytes", "\xEF\xBB\xBF\xFF\x80\xF0\x9F"},
        {"byte-order mark twice", "\xEF\xBB\xBF\xEF\xBB\xBF"},
        {"EUC-JP", "\xA4\xB3\xA4\xF3\xA4\xCB\xA4\xC1\xA4\xCF\x8E\xB1\x8F\xB0\xA1\n"},
        {"UTF-16LE", std::string("\xFF\xFE"
                                 "a\0\n\0\x3D\xD8\x00\xDE\r\0\n\0",
                                 14)},
        {"UTF-16BE of an odd number of bytes", std::string("\xFE\xFF\0a\0\n\xD8\x3D\xDE", 9)},
        {"UTF-16 ending in lone surrogates", std::string("\xFF\xFE"
                                                         "a\0\x00\xD8\x41\xDC",
                                                         8)},
        {"UTF-16 ending in lone surrogates and an odd byte", std::string("\xFF\xFE"
                                                                         "a\0\x00\xDE\x41\xDC\x7F",
                                                                         9)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectSameInEveryCut(c.bytes);
    }
}

// A form with the mark for bytes that do not begin with it (they changed after the form was
// told): the bytes that look like the mark's start are text.
TEST(DocumentBlocks, BytesWithoutTheFormsMarkAreAllText) {
    // The decoder cannot judge the mark from its first bytes alone. With EF BB z it has to hold
    // two bytes, perhaps over several blocks, and give them back as text once the z rules the mark
    // out. With EF or EF BB alone only the end of the bytes decides.
    for (const std::string bytes : {"", "\xEF", "\xEF\xBB", "\xEF\xBBz", "\xEF\x82\xA0", "ab"}) {
        SCOPED_TRACE(bytes);
        ExpectSameInEveryCut(bytes, &MarkedUtf8);
    }
}

// Bytes drawn from characters, cut characters, lead bytes and line breaks of both encodings.
TEST(DocumentBlocks, RandomBytesInRandomBlocks) {
    // Many pieces are halves: C3 and A9 or E6 and 9D meet only by chance, so the bytes hold whole
    // characters, cut ones and strays side by side.
    const std::string pieces[] = {"a",    "\r",   "\n",   "\x82", "\xA0", "\x81", "\xED\x40",
                                  "\xC3", "\xA9", "\xE6", "\x9D", "\xF0", "\x9F", "\xEF\xBB\xBF"};
    std::mt19937 random(5);
    for (int round = 0; round < 300; ++round) {
        std::string bytes;
        const bool utf8 = round % 2 == 0;
        while (bytes.size() < 200) {
            // In even rounds about two pieces in three are a whole UTF-8 character, and in odd
            // rounds all are drawn from the list.
            bytes += utf8 && random() % 3 != 0 ? std::string("\xE6\x9D\xB1")
                                               : pieces[random() % std::size(pieces)];
        }
        std::vector<std::size_t> cuts;
        // The first cut may be 0, which gives an empty first block. Later blocks are 1 to 9 bytes
        // long, so many of them end inside a character.
        for (std::size_t cut = random() % 9; cut < bytes.size(); cut += 1 + random() % 9) {
            cuts.push_back(cut);
        }
        const auto blocks = Blocks(bytes, cuts);
        const DocumentForm form = DetectDocumentForm(bytes);
        ASSERT_EQ(FormInBlocks(blocks), form) << "round " << round;
        ASSERT_EQ(TextInBlocks(blocks, form), DecodeDocument(bytes, form)) << "round " << round;
    }
}

// What a save would not give back is counted where it stands: escapes, lone surrogates and
// duplicate codes, wherever the blocks end.
TEST(DocumentBlocks, CountTheInexactPlacesAndTellTheFirst) {
    // `first` counts code units of the text, not bytes, and is npos when nothing is inexact. In
    // the UTF-8 case the mark gives no text, the whole character is unit 0, and the cut E6 9D
    // gives units 1 and 2. With the FF after the line feed that makes a count of 3 and a first of
    // 1.
    const struct {
        const char* name;
        std::string bytes;
        std::size_t count;
        std::size_t first;
    } cases[] = {
        {"nothing", "\x82\xA0\r\n", 0, std::u16string_view::npos},
        {"a duplicate code", "ab\r\n\xED\x40", 1, 4},
        {"Latin-1 read as code page 932", "Rodr\xEDguez M\xFCller", 2, 4},
        {"escapes in UTF-8", "\xEF\xBB\xBF\xE6\x9D\xB1\xE6\x9D\n\xFF", 3, 1},
        {"an odd UTF-16 byte",
         std::string("\xFF\xFE"
                     "a\0b",
                     5),
         1, 1},
        {"a lone UTF-16 surrogate",
         std::string("\xFF\xFE"
                     "a\0\x00\xD8"
                     "b\0",
                     8),
         1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DocumentForm form = DetectDocumentForm(c.bytes);
        // Blocks of one byte cut every character there is. The last two sizes make no cut and test
        // the whole bytes in one block.
        for (std::size_t size = 1; size <= c.bytes.size() + 1; ++size) {
            std::vector<std::size_t> cuts;
            for (std::size_t cut = size; cut < c.bytes.size(); cut += size) cuts.push_back(cut);
            std::u16string text(c.bytes.size(), u'\0');
            DocumentDecoder decoder(form);
            char16_t* out = text.data();
            for (const std::string_view block : Blocks(c.bytes, cuts))
                out = decoder.Decode(block, out);
            // The end that Finish returns is not needed here, but the call is: an odd last byte of
            // UTF-16 is known to be inexact only when no more bytes can follow.
            decoder.Finish(out);
            EXPECT_EQ(decoder.Inexact().count, c.count) << "blocks of " << size;
            EXPECT_EQ(decoder.Inexact().first, c.first) << "blocks of " << size;
        }
    }
}

// Pieces decoded in parts side by side, cut where a character ends, against the pieces decoded
// whole on one thread: random bytes of every encoding's characters, cut characters, escapes,
// duplicate codes and surrogates, with parts of a few bytes, so that the cuts fall next to
// every kind of character and inside the runs of lead bytes. (With one usable core every piece
// is decoded whole, and the comparison holds trivially.)
TEST(DocumentBlocks, PiecesDecodedInPartsGiveTheTextAndPlacesOfWholePieces) {
    const std::string pieces[] = {"a",
                                  "\r\n",
                                  "\n",
                                  "\x82\xA0",
                                  "\x82",
                                  "\x81\x81",
                                  "\xED\x40",
                                  "\xFA\x5C",
                                  "\x87\x54",
                                  "\x80",
                                  "\xFF",
                                  "\xB1",
                                  "\xE6\x9D\xB1",
                                  "\xF0\x9F\x98\x80",
                                  "\xA4\xB3",
                                  "\x8E\xB1",
                                  "\x8F\xB0\xA1",
                                  std::string("\0", 1),
                                  "\x3D\xD8",
                                  "\x00\xDE",
                                  "\xEF\xBB\xBF"};
    // The encoding is set by the round instead of being detected, so each decoder also meets bytes
    // that are wrong for it. Five encodings and a mark in each third round combine in all ten ways
    // within fifteen rounds.
    const TextEncoding encodings[] = {TextEncoding::CodePage932, TextEncoding::Utf8,
                                      TextEncoding::EucJp, TextEncoding::Utf16Le,
                                      TextEncoding::Utf16Be};
    std::mt19937 random(11);
    for (int round = 0; round < 200; ++round) {
        std::string bytes;
        const std::size_t size = 1 + random() % 3000;
        while (bytes.size() < size) bytes += pieces[random() % std::size(pieces)];
        std::vector<std::size_t> cuts;
        for (std::size_t cut = 1 + random() % 1000; cut < bytes.size();
             cut += 1 + random() % 1000) {
            cuts.push_back(cut);
        }
        const auto blocks = Blocks(bytes, cuts);
        const DocumentForm form{encodings[round % std::size(encodings)], round % 3 == 0,
                                LineBreak::CrLf};
        // A part size above the number of all the bytes leaves each block in one part, which gives
        // the result that the smaller parts are measured against.
        const DecodedInBlocks whole = DecodeInBlocks(blocks, form, bytes.size() + 1);
        // Sizes of 1, 2 and 3 are below the longest character, so a planned cut often falls inside
        // one and has to be moved to where a character ends.
        for (const std::size_t bytesPerPart : {1, 2, 3, 7, 64, 400}) {
            const DecodedInBlocks inParts = DecodeInBlocks(blocks, form, bytesPerPart);
            ASSERT_EQ(inParts.text, whole.text)
                << "round " << round << ", parts of " << bytesPerPart;
            ASSERT_EQ(inParts.inexact.count, whole.inexact.count)
                << "round " << round << ", parts of " << bytesPerPart;
            // A part knows only its own places, so its first one has to be moved on by the units
            // written before that part. A wrong sum shows here even when text and count agree.
            ASSERT_EQ(inParts.inexact.first, whole.inexact.first)
                << "round " << round << ", parts of " << bytesPerPart;
        }
        // Without this check the whole pieces and the parts could agree on the same wrong text.
        ASSERT_EQ(whole.text, DecodeDocument(bytes, form)) << "round " << round;
    }
}

}  // namespace
}  // namespace tavisk
