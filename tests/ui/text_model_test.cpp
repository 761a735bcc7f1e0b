// SPDX-License-Identifier: MIT
// The text box's model: the exact text through edits, and its index of lines and columns
// against the same text indexed afresh.
#include "ui/forms/text_model.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/ui/text_model_checks.h"

namespace tavisk::forms {
namespace {

// Every line's start, end and width, and the column of some positions, as a model that was
// given the text whole finds them.
void ExpectIndexedAsAfresh(const TextModel& model, LineBreak lineBreak, CellRule rule) {
    TextModel fresh;
    fresh.SetLineBreak(lineBreak);
    fresh.SetCellRule(rule);
    fresh.SetText(model.Text());
    ExpectSameLines(model, fresh, 97);
}

TEST(TextModel, KeepsTheTextAndItsLinesThroughRandomEdits) {
    // Pieces that make line breaks, lone halves of them, tabs, wide characters and pairs;
    // some long stretches, so that long lines keep their columns at checkpoints.
    const std::u16string_view pieces[] = {u"\r",    u"\n",   u"\r\n", u"\t",           u"a",
                                          u"xyz",   u"あ漢", u"ｱ",    u"\xD83D\xDE00", u"\xDC81",
                                          u"\u2029"};
    struct Case {
        const char* name;
        LineBreak lineBreak;
        CellRule rule;
    };
    const Case cases[] = {
        {"CR LF, code page 932 cells", LineBreak::CrLf, CellRule::CodePage932},
        {"LF, code page 932 cells", LineBreak::Lf, CellRule::CodePage932},
        {"CR LF, UTF-8 cells", LineBreak::CrLf, CellRule::Utf8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937 random(7);
        TextModel model;
        model.SetLineBreak(c.lineBreak);
        model.SetCellRule(c.rule);
        QString expected = QString(9000, u'w') + QStringLiteral("\r\n") + QString(300, u'v');
        model.SetText(expected);
        for (int step = 0; step < 400; ++step) {
            const qsizetype length = model.Length();
            const qsizetype from = std::uniform_int_distribution<qsizetype>(0, length)(random);
            const qsizetype removed = std::min<qsizetype>(
                std::uniform_int_distribution<int>(0, 4)(random), length - from);
            QString inserted;
            const int count = std::uniform_int_distribution<int>(0, 3)(random);
            for (int i = 0; i < count; ++i) {
                const std::u16string_view piece = pieces[std::uniform_int_distribution<std::size_t>(
                    0, std::size(pieces) - 1)(random)];
                inserted += QString::fromUtf16(piece.data(), piece.size());
            }
            if (step % 50 == 0) inserted += QString(5000, u'y');
            const QString gone = model.Replace(from, from + removed, inserted);
            EXPECT_EQ(gone, expected.mid(from, removed));
            expected.replace(from, removed, inserted);
            // Columns asked for between edits fill the long lines' checkpoints.
            (void)model.ColumnOf(
                std::uniform_int_distribution<qsizetype>(0, model.Length())(random));
            if (step % 20 == 0) {
                ASSERT_EQ(model.Text(), expected) << "step " << step;
                ExpectIndexedAsAfresh(model, c.lineBreak, c.rule);
            }
        }
        EXPECT_EQ(model.Text(), expected);
        ExpectIndexedAsAfresh(model, c.lineBreak, c.rule);
    }
}

TEST(TextModel, HalvesOfABreakThatMeetFormOneAndABrokenPairLeavesItsHalfInTheLine) {
    struct Case {
        const char* name;
        QString text;
        qsizetype from;
        qsizetype to;
        qsizetype lines;
    };
    const Case cases[] = {
        {"deleting between a lone CR and a lone LF joins them into a break",
         QStringLiteral("x\rQ\ny"), 2, 3, 2},
        {"deleting the CR of a CR LF leaves the LF in its line", QStringLiteral("a\r\nb"), 1, 2, 1},
        {"deleting the LF of a CR LF leaves the CR in its line", QStringLiteral("a\r\nb"), 2, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextModel model;
        model.SetText(c.text);
        model.Replace(c.from, c.to, QString());
        EXPECT_EQ(model.LineCount(), c.lines);
        EXPECT_EQ(model.LineCells(0), c.lines == 2 ? 1 : 3) << "the half is a one-cell mark";
    }
}

TEST(TextModel, ColumnsOfALongLineCostNoScanFromItsStart) {
    // A line of 200,000 units: a column from a checkpoint is right after edits before it.
    TextModel model;
    model.SetText(QString(100'000, u'a') + QStringLiteral("\t") + QString(100'000, u'b'));
    EXPECT_EQ(model.ColumnOf(200'001), 200'008);
    model.Replace(3, 3, QStringLiteral("あ"));  // two cells more; the tab stays at the stop
    EXPECT_EQ(model.ColumnOf(200'002), 200'008);
    model.Replace(3, 3, QStringLiteral("abcdef"));  // the tab at the stop: on to the next
    EXPECT_EQ(model.ColumnOf(200'008), 200'016);
    EXPECT_EQ(model.PositionAtColumn(0, 200'015), 200'007);
    EXPECT_EQ(model.MaxCells(), 200'016);
}

}  // namespace
}  // namespace tavisk::forms
