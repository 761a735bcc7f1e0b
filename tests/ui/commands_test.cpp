// SPDX-License-Identifier: MIT
// The sort and filter commands on a document typed into Text1.
#include <QLineEdit>
#include <string>
#include <vector>

#include "core/text_line_command.h"
#include "tests/ui/frm_main_fixture.h"

namespace tavisk {
namespace {

using CommandsTest = FrmMainTest;

// The cases share one window, so each one sets the text, column, search text and mode anew. The
// sort ignores case, but the filters do not: "exact" keeps "ab" and drops "AB".
TEST_F(CommandsTest, LineCommandsWorkOnTheTypedText) {
    struct Case {
        const char* name;
        const char* typed;  // "\n" is Enter
        // Counted from 1, as the digits that go into Label2. With "3", "xxb" and "yya" are
        // compared from "b" and "a" on, so "yya" comes first. In "漢字b" the two wide characters
        // fill columns 1 to 4, which puts "b" at 5.
        const char* column;
        const char* search;
        int modeSteps;  // arrow-key steps down the mode box from "含む"
        int button;
        const char* result;
    };
    const Case cases[] = {
        {"ascending, case ignored", "b\nA\nc", "1", "", 0, SortAscendingButton, "A\r\nb\r\nc"},
        {"descending", "b\nA\nc", "1", "", 0, SortDescendingButton, "c\r\nb\r\nA"},
        {"a final break stays", "b\na\n", "1", "", 0, SortAscendingButton, "a\r\nb\r\n"},
        {"by column 3", "xxb\nyya\nzzc", "3", "", 0, SortAscendingButton, "yya\r\nxxb\r\nzzc"},
        {"full-width characters take two columns", "漢字b\nかなa", "5", "", 0, SortAscendingButton,
         "かなa\r\n漢字b"},
        {"extract: contains", "abc\nxyz\nA\nzab", "1", "ab", 0, ExtractButton, "abc\r\nzab"},
        {"delete: contains", "abc\nxyz\nA\nzab", "1", "ab", 0, DeleteButton, "xyz\r\nA"},
        {"extract: prefix", "abc\nzab\nab", "1", "ab", 1, ExtractButton, "abc\r\nab"},
        {"extract: suffix", "xab\nabc\nabab", "1", "ab", 2, ExtractButton, "xab\r\nabab"},
        {"extract: exact", "ab\nabc\nAB", "1", "ab", 3, ExtractButton, "ab"},
        {"extract at a column", "1ab\n2xy\n3ab", "2", "ab", 3, ExtractButton, "1ab\r\n3ab"},
        {"nothing kept empties the text", "abc\nxyz", "1", "q", 0, ExtractButton, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Probe().Text1()->SetText(QString());
        Type(QString::fromUtf8(c.typed));
        Probe().Label2()->SetCaption(QString::fromUtf8(c.column));
        Field(*Probe().Combo1())->clear();
        TypeSearch(QString::fromUtf8(c.search));
        // Back to the first mode, so that the Down keys count from there: 0 is contains, 1 prefix,
        // 2 suffix and 3 exact.
        Probe().Combo2()->SetListIndex(0);
        for (int i = 0; i < c.modeSteps; ++i)
            QTest::keyClick(Field(*Probe().Combo2()), Qt::Key_Down);
        Click(c.button);
        EXPECT_EQ(Probe().Text1()->Text(), QString::fromUtf8(c.result));
    }
}

TEST_F(CommandsTest, ATypedModeKeepsEveryLine) {
    Type(QStringLiteral("abc\nxyz"));
    TypeSearch(QStringLiteral("ab"));
    // The typed mode is none of the list's. With "contains", Extract would drop "xyz" and Delete
    // would drop "abc"; here neither removes a line.
    QTest::keyClicks(Field(*Probe().Combo2()), QStringLiteral("?"));
    Click(ExtractButton);
    EXPECT_EQ(Probe().Text1()->Text(), QStringLiteral("abc\r\nxyz"));
    Click(DeleteButton);
    EXPECT_EQ(Probe().Text1()->Text(), QStringLiteral("abc\r\nxyz"));
}

TEST_F(CommandsTest, LoneBreaksAndUndecodableBytesSurviveASort) {
    // Two lines, since CR LF alone splits this text: "b", CR, "x" and "a", LF, "z" with a
    // surrogate that has no partner. The result is compared as UTF-16 units, so a replaced
    // surrogate would show.
    Probe().Text1()->SetText(QString::fromUtf16(u"b\rx\r\na\nz\xDC80"));
    Click(SortAscendingButton);
    EXPECT_EQ(Probe().Text1()->Text().toStdU16String(), std::u16string(u"a\nz\xDC80\r\nb\rx"));
}

TEST_F(CommandsTest, TheResultTakesTheCaretTypingAndUndoLikeAnyText) {
    // No final break: the last line moves up and takes a break, the new last line loses one.
    Probe().Text1()->SetText(QStringLiteral("b\r\nc\r\na"));
    Click(SortAscendingButton);
    forms::TextBox& text1 = *Probe().Text1();
    EXPECT_EQ(text1.Text(), QStringLiteral("a\r\nb\r\nc"));
    text1.SetSelStart(4);
    EXPECT_EQ(text1.SelStartLine(), 1);
    EXPECT_EQ(text1.SelStartLineHead(), QStringLiteral("b"));
    TypeText(text1.Widget(), QStringLiteral("!"));
    QTest::keyClick(text1.Widget(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(text1.Widget(), Qt::Key_Return);
    EXPECT_EQ(text1.SelStartLine(), 3);
    EXPECT_EQ(text1.Text(), QStringLiteral("a\r\nb!\r\nc\r\n"));
    // The first undo takes back the Enter, the second the "!", which brings back the sorted text.
    QTest::keyClick(text1.Widget(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(text1.Widget(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(text1.Text(), QStringLiteral("a\r\nb\r\nc"));
    Click(PreviousButton);
    EXPECT_EQ(text1.Text(), QStringLiteral("b\r\nc\r\na"));
}

// 前 and 次 give back the texts they keep aside, also when the text was typed into after 次
// brought back a result, and a second command after them starts from the text shown.
TEST_F(CommandsTest, TextsKeptByTheHistoryStayAsTheyWereThroughTyping) {
    forms::TextBox& text1 = *Probe().Text1();
    text1.SetText(QStringLiteral("b\r\nc\r\na"));
    Click(SortAscendingButton);
    Click(PreviousButton);
    Click(NextButton);
    // The caret stands at the start after 次, so the text becomes "!a", "b", "c".
    TypeText(text1.Widget(), QStringLiteral("!"));
    QTest::keyClick(text1.Widget(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(text1.SelStartLine(), 2);
    Click(PreviousButton);
    EXPECT_EQ(text1.SelStartLine(), 0);
    // The last line must now be "a" of the older text. Lines left over from the text shown before
    // would give "c".
    QTest::keyClick(text1.Widget(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(text1.SelStartLineHead(), QStringLiteral("a"));
    EXPECT_EQ(text1.Text(), QStringLiteral("b\r\nc\r\na"));
    // 前 put the text aside as it was shown, with the "!", so 次 brings back that text and not the
    // bare sort result.
    Click(NextButton);
    EXPECT_EQ(text1.Text(), QStringLiteral("!a\r\nb\r\nc"));
    // "!" sorts before the letters, so "!a" comes last in descending order.
    Click(SortDescendingButton);
    EXPECT_EQ(text1.Text(), QStringLiteral("c\r\nb\r\n!a"));
    Click(PreviousButton);
    EXPECT_EQ(text1.Text(), QStringLiteral("!a\r\nb\r\nc"));
    EXPECT_EQ(Probe().HistoryText()[0], QStringLiteral("!a\r\nb\r\nc"));
}

// Chains of commands on a sort's result, which the box holds as its lines in order, and the
// filters on it, which read the text before the sort: each chain ends with the text that the
// engine gives running the same commands one after the other on the joined text, and 前 gives
// back the text before the last command. The text is read only at the end, so that every step
// works on the result as the command before left it.
TEST_F(CommandsTest, ChainsOfCommandsOnASortsResultGiveWhatEachGivesOnTheText) {
    // A lone CR, an empty line, full-width characters (column 2 falls inside them) and no
    // final break.
    const std::u16string document = u"b\r\nca\r\n\u6F22a\r\n\r\nxa\rb\r\nz\u6F22\r\nab";
    constexpr int Previous = -1;
    struct Chain {
        const char* name;
        const char* column;
        std::vector<int> steps;  // buttons, or Previous for 前
    };
    const Chain chains[] = {
        {"sort, extract", "1", {SortAscendingButton, ExtractButton}},
        {"sort, delete", "1", {SortAscendingButton, DeleteButton}},
        {"sort at a column inside characters, extract", "2", {SortDescendingButton, ExtractButton}},
        {"sort, extract, sort", "1", {SortDescendingButton, ExtractButton, SortAscendingButton}},
        // Four lines of seven kept, then a filter of them: on the text before the sort.
        {"sort, extract, delete", "1", {SortAscendingButton, ExtractButton, DeleteButton}},
        {"the same at a column inside characters: three kept",
         "2",
         {SortAscendingButton, ExtractButton, DeleteButton}},
        // Three kept, then a filter of them: on the lines where they lie.
        {"sort, delete, extract", "1", {SortAscendingButton, DeleteButton, ExtractButton}},
        {"sort, sort again", "1", {SortAscendingButton, SortDescendingButton}},
        // The empty line sorts last, where it is no line: the text ends with the break before.
        {"sort with the empty line last, sort again",
         "1",
         {SortDescendingButton, SortAscendingButton}},
        {"sort with the empty line last, extract", "1", {SortDescendingButton, ExtractButton}},
        {"sort with the empty line last, extract, sort",
         "1",
         {SortDescendingButton, ExtractButton, SortDescendingButton}},
        {"sort, extract, 前", "1", {SortAscendingButton, ExtractButton, Previous}},
        {"sort, extract, 前, delete",
         "1",
         {SortAscendingButton, ExtractButton, Previous, DeleteButton}},
        {"sort, 前, delete", "1", {SortAscendingButton, Previous, DeleteButton}},
    };
    const auto commandOf = [](int button) {
        switch (button) {
            case SortAscendingButton:
                return LineCommand::SortAscending;
            case SortDescendingButton:
                return LineCommand::SortDescending;
            case ExtractButton:
                return LineCommand::ExtractMatches;
            default:
                return LineCommand::DeleteMatches;
        }
    };
    for (const Chain& c : chains) {
        SCOPED_TRACE(c.name);
        Probe().Text1()->SetText(QString::fromStdU16String(document));
        Probe().Label2()->SetCaption(QString::fromUtf8(c.column));
        Field(*Probe().Combo1())->clear();
        TypeSearch(QStringLiteral("a"));
        Probe().Combo2()->SetListIndex(0);
        std::u16string expected = document;
        std::u16string before;
        for (const int step : c.steps) {
            if (step == Previous) {
                Click(PreviousButton);
                expected = before;
                continue;
            }
            Click(step);
            before = expected;
            expected = RunLineCommand(expected, QString::fromUtf8(c.column).toStdU16String(),
                                      commandOf(step), u"a", MatchMode::Contains);
        }
        EXPECT_EQ(Probe().Text1()->Text().toStdU16String(), expected);
    }
}

}  // namespace
}  // namespace tavisk
