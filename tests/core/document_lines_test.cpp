// SPDX-License-Identifier: MIT
#include "core/document_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/utf8.h"

namespace tavisk {
namespace {

// The split written down plainly: a line ends at every CR followed by LF, from left to right.
struct PlainLine {
    std::size_t start;
    std::size_t length;
};
struct PlainSplit {
    std::vector<PlainLine> lines;
    bool breakAdded;
};

PlainSplit SplitOneByteAtATime(std::string_view document, std::string_view lineBreak = "\r\n") {
    PlainSplit split;
    std::size_t lineStart = 0;
    for (std::size_t at = 0; at + lineBreak.size() <= document.size(); ++at) {
        if (document.substr(at, lineBreak.size()) == lineBreak) {
            split.lines.push_back({lineStart, at - lineStart});
            lineStart = at + lineBreak.size();
            at += lineBreak.size() - 1;
        }
    }
    split.breakAdded = !document.ends_with(lineBreak);
    if (split.breakAdded) split.lines.push_back({lineStart, document.size() - lineStart});
    return split;
}

void ExpectSplitAsWrittenDown(const std::string& document, LineBreak lineBreak = LineBreak::CrLf) {
    const PlainSplit expected = SplitOneByteAtATime(document, LineBreakBytes(lineBreak));
    const DocumentLines split = SplitDocumentLines(document, lineBreak);
    ASSERT_EQ(split.BreakAdded(), expected.breakAdded) << testing::PrintToString(document);
    ASSERT_EQ(split.Count(), expected.lines.size()) << testing::PrintToString(document);
    for (std::size_t i = 0; i < split.Count(); ++i) {
        ASSERT_EQ(split.Start(i), expected.lines[i].start) << "line " << i;
        ASSERT_EQ(split.Length(i), expected.lines[i].length) << "line " << i;
        ASSERT_EQ(split.End(i), expected.lines[i].start + expected.lines[i].length) << "line " << i;
    }
}

// The bytes are read in blocks: a CR LF is found at every place, across the end of a block
// too, and a CR or LF on its own, or CR CR LF and CR LF LF, stay inside their lines.
TEST(DocumentLines, SplitsAtEveryCrLfWhereverItFalls) {
    for (std::size_t length = 0; length <= 200; ++length) {
        for (std::size_t at = 0; at + 1 < length; ++at) {
            std::string document(length, 'a');
            document[at] = '\r';
            document[at + 1] = '\n';
            ExpectSplitAsWrittenDown(document);
        }
    }
    std::mt19937 random(3);
    const std::string bytes = "\r\na\x8D\x0A";
    for (int round = 0; round < 3000; ++round) {
        std::string document(std::uniform_int_distribution<std::size_t>(0, 300)(random), 'x');
        for (char& c : document) {
            c = bytes[std::uniform_int_distribution<std::size_t>(0, bytes.size() - 1)(random)];
        }
        ExpectSplitAsWrittenDown(document);
    }
}

// Split in parts side by side, the lines are those of the split in one part, wherever the
// parts' ends fall: inside lines, next to a CR or LF on its own, on a break, or where there
// are fewer breaks than parts.
TEST(DocumentLines, SplitInPartsGivesTheLinesOfTheSplitInOne) {
    std::mt19937 random(5);
    const std::string bytes = "\r\na\x8Dxyz";
    for (const LineBreak lineBreak : {LineBreak::CrLf, LineBreak::Lf}) {
        for (int round = 0; round < 2000; ++round) {
            std::string document(std::uniform_int_distribution<std::size_t>(0, 400)(random), 'x');
            for (char& c : document) {
                c = bytes[std::uniform_int_distribution<std::size_t>(0, bytes.size() - 1)(random)];
            }
            const std::size_t textStart =
                round % 3 == 0 ? std::min<std::size_t>(3, document.size()) : 0;
            const DocumentLines whole = SplitDocumentLines(document, lineBreak, textStart, 1);
            const std::size_t parts = 2 + random() % 9;
            const DocumentLines split = SplitDocumentLines(document, lineBreak, textStart, parts);
            ASSERT_EQ(split.BreakAdded(), whole.BreakAdded()) << round;
            ASSERT_EQ(split.Count(), whole.Count()) << round << " in " << parts;
            for (std::size_t i = 0; i < split.Count(); ++i) {
                ASSERT_EQ(split.Start(i), whole.Start(i)) << round << " line " << i;
                ASSERT_EQ(split.Length(i), whole.Length(i)) << round << " line " << i;
            }
        }
    }
}

// The breaks are looked for a stretch of the document at a time: a break is found wherever it
// falls against the stretches' ends, a CR LF across one too.
TEST(DocumentLines, SplitsAtABreakAcrossTheEndOfAStretch) {
    for (const LineBreak lineBreak : {LineBreak::CrLf, LineBreak::Lf}) {
        for (const std::size_t edge : {std::size_t{32} << 10, std::size_t{64} << 10}) {
            for (std::size_t at = edge - 3; at <= edge + 3; ++at) {
                SCOPED_TRACE(testing::Message() << "break at " << at);
                std::string document((std::size_t{96} << 10) + 5, 'a');
                document.replace(at, LineBreakBytes(lineBreak).size(), LineBreakBytes(lineBreak));
                ExpectSplitAsWrittenDown(document, lineBreak);
                // A break at the document's very end, just past an edge.
                document.resize(at + LineBreakBytes(lineBreak).size());
                ExpectSplitAsWrittenDown(document, lineBreak);
            }
        }
    }
}

// The pieces in random order: many stretches' worth every tenth round, after a byte-order mark
// every third.
std::string RandomDocument(std::mt19937& random, const std::vector<std::string>& pieces,
                           int round) {
    const std::size_t length = round % 10 == 0 ? 80000 + random() % 20000 : random() % 400;
    std::string document = round % 3 == 0 ? "\xEF\xBB\xBF" : "";
    while (document.size() < length) document += pieces[random() % pieces.size()];
    return document;
}

// A UTF-8 split that finds where each line's key begins finds the same lines as the plain
// split, and for each the start that Utf8KeyBytesOf gives: on lines of characters of one to four
// bytes and of one and two cells, bytes that begin nothing, keys beyond a line's end, documents
// of many stretches and parts, after a byte-order mark.
TEST(DocumentLines, Utf8SplitFindsWhereEachKeyBeginsAsTheLinesBytesTell) {
    const std::vector<std::string> pieces = {
        "a",    "\xE3\x81\x82", "\xEF\xBD\xB1", "\xC3\xA9", "\xF0\x9F\x98\x80", "\xFF",
        "\x80", "\r",           "\n",           "\r\n",     "\xE6\x9D\xB1"};
    std::mt19937 random(9);
    for (int round = 0; round < 300; ++round) {
        const LineBreak lineBreak = round % 2 == 0 ? LineBreak::CrLf : LineBreak::Lf;
        const std::string document = RandomDocument(random, pieces, round);
        const std::size_t textStart = round % 3 == 0 ? 3 : 0;
        const auto column = static_cast<std::int32_t>(1 + random() % 12);
        const std::size_t parts = 1 + random() % 4;
        SCOPED_TRACE(testing::Message()
                     << "round " << round << ", column " << column << ", " << parts << " parts");
        const DocumentLines plain = SplitDocumentLines(document, lineBreak, textStart, 1);
        const DocumentLines split = SplitUtf8Lines(document, lineBreak, textStart, column, parts);
        ASSERT_EQ(split.Count(), plain.Count());
        ASSERT_EQ(split.BreakAdded(), plain.BreakAdded());
        ASSERT_EQ(split.KeyStarts(column).size(), split.Count());
        EXPECT_TRUE(split.KeyStarts(column + 1).empty());
        for (std::size_t i = 0; i < split.Count(); ++i) {
            ASSERT_EQ(split.Start(i), plain.Start(i)) << "line " << i;
            ASSERT_EQ(split.Length(i), plain.Length(i)) << "line " << i;
            const std::string_view line =
                std::string_view(document).substr(split.Start(i), split.Length(i));
            const std::string_view key = Utf8KeyBytesOf(line, column);
            const std::uint32_t expected =
                key.empty() ? DocumentLines::NoKeyStart
                            : static_cast<std::uint32_t>(key.data() - line.data());
            ASSERT_EQ(split.KeyStarts(column)[i], expected) << "line " << i;
        }
    }
}

// A split that cuts each line's key finds the same lines as the plain split, and for each the
// key that the cut gives the line on its own, where it stands in the document: keys that end
// before their lines, empty ones at the end of a line, in documents of many stretches and
// parts, after a byte-order mark, the last line with and without its break.
TEST(DocumentLines, SplitCuttingKeysGivesEachLinesKeyWhereItStands) {
    const std::vector<std::string> pieces = {"a", "b", ",", "\xE3\x81\x82", "\r", "\n", "\r\n"};
    std::mt19937 random(10);
    for (int round = 0; round < 200; ++round) {
        const LineBreak lineBreak = round % 2 == 0 ? LineBreak::CrLf : LineBreak::Lf;
        const std::string document = RandomDocument(random, pieces, round);
        const std::size_t textStart = round % 3 == 0 ? 3 : 0;
        const std::size_t parts = 1 + random() % 4;
        SCOPED_TRACE(testing::Message() << "round " << round << ", " << parts << " parts");
        // The second comma-separated field, or the empty key at the line's end.
        const KeyCut cut = [](std::string_view line) {
            const std::size_t first = line.find(',');
            if (first == line.npos) return line.substr(line.size());
            const std::size_t second = line.find(',', first + 1);
            return line.substr(first + 1, second == line.npos ? line.npos : second - first - 1);
        };
        std::vector<ByteSpan> keys;
        const DocumentLines plain = SplitDocumentLines(document, lineBreak, textStart, 1);
        const DocumentLines split =
            SplitLinesCuttingKeys(document, lineBreak, textStart, cut, keys, parts);
        ASSERT_EQ(split.Count(), plain.Count());
        ASSERT_EQ(split.BreakAdded(), plain.BreakAdded());
        ASSERT_EQ(keys.size(), split.Count());
        for (std::size_t i = 0; i < split.Count(); ++i) {
            ASSERT_EQ(split.Start(i), plain.Start(i)) << "line " << i;
            ASSERT_EQ(split.Length(i), plain.Length(i)) << "line " << i;
            const std::string_view line =
                std::string_view(document).substr(split.Start(i), split.Length(i));
            const std::string_view key = cut(line);
            ASSERT_EQ(keys[i].start, static_cast<std::size_t>(key.data() - document.data()))
                << "line " << i;
            ASSERT_EQ(keys[i].length, key.size()) << "line " << i;
        }
    }
}

}  // namespace
}  // namespace tavisk
