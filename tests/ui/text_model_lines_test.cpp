// SPDX-License-Identifier: MIT
// The text box's model given a line command's result as lines of the text before it: the same
// text, lines and columns as the joined result given whole, and the same after edits.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "core/key_filter.h"
#include "core/key_sort.h"
#include "core/line_table.h"
#include "core/text_line_command.h"
#include "io/document_text.h"
#include "tests/ui/line_documents.h"
#include "tests/ui/text_model_checks.h"
#include "ui/forms/text_model.h"

namespace tavisk::forms {
namespace {

TEST(TextModelLines, AResultGivenAsLinesIsTheJoinedResult) {
    struct Command {
        const char* name;
        std::function<void(LineTable&)> run;
    };
    const Command commands[] = {
        {"sort ascending", [](LineTable& t) { SortAscending(t); }},
        {"sort of some lines", [](LineTable& t) { QuickSort(t, 1, t.LastLineIndex(), -1); }},
        {"sort descending", [](LineTable& t) { SortDescending(t); }},
        {"extract", [](LineTable& t) { ExtractMatches(t, u"a", MatchMode::Contains); }},
        {"delete", [](LineTable& t) { DeleteMatches(t, u"a", MatchMode::Contains); }},
        {"extract nothing", [](LineTable& t) { ExtractMatches(t, u"?!", MatchMode::Contains); }},
        {"delete everything", [](LineTable& t) { DeleteMatches(t, u"", MatchMode::Contains); }},
    };
    for (const LineDocument& d : LineDocuments()) {
        for (const Command& c : commands) {
            SCOPED_TRACE(std::string(d.name) + ", " + c.name);
            const auto base = std::make_shared<const QString>(d.text);
            const std::u16string_view units(reinterpret_cast<const char16_t*>(base->utf16()),
                                            static_cast<std::size_t>(base->size()));
            LineTable table = BuildLineTable(units, base, u"1", {d.lineBreak});
            c.run(table);
            LineTable copy = table;
            const QString joined = QString::fromStdU16String(JoinLineTable(copy));

            // A model that holds the text the lines come from takes their widths from its
            // index, one that does not counts them.
            for (const bool holdsBase : {false, true}) {
                SCOPED_TRACE(holdsBase ? "the model held the text" : "a new model");
                TextModel whole;
                whole.SetLineBreak(d.lineBreak);
                whole.SetText(joined);
                TextModel model;
                model.SetLineBreak(d.lineBreak);
                if (holdsBase) model.SetText(*base);
                LineTable taken = table;
                model.SetLines(*base, TakeLinesOfJoin(taken));
                ExpectSameLines(model, whole);

                EditBoth(model, whole);
                ExpectSameLines(model, whole);
                EXPECT_EQ(model.Text(), whole.Text());
            }
        }
    }
}

TEST(TextModelLines, ReadingTheTextGivesTheJoinAndLetsTheLinesGo) {
    const auto base = std::make_shared<const QString>(QStringLiteral("b\r\nc\r\na"));
    const std::u16string_view units(reinterpret_cast<const char16_t*>(base->utf16()),
                                    static_cast<std::size_t>(base->size()));
    LineTable table = BuildLineTable(units, base, u"1");
    SortAscending(table);
    TextModel model;
    model.SetLines(*base, TakeLinesOfJoin(table));
    const QString text = model.Text();
    EXPECT_EQ(text, QStringLiteral("a\r\nb\r\nc"));
    EXPECT_NE(text.constData(), base->constData()) << "a string of its own";
    EXPECT_EQ(model.Text().constData(), text.constData()) << "gathered once";
}

void ExpectSnapshotKeepsItsText(bool inOrder) {
    const QString before = QStringLiteral("b\r\nc\tx\r\n\u6F22a\r\nd\nx");
    const auto base = std::make_shared<const QString>(before);
    LineTable table = BuildLineTable(Utf16View(*base), base, u"1");
    SortAscending(table);
    LineTable copy = table;
    const QString sorted = QString::fromStdU16String(JoinLineTable(copy));
    TextModel whole;
    whole.SetText(sorted);

    TextModel model;
    if (inOrder) {
        model.SetText(before);
        SortedLineOrder order =
            SortLinesOfText(Utf16View(before), 1, LineCommand::SortAscending, {});
        model.SetLinesInOrder(std::move(order.lineNumbers), !order.breakAdded);
    } else {
        model.SetLines(*base, TakeLinesOfJoin(table));
    }
    const TextSnapshot snapshot = model.Snapshot();
    EditBoth(model, whole);  // the model's own pieces and lines change, the snapshot's do not
    ExpectSameLines(model, whole);

    TextModel restored;
    restored.Restore(snapshot);
    TextModel fresh;
    fresh.SetText(sorted);
    ExpectSameLines(restored, fresh);
    TextModel edited;
    edited.Restore(snapshot);
    EditBoth(edited, fresh);
    fresh.SetText(sorted);
    ExpectSameLines(restored, fresh);  // an edit of another model given it changes nothing here
    EXPECT_EQ(snapshot.Text(), sorted);
    ExpectSameLines(restored, fresh);  // gathered for both, the same text

    TextModel lf;
    lf.SetLineBreak(LineBreak::Lf);
    lf.Restore(snapshot);
    TextModel freshLf;
    freshLf.SetLineBreak(LineBreak::Lf);
    freshLf.SetText(sorted);
    ExpectSameLines(lf, freshLf);
    EXPECT_EQ(TextSnapshot().Text(), QString());

    TextModel changed;
    changed.Restore(snapshot);
    changed.SetLineBreak(LineBreak::Lf);
    ExpectSameLines(changed, freshLf);
    changed.SetCellRule(CellRule::Utf8);
    freshLf.SetCellRule(CellRule::Utf8);
    ExpectSameLines(changed, freshLf);
}

// A snapshot keeps the text as it stood, with its pieces and its lines, through edits on
// either side; a model given it back has the text, lines and columns of that text, and under
// another line break it splits the lines anew, as it does when its break changes. The same for
// a sort's result held as the order of the lines (SetLinesInOrder) and as pieces (SetLines).
TEST(TextModelLines, ASnapshotKeepsItsTextThroughEditsOnEitherSide) {
    for (const bool inOrder : {false, true}) {
        SCOPED_TRACE(inOrder ? "lines in order" : "pieces");
        ExpectSnapshotKeepsItsText(inOrder);
    }
}

// A filter that tests each key as it is cut tells the numbers of the lines it keeps, and the
// model that held the text takes their widths from its index.
TEST(TextModelLines, AFilteredResultKeepsTheWidthsOfItsLines) {
    const auto base =
        std::make_shared<const QString>(QStringLiteral("a\tx\r\nb\r\n\u6F22a\r\n\t\ta\r\n"));
    for (const bool keepMatching : {true, false}) {
        LineTable table = BuildFilteredLineTable(Utf16View(*base), base, 1, u"a",
                                                 MatchMode::Contains, keepMatching);
        LineTable copy = table;
        TextModel whole;
        whole.SetText(QString::fromStdU16String(JoinLineTable(copy)));
        TextModel model;
        model.SetText(*base);
        model.SetLines(*base, TakeLinesOfJoin(table));
        ExpectSameLines(model, whole);
    }
}

}  // namespace
}  // namespace tavisk::forms

namespace tavisk::forms {
namespace {

// The lines that LinesWhereTheyLie gives are the model's text split at its break, each
// followed where it lies by the break or by the end of that text.
void ExpectLinesOfText(const LinesInText& found, const TextModel& model) {
    const QString text = model.Mid(0, model.Length());  // no gathering of the model's pieces
    const std::u16string_view breakText = LineBreakText(model.Break());
    std::vector<std::u16string_view> expected;
    const std::u16string_view units = Utf16View(text);
    bool endsWithBreak = false;
    for (std::size_t from = 0;;) {
        const std::size_t at = units.find(breakText, from);
        expected.push_back(units.substr(from, at == units.npos ? at : at - from));
        if (at == units.npos) break;
        from = at + breakText.size();
        if (from == units.size()) {
            endsWithBreak = true;
            break;
        }
    }
    ASSERT_EQ(found.lines.lines.size(), expected.size());
    EXPECT_EQ(found.lines.endsWithBreak, endsWithBreak);
    const std::u16string_view where = Utf16View(found.text);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const std::u16string_view line = found.lines.lines[i];
        EXPECT_EQ(line, expected[i]) << "line " << i;
        ASSERT_GE(line.data(), where.data());
        const std::size_t after =
            static_cast<std::size_t>(line.data() - where.data()) + line.size();
        ASSERT_LE(after, where.size());
        EXPECT_TRUE(after == where.size() || where.substr(after).starts_with(breakText))
            << "line " << i << " is followed by its break";
    }
}

// A model holding `text` sorted by its lines, as the window holds a sort's result.
void SortInto(TextModel& model, const QString& text) {
    model.SetText(text);
    const auto base = std::make_shared<const QString>(text);
    LineTable table = BuildLineTable(Utf16View(*base), base, 1, {model.Break()});
    SortAscending(table);
    model.SetLines(*base, TakeLinesOfJoin(table));
}

TEST(TextModelLines, LinesWhereTheyLieAreTheLinesOfTheText) {
    struct Case {
        const char* name;
        QString text;
        LineBreak lineBreak;
        bool sorted;  // the text is a sort's result, pieces of the text before it
        std::function<void(TextModel&)> edit;
        bool found;
    };
    const auto none = [](TextModel&) {};
    const Case cases[] = {
        {"a text given whole, which reads as it stands", QStringLiteral("b\r\nc\r\na\r\n"),
         LineBreak::CrLf, false, none, false},
        {"a sort's result", QStringLiteral("b\r\nc\r\na\r\n"), LineBreak::CrLf, true, none, true},
        {"a sort's result without a final break", QStringLiteral("b\r\nc\r\na"), LineBreak::CrLf,
         true, none, true},
        {"an LF text with CRs in its lines", QStringLiteral("c\ra\nb\r\n"), LineBreak::Lf, true,
         none, true},
        {"empty lines", QStringLiteral("\r\n\r\nb\r\n\r\na"), LineBreak::CrLf, true, none, true},
        {"a line removed whole", QStringLiteral("b\r\nc\r\na\r\n"), LineBreak::CrLf, true,
         [](TextModel& m) { m.Replace(0, 3, QString()); }, true},
        {"the last break removed", QStringLiteral("b\r\nc\r\na\r\n"), LineBreak::CrLf, false,
         [](TextModel& m) { m.Replace(m.Length() - 2, m.Length(), QString()); }, true},
        {"a line put before the others", QStringLiteral("b\r\nc\r\na\r\n"), LineBreak::CrLf, false,
         [](TextModel& m) { m.Replace(0, 0, QStringLiteral("x\r\n")); }, false},
        {"the end of a sorted line removed: its break lies elsewhere",
         QStringLiteral("bx\r\nc\r\na\r\n"), LineBreak::CrLf, true,
         [](TextModel& m) { m.Replace(m.LineEnd(1) - 1, m.LineEnd(1), QString()); }, false},
        {"the last break of a sorted text removed: the break still lies after the line",
         QStringLiteral("b\r\nc\r\na\r\n"), LineBreak::CrLf, true,
         [](TextModel& m) { m.Replace(m.Length() - 2, m.Length(), QString()); }, true},
        {"the end of a sorted text removed: its last line runs on where it lies",
         QStringLiteral("b\r\nca\r\na\r\n"), LineBreak::CrLf, true,
         [](TextModel& m) { m.Replace(m.Length() - 3, m.Length(), QString()); }, false},
        {"typing inside a line", QStringLiteral("b\r\nc\r\na\r\n"), LineBreak::CrLf, true,
         [](TextModel& m) { m.Replace(1, 1, QStringLiteral("z")); }, false},
        {"a typed line", QStringLiteral("b\r\nc\r\n"), LineBreak::CrLf, false,
         [](TextModel& m) { m.Replace(m.Length(), m.Length(), QStringLiteral("z\r\n")); }, false},
        {"the empty text", QString(), LineBreak::CrLf, false, none, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextModel model;
        model.SetLineBreak(c.lineBreak);
        if (c.sorted)
            SortInto(model, c.text);
        else
            model.SetText(c.text);
        c.edit(model);
        const std::optional<LinesInText> found = model.LinesWhereTheyLie(c.lineBreak);
        ASSERT_EQ(found.has_value(), c.found);
        if (found) ExpectLinesOfText(*found, model);
        const LineBreak other = c.lineBreak == LineBreak::CrLf ? LineBreak::Lf : LineBreak::CrLf;
        EXPECT_FALSE(model.LinesWhereTheyLie(other)) << "split at another break";
    }
}

// A command on a command's result, its lines read where they lie, gives what the command gives
// on the result's joined text; the model takes the lines' widths from its own index.
TEST(TextModelLines, ACommandOnAResultReadWhereItLiesIsTheCommandOnTheJoinedText) {
    const QString document =
        QStringLiteral("b\tx\r\nc\r\n\u6F22a\r\n\r\n\t\ta\r\nza") + ManyLinesDescending();
    struct Command {
        const char* name;
        LineCommand command;
    };
    const Command commands[] = {
        {"sort ascending", LineCommand::SortAscending},
        {"sort descending", LineCommand::SortDescending},
        {"extract", LineCommand::ExtractMatches},
        {"delete", LineCommand::DeleteMatches},
    };
    for (const Command& first : commands) {
        for (const Command& second : commands) {
            SCOPED_TRACE(std::string(first.name) + ", then " + second.name);
            TextModel model;
            model.SetText(document);
            const auto base = std::make_shared<const QString>(document);
            LineTable table = RunLineCommandOnTable(Utf16View(*base), base, 2, first.command, u"a",
                                                    MatchMode::Contains, {});
            model.SetLines(*base, TakeLinesOfJoin(table));
            std::optional<LinesInText> lines = model.LinesWhereTheyLie(LineBreak::CrLf);
            ASSERT_TRUE(lines);
            ASSERT_EQ(lines->text.constData(), base->constData()) << "the text before the first";
            table = RunLineCommandOnTable(std::move(lines->lines), base, 2, second.command, u"a",
                                          MatchMode::Contains, {});
            model.SetLines(*base, TakeLinesOfJoin(table));

            const std::u16string once = RunLineCommand(document.toStdU16String(), 2, first.command,
                                                       u"a", MatchMode::Contains);
            const std::u16string twice =
                RunLineCommand(once, 2, second.command, u"a", MatchMode::Contains);
            TextModel whole;
            whole.SetText(QString::fromStdU16String(twice));
            ExpectSameLines(model, whole);
            EXPECT_EQ(model.Text(), whole.Text());
        }
    }
}

}  // namespace
}  // namespace tavisk::forms
