// SPDX-License-Identifier: MIT
// The text box's model given a line command's result as lines of the text before it: the same
// text, lines and columns as the joined result given whole, and the same after edits.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "core/key_filter.h"
#include "core/key_sort.h"
#include "core/line_table.h"
#include "io/document_text.h"
#include "tests/ui/text_model_checks.h"
#include "ui/forms/text_model.h"

namespace tavisk::forms {
namespace {

// Edits at the start, in the middle and at the end, given to both models.
void EditBoth(TextModel& model, TextModel& whole) {
    const auto edit = [&](qsizetype from, qsizetype to, const QString& text) {
        EXPECT_EQ(model.Replace(from, to, text), whole.Replace(from, to, text));
    };
    edit(0, 0, QStringLiteral("あ"));
    edit(whole.Length() / 2, std::min(whole.Length(), whole.Length() / 2 + 3),
         QStringLiteral("\r\nz\n"));
    edit(whole.Length(), whole.Length(), QStringLiteral("\r\nend"));
    edit(0, std::min<qsizetype>(whole.Length(), 2), QString());
}

QString ManyLinesDescending() {
    // Thousands of pieces, which the edits split and move.
    QString text;
    for (int i = 5000; i > 0; --i) text += QStringLiteral("k%1\r\n").arg(i, 5, 10, QChar(u'0'));
    return text;
}

TEST(TextModelLines, AResultGivenAsLinesIsTheJoinedResult) {
    struct Document {
        const char* name;
        QString text;
        LineBreak lineBreak;
    };
    const Document documents[] = {
        {"CR LF with a final break", QStringLiteral("b\r\nca\r\na\r\n"), LineBreak::CrLf},
        {"CR LF without a final break", QStringLiteral("b\r\nca\r\na"), LineBreak::CrLf},
        {"CR LF with lone CRs and LFs at line edges", QStringLiteral("b\r\r\n\nca\r\n\ra\r"),
         LineBreak::CrLf},
        {"LF with a final break", QStringLiteral("b\nc\ra\na\n"), LineBreak::Lf},
        {"LF without a final break", QStringLiteral("b\nca\na"), LineBreak::Lf},
        {"empty lines", QStringLiteral("\r\na\r\n\r\nb"), LineBreak::CrLf},
        {"one line", QStringLiteral("xa"), LineBreak::CrLf},
        {"breaks alone", QStringLiteral("\r\n\r\n"), LineBreak::CrLf},
        {"empty", QString(), LineBreak::CrLf},
        {"many lines", ManyLinesDescending(), LineBreak::CrLf},
        {"tabs and full-width characters", QStringLiteral("x\tb\r\n\u6F22\tca\r\n\t\ta"),
         LineBreak::CrLf},
    };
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
    for (const Document& d : documents) {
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

// A snapshot keeps the text as it stood, with its pieces and its lines, through edits on
// either side; a model given it back has the text, lines and columns of that text, and under
// another line break it splits the lines anew.
TEST(TextModelLines, ASnapshotKeepsItsTextThroughEditsOnEitherSide) {
    const QString before = QStringLiteral("b\r\nc\tx\r\n\u6F22a\r\nd");
    const auto base = std::make_shared<const QString>(before);
    LineTable table = BuildLineTable(Utf16View(*base), base, u"1");
    SortAscending(table);
    LineTable copy = table;
    const QString sorted = QString::fromStdU16String(JoinLineTable(copy));
    TextModel whole;
    whole.SetText(sorted);

    TextModel model;
    model.SetLines(*base, TakeLinesOfJoin(table));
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
