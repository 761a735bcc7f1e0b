// SPDX-License-Identifier: MIT
// The text box's model given a sort's result as the order of its own lines: the same text,
// lines and columns as the joined result given whole, through reads, edits and a command on it
// (snapshots and another break: text_model_lines_test.cpp).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/key_filter.h"
#include "core/text_line_command.h"
#include "io/document_text.h"
#include "tests/ui/line_documents.h"
#include "tests/ui/text_model_checks.h"
#include "ui/forms/text_model.h"

namespace tavisk::forms {
namespace {

struct Order {
    const char* name;
    // The numbers of the lines of a text in the order they take, and whether the last is
    // followed by the break.
    std::function<SortedLineOrder(const LineDocument&)> of;
};

SortedLineOrder SortOf(const LineDocument& d, LineCommand command) {
    return SortLinesOfText(Utf16View(d.text), 1, command, {d.lineBreak});
}

const Order Orders[] = {
    {"sort ascending", [](const LineDocument& d) { return SortOf(d, LineCommand::SortAscending); }},
    {"sort descending",
     [](const LineDocument& d) { return SortOf(d, LineCommand::SortDescending); }},
    {"the lines backwards, the last one followed by the break",
     [](const LineDocument& d) {
         SortedLineOrder order = SortOf(d, LineCommand::SortAscending);
         const auto count = static_cast<std::uint32_t>(order.lineNumbers.size());
         for (std::uint32_t k = 0; k < count; ++k) order.lineNumbers[k] = count - 1 - k;
         order.breakAdded = false;
         return order;
     }},
};

// The text of the lines in the order, joined as a whole string.
QString Joined(const LineDocument& d, const SortedLineOrder& order) {
    TextModel split;
    split.SetLineBreak(d.lineBreak);
    split.SetText(d.text);
    QString joined;
    for (std::size_t k = 0; k < order.lineNumbers.size(); ++k) {
        const auto n = static_cast<qsizetype>(order.lineNumbers[k]);
        joined += split.Mid(split.LineStart(n), split.LineEnd(n));
        if (k + 1 < order.lineNumbers.size() || !order.breakAdded)
            joined += QString::fromStdU16String(std::u16string(LineBreakText(d.lineBreak)));
    }
    return joined;
}

// A model that held the document and was given the order, and one given the joined result.
struct Models {
    TextModel inOrder;
    TextModel whole;
};

void Fill(Models& models, const LineDocument& d, const SortedLineOrder& order) {
    for (TextModel* model : {&models.inOrder, &models.whole}) model->SetLineBreak(d.lineBreak);
    models.inOrder.SetText(d.text);
    SortedLineOrder given = order;
    models.inOrder.SetLinesInOrder(std::move(given.lineNumbers), !given.breakAdded);
    models.whole.SetText(Joined(d, order));
}

TEST(TextModelInOrder, IsTheJoinedResultToEveryReadAndEdit) {
    for (const LineDocument& d : LineDocuments()) {
        for (const Order& o : Orders) {
            SCOPED_TRACE(std::string(d.name) + ", " + o.name);
            Models models;
            Fill(models, d, o.of(d));
            ExpectSameLines(models.inOrder, models.whole);
            // Its lines in order are the lines of the joined text, the empty one after a final
            // break none of them.
            const std::optional<LinesOfTextBefore> before = models.inOrder.LinesBefore(d.lineBreak);
            if (before) {
                const bool endsWithBreak =
                    models.whole.LineCount() > 1 &&
                    models.whole.LineStart(models.whole.LineCount() - 1) == models.whole.Length();
                EXPECT_EQ(before->endsWithBreak, endsWithBreak);
                EXPECT_EQ(static_cast<qsizetype>(before->order->numbers.size()),
                          models.whole.LineCount() - (endsWithBreak ? 1 : 0));
            }
            for (qsizetype p = 0; p < models.whole.Length(); ++p)
                ASSERT_EQ(models.inOrder.At(p), models.whole.At(p)) << "position " << p;
            for (qsizetype from = 0; from < models.whole.Length(); from += 3) {
                const qsizetype to = std::min(models.whole.Length(), from + 5);
                ASSERT_EQ(models.inOrder.Mid(from, to), models.whole.Mid(from, to)) << from;
            }
            EditBoth(models.inOrder, models.whole);
            ExpectSameLines(models.inOrder, models.whole);
            EXPECT_EQ(models.inOrder.Text(), models.whole.Text());
        }
    }
}

TEST(TextModelInOrder, ReadingTheWholeTextGathersItOnce) {
    const LineDocument& d = LineDocuments()[1];
    Models models;
    Fill(models, d, SortOf(d, LineCommand::SortAscending));
    const QString text = models.inOrder.Text();
    EXPECT_EQ(text, QStringLiteral("a\r\nb\r\nca"));
    EXPECT_NE(text.constData(), d.text.constData()) << "a string of its own";
    EXPECT_EQ(models.inOrder.Text().constData(), text.constData()) << "gathered once";
    ExpectSameLines(models.inOrder, models.whole);
}

// Its lines lie in the text before the sort, each followed there by its break or that text's
// end, and a command on them gives what the command gives on the joined result.
TEST(TextModelInOrder, ACommandOnItsLinesWhereTheyLieIsTheCommandOnTheJoinedText) {
    const LineCommand commands[] = {LineCommand::SortAscending, LineCommand::SortDescending,
                                    LineCommand::ExtractMatches, LineCommand::DeleteMatches};
    for (const LineDocument& d : LineDocuments()) {
        for (const LineCommand command : commands) {
            SCOPED_TRACE(std::string(d.name) + ", command " +
                         std::to_string(static_cast<int>(command)));
            Models models;
            const SortedLineOrder order = SortOf(d, LineCommand::SortDescending);
            Fill(models, d, order);
            std::optional<LinesInText> lines = models.inOrder.LinesWhereTheyLie(d.lineBreak);
            if (d.text.isEmpty()) {
                EXPECT_FALSE(lines);
                continue;
            }
            ASSERT_TRUE(lines);
            EXPECT_EQ(lines->text.constData(), d.text.constData()) << "the text before the sort";
            const auto owner = std::make_shared<const QString>(lines->text);
            LineTable table = RunLineCommandOnTable(std::move(lines->lines), owner, 2, command,
                                                    u"a", MatchMode::Contains, {d.lineBreak});
            models.inOrder.SetLines(*owner, TakeLinesOfJoin(table));
            const std::u16string expected =
                RunLineCommand(Joined(d, order).toStdU16String(), 2, command, u"a",
                               MatchMode::Contains, {}, {d.lineBreak});
            TextModel whole;
            whole.SetLineBreak(d.lineBreak);
            whole.SetText(QString::fromStdU16String(expected));
            ExpectSameLines(models.inOrder, whole);
        }
    }
}

}  // namespace
}  // namespace tavisk::forms
