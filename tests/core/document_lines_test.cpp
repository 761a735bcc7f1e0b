// SPDX-License-Identifier: MIT
#include "core/document_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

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

PlainSplit SplitOneByteAtATime(std::string_view document) {
    PlainSplit split;
    std::size_t lineStart = 0;
    for (std::size_t at = 0; at + 1 < document.size(); ++at) {
        if (document[at] == '\r' && document[at + 1] == '\n') {
            split.lines.push_back({lineStart, at - lineStart});
            lineStart = at + 2;
            ++at;
        }
    }
    split.breakAdded = !document.ends_with("\r\n");
    if (split.breakAdded) split.lines.push_back({lineStart, document.size() - lineStart});
    return split;
}

void ExpectSplitAsWrittenDown(const std::string& document) {
    const PlainSplit expected = SplitOneByteAtATime(document);
    const DocumentLines split = SplitDocumentLines(document);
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

}  // namespace
}  // namespace tavisk
