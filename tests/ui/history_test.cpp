// SPDX-License-Identifier: MIT
// The one step of history behind "前" and "次".
#include <string>

#include "core/text_line_command.h"
#include "tests/ui/frm_main_fixture.h"

namespace tavisk {
namespace {

using HistoryTest = FrmMainTest;

// Drives the window's buttons and typing, and compares the text and the enabled state of "前" and
// "次" with what one step of history allows. A line command keeps the text it started from; going
// back keeps the text it leaves, so going forward can restore it with later edits. Typing after a
// step back drops the way forward. The last test runs several commands and checks the window's
// text against RunLineCommand applied to whole strings.
TEST_F(HistoryTest, FollowsItsStateTable) {
    enum Action { Typing, SortUp, SortDown, Back, Forward };
    struct Step {
        const char* name;
        Action action;
        const char* typed;
        bool previousEnabled;
        bool nextEnabled;
        const char* text;
    };
    // The steps build on each other, so their order matters. For example, "d" typed after the
    // first sort gives "cd" as the last line, and the descending sort then snapshots that edited
    // text. The next step back therefore shows "a, b, cd" and not the older "b, a, c".
    const Step steps[] = {
        {"typing at the start enables neither", Typing, "c", false, false, "b\r\na\r\nc"},
        {"a sort: after", SortUp, "", true, false, "a\r\nb\r\nc"},
        {"前 shows the text before the sort", Back, "", false, true, "b\r\na\r\nc"},
        {"次 shows the sorted text", Forward, "", true, false, "a\r\nb\r\nc"},
        {"前 again", Back, "", false, true, "b\r\na\r\nc"},
        {"次 again", Forward, "", true, false, "a\r\nb\r\nc"},
        {"typing after a command leaves 前 enabled", Typing, "d", true, false, "a\r\nb\r\ncd"},
        {"a second command", SortDown, "", true, false, "cd\r\nb\r\na"},
        {"前 goes back only before the second command", Back, "", false, true, "a\r\nb\r\ncd"},
        {"typing after 前 disables 次 and leaves 前 disabled", Typing, "x", false, false,
         "a\r\nb\r\ncdx"},
    };
    // The final break leaves an empty last line, so the first typed "c" becomes a line of its own.
    Probe().Text1()->SetText(QStringLiteral("b\r\na\r\n"));
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        switch (s.action) {
            case Typing:
                Type(QString::fromUtf8(s.typed));
                break;
            case SortUp:
                Click(SortAscendingButton);
                break;
            case SortDown:
                Click(SortDescendingButton);
                break;
            case Back:
                Click(PreviousButton);
                break;
            case Forward:
                Click(NextButton);
                break;
        }
        EXPECT_EQ(Enabled(PreviousButton), s.previousEnabled);
        EXPECT_EQ(Enabled(NextButton), s.nextEnabled);
        // The picture must agree with the state: an enabled button shows its PicButton_off image,
        // a disabled one its PicButton_en image.
        EXPECT_TRUE(Shows(Button(PreviousButton), s.previousEnabled
                                                      ? Probe().PicButton_off()[PreviousButton]
                                                      : Probe().PicButton_en()[PreviousButton]));
        EXPECT_TRUE(Shows(Button(NextButton), s.nextEnabled ? Probe().PicButton_off()[NextButton]
                                                            : Probe().PicButton_en()[NextButton]));
        EXPECT_EQ(Probe().Text1()->Text(), QString::fromUtf8(s.text));
    }
}

// The "!" is typed after the sort, at the end of "a, b". Going back must save "a, b!" before it
// shows the old text, or the edit would be lost on the way forward.
TEST_F(HistoryTest, AnEditAfterACommandComesBackWith次) {
    Probe().Text1()->SetText(QStringLiteral("b\r\na"));
    Click(SortAscendingButton);
    Type(QStringLiteral("!"));
    EXPECT_TRUE(Enabled(PreviousButton));
    Click(PreviousButton);
    EXPECT_EQ(Probe().Text1()->Text(), QStringLiteral("b\r\na"));
    Click(NextButton);
    EXPECT_EQ(Probe().Text1()->Text(), QStringLiteral("a\r\nb!"));
}

TEST_F(HistoryTest, ASnapshotHoldsTheTextAsTheUserLeftIt) {
    Probe().Text1()->SetText(QStringLiteral("b\r\na"));  // no final break
    Click(SortAscendingButton);
    // Neither the snapshot nor the sorted result gains a final break that the user did not type.
    EXPECT_EQ(Probe().HistoryText()[0], QStringLiteral("b\r\na"));
    EXPECT_EQ(Probe().Text1()->Text(), QStringLiteral("a\r\nb"));
}

}  // namespace
}  // namespace tavisk

namespace tavisk {
namespace {

// Commands one after the other, each on the last one's result as Text1 holds it (lines of the
// text before it, read where they lie), give what the commands give one after the other on
// whole strings; 前 and 次 then bring back exactly the text before and after the last one.
TEST_F(HistoryTest, CommandsOnResultsGiveTheCommandsOnTheJoinedTexts) {
    const QString document = QStringLiteral(
        "k-b\tx\r\nk-a\u6F22\r\n\r\nk-ab\r\nza\r\nk-\u3042a\r\nq\r\r\n\nk-c\r\nk-aa");
    struct Step {
        ToolbarButton button;
        LineCommand command;
    };
    const Step steps[] = {
        {SortAscendingButton, LineCommand::SortAscending},
        {ExtractButton, LineCommand::ExtractMatches},
        {SortDescendingButton, LineCommand::SortDescending},
        {DeleteButton, LineCommand::DeleteMatches},
        {SortAscendingButton, LineCommand::SortAscending},
    };
    Probe().Text1()->SetText(document);
    // The same column, 3, is passed to RunLineCommand below, so both sides work on the same part
    // of each line.
    Probe().Label2()->SetCaption(QStringLiteral("3"));
    TypeSearch(QStringLiteral("a"));
    ASSERT_TRUE(IsKnownMatchMode(Probe().SelectedMatchMode()));
    std::u16string expected = document.toStdU16String();
    std::u16string before;
    for (const Step& s : steps) {
        Click(s.button);
        // Keeps the input of the current command before it is overwritten. After the loop it is
        // the input of the last command, which is all that one step back can reach.
        before = expected;
        expected = RunLineCommand(expected, 3, s.command, u"a", Probe().SelectedMatchMode());
    }
    EXPECT_EQ(Probe().Text1()->Text(), QString::fromStdU16String(expected));
    Click(PreviousButton);
    EXPECT_EQ(Probe().Text1()->Text(), QString::fromStdU16String(before));
    Click(NextButton);
    EXPECT_EQ(Probe().Text1()->Text(), QString::fromStdU16String(expected));
}

}  // namespace
}  // namespace tavisk
