// SPDX-License-Identifier: MIT
#include "core/counted_lines.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/document_lines.h"

namespace tavisk {
namespace {

// The split's line i with the break after it in the document, if any.
std::string_view SplitLineWithBreak(std::string_view document, const DocumentLines& split,
                                    std::size_t i) {
    // The smaller of the next line's start and the document's size keeps the view inside the
    // document when the last line has no break. Start is also asked for Count(), one past the last
    // line, so it has to answer there.
    return document.substr(split.Start(i),
                           std::min(split.Start(i + 1), document.size()) - split.Start(i));
}

// Gives 0 when the split has no lines or only empty ones. The length leaves the break out, as the
// limit of IfAllShorter does.
std::size_t Longest(const DocumentLines& split) {
    std::size_t longest = 0;
    for (std::size_t i = 0; i < split.Count(); ++i) longest = std::max(longest, split.Length(i));
    return longest;
}

// The lines are those of the split, counted alike, and a reader from any line reads them in
// turn, each with its break, and nothing after the last; in one part and in several.
void ExpectLinesOfTheSplit(const std::string& document, LineBreak lineBreak,
                           std::size_t textStart = 0) {
    const DocumentLines split = SplitDocumentLines(document, lineBreak, textStart);
    const std::size_t longest = Longest(split);
    for (const std::size_t parts : {1, 3, 8}) {
        SCOPED_TRACE(testing::Message() << parts << " parts");
        // One more than the longest line is the tightest limit that all lines meet. The check at
        // the end of the loop uses the longest length itself, which must give nothing, so the
        // limit is held to the exact unit.
        const std::optional<CountedLines> lines =
            CountedLines::IfAllShorter(document, lineBreak, textStart, longest + 1, parts);
        ASSERT_TRUE(lines.has_value());
        ASSERT_EQ(lines->Count(), split.Count());
        // Starts go one by one up to 16 and then in growing steps, 16, 18, 20 and later 32, 35,
        // since reading to the end from each of several hundred lines would be slow. When a step
        // lands on Count(), the reader has nothing to read from the outset.
        for (std::size_t from = 0; from <= split.Count(); from += 1 + from / 16) {
            CountedLines::Reader reader(*lines, from);
            for (std::size_t i = from; i < split.Count(); ++i) {
                ASSERT_EQ(reader.Line(), i);
                ASSERT_EQ(reader.Next(), SplitLineWithBreak(document, split, i))
                    << "from " << from << ", line " << i;
            }
            EXPECT_EQ(reader.Next(), "");
        }
        EXPECT_FALSE(CountedLines::IfAllShorter(document, lineBreak, textStart, longest, parts))
            << "a line as long as the limit";
    }
}

TEST(CountedLines, AreTheLinesOfTheSplit) {
    struct Case {
        const char* name;
        std::string document;
        LineBreak lineBreak;
        std::size_t textStart;
    };
    std::string many;
    // Lengths run from 0 to 6 in turn, so line starts are not evenly spaced and a wrong start
    // cannot go unseen by luck.
    for (int i = 0; i < 700; ++i)
        many += std::string(static_cast<std::size_t>(i % 7), 'x') + "\r\n";
    const Case cases[] = {
        {"empty document", "", LineBreak::CrLf, 0},
        {"only a break", "\r\n", LineBreak::CrLf, 0},
        {"no final break", "b\r\na", LineBreak::CrLf, 0},
        {"two final breaks", "b\r\na\r\n\r\n", LineBreak::CrLf, 0},
        {"lone CR and LF stay in their lines", "b\rx\r\na\nz\r\n\r", LineBreak::CrLf, 0},
        {"CR LF across 64 bytes", std::string(63, 'a') + "\r\nb\r\n", LineBreak::CrLf, 0},
        {"LF lines", "b\n\na\nc", LineBreak::Lf, 0},
        {"after a byte-order mark",
         "\xEF\xBB\xBF"
         "b\r\na\r\n",
         LineBreak::CrLf, 3},
        {"only a byte-order mark", "\xEF\xBB\xBF", LineBreak::CrLf, 3},
        {"more lines than a part keeps starts of", many, LineBreak::CrLf, 0},
        {"as many, without the final break", many + "end", LineBreak::CrLf, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectLinesOfTheSplit(c.document, c.lineBreak, c.textStart);
    }
}

TEST(CountedLines, AreTheLinesOfTheSplitOfRandomDocuments) {
    // CR LF is three of the eight pieces, while lone CR and LF also occur and sometimes join by
    // chance into a break.
    const char* const pieces[] = {"a", "bc", "\r", "\n", "\r\n", "\r\n", "\r\n", "xxxxxxxxxxxxxxx"};
    std::mt19937 random(5);
    for (int round = 0; round < 40; ++round) {
        std::string document;
        const int length = std::uniform_int_distribution<int>(0, 3000)(random);
        for (int i = 0; i < length; ++i) {
            document += pieces[std::uniform_int_distribution<std::size_t>(0, 7)(random)];
        }
        SCOPED_TRACE(testing::Message() << "round " << round);
        // Odd rounds split at LF alone, so there a CR before it belongs to the line and adds to
        // its length.
        ExpectLinesOfTheSplit(document, round % 2 == 0 ? LineBreak::CrLf : LineBreak::Lf);
    }
}

// Any line at the limit, wherever it stands, and in whichever part, is found.
TEST(CountedLines, AreNoneWhenOneLineIsAsLongAsTheLimit) {
    std::string document;
    for (int i = 0; i < 500; ++i) document += "abc\r\n";
    for (const std::size_t at : {0, 1, 250, 499}) {
        for (const bool finalBreak : {true, false}) {
            std::string longer = document;
            // Each line takes five bytes with its break, so at * 5 is the start of line `at`. The
            // insertion makes it dabc, four long: too long for the limit 4, short enough for 5.
            longer.insert(at * 5, 1, 'd');
            // Taking off the last CR LF leaves the final line ended by the document itself. With
            // `at` 499 that is the long line, which must be found without a break to close it.
            if (!finalBreak) longer.resize(longer.size() - 2);
            for (const std::size_t parts : {1, 4}) {
                EXPECT_FALSE(CountedLines::IfAllShorter(longer, LineBreak::CrLf, 0, 4, parts))
                    << "line " << at << (finalBreak ? "" : ", no final break") << ", " << parts
                    << " parts";
                EXPECT_TRUE(CountedLines::IfAllShorter(longer, LineBreak::CrLf, 0, 5, parts));
            }
        }
    }
}

}  // namespace
}  // namespace tavisk
