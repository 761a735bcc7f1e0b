// SPDX-License-Identifier: MIT
// The search box's history of ten searches and the match-mode box.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

#include "testing/text_box_parts.h"
#include "tests/ui/frm_main_fixture.h"

namespace tavisk {
namespace {

// The window active, so that the keyboard focus moves between its controls as for a user.
class SearchBoxesTest : public FrmMainTest {
protected:
    // The base SetUp runs first because the lines after it use `window`. A failed assertion in
    // SetUp makes GoogleTest skip the test body, so no test types into a window that is not
    // active.
    void SetUp() override {
        FrmMainTest::SetUp();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // Clicks into the box and types `text` over what its field holds.
    static void Retype(forms::ComboBox& combo, const QString& text) {
        QTest::mouseClick(Field(combo), Qt::LeftButton);
        // The keys below go to whichever widget has the focus, so a click that did not reach the
        // field must stop here. The assertion leaves only this helper; the calling test goes on,
        // with the failure recorded.
        ASSERT_TRUE(Field(combo)->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        // Typing an empty text would send no key and leave the old text standing, merely selected.
        // Backspace removes that selection instead.
        if (text.isEmpty())
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        else
            TypeText(QApplication::focusWidget(), text);
    }
};

// Reads the list from index 0 down, so the newest search comes first in the result.
QStringList History(const forms::ComboBox& combo) {
    QStringList entries;
    for (int i = 0; i < combo.ListCount(); ++i) entries << combo.List(i);
    return entries;
}

TEST_F(SearchBoxesTest, EachFilterPutsItsSearchOnTopOfTheHistory) {
    struct Case {
        const char* name;
        QStringList before;
        QString search;
        QStringList after;
    };
    QStringList ten;
    // Gives s0 to s9 with s0 as the newest entry. That makes ten entries, the full length of the
    // history.
    for (int i = 0; i < 10; ++i) ten << QStringLiteral("s%1").arg(i);
    // The new text takes the top, s0 to s8 move down one place, and s9 falls out: 1 + 9 = 10
    // entries.
    QStringList newOnTen = QStringList{QStringLiteral("new")} + ten.mid(0, 9);
    // s6 leaves its old place and goes on top, followed by s0 to s5 and s7 to s9: 1 + 6 + 3 = 10,
    // so nothing has to be dropped.
    QStringList movedToTop = QStringList{QStringLiteral("s6")} + ten.mid(0, 6) + ten.mid(7);
    const Case cases[] = {
        {"the first search", {}, QStringLiteral("t"), {QStringLiteral("t")}},
        {"the same search again",
         {QStringLiteral("t")},
         QStringLiteral("t"),
         {QStringLiteral("t")}},
        {"an older entry moves up",
         {QStringLiteral("u"), QStringLiteral("t")},
         QStringLiteral("t"),
         {QStringLiteral("t"), QStringLiteral("u")}},
        {"a new text on ten entries drops the oldest", ten, QStringLiteral("new"), newOnTen},
        {"a known text on ten entries drops nothing", ten, QStringLiteral("s6"), movedToTop},
        {"letter case makes a different entry",
         {QStringLiteral("ab")},
         QStringLiteral("AB"),
         {QStringLiteral("AB"), QStringLiteral("ab")}},
        {"full width makes a different entry",
         {QStringLiteral("a")},
         QStringLiteral("ａ"),
         {QStringLiteral("ａ"), QStringLiteral("a")}},
        {"an empty search is an entry too",
         {QStringLiteral("x"), QString(), QStringLiteral("y")},
         QString(),
         {QString(), QStringLiteral("x"), QStringLiteral("y")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one window, so the entries of the case before have to go first. `before`
        // is then added in order, its first element ending up on top.
        Probe().Combo1()->Clear();
        for (const QString& entry : c.before) Probe().Combo1()->AddItem(entry);
        TypeSearch(c.search);
        Click(ExtractButton);
        EXPECT_EQ(History(*Probe().Combo1()), c.after);
        EXPECT_EQ(Probe().Combo1()->Text(), c.search) << "the text field keeps the search";
    }
}

TEST_F(SearchBoxesTest, SortsLeaveTheHistoryAlone) {
    TypeSearch(QStringLiteral("t"));
    Click(SortAscendingButton);
    Click(SortDescendingButton);
    // The search text stands in the box during both sorts, so an entry would show up here if a
    // sort recorded it as a filter does.
    EXPECT_EQ(Probe().Combo1()->ListCount(), 0);
}

TEST_F(SearchBoxesTest, APickIsRememberedAndServesWhenTheBoxIsEmpty) {
    Probe().Text1()->SetText(QStringLiteral("ab1\r\nxy2\r\nab3"));
    TypeSearch(QStringLiteral("xy"));
    Click(DeleteButton);  // history: [xy]
    Field(*Probe().Combo1())->clear();
    TypeSearch(QStringLiteral("ab"));
    Click(DeleteButton);  // history: [ab, xy]; the text is empty now
    EXPECT_EQ(Probe().Text1()->Text(), QString());
    EXPECT_EQ(Probe().LastPickedSearch(), QString()) << "adding entries picks nothing";

    Probe().Text1()->SetText(QStringLiteral("ab1\r\nxy2\r\nab3"));
    // Selects "ab" at index 0 first, so that the Down key has a known place to start from and
    // lands on index 1.
    Probe().Combo1()->SetListIndex(0);
    QTest::keyClick(Field(*Probe().Combo1()), Qt::Key_Down);  // picks the second entry, "xy"
    EXPECT_EQ(Probe().LastPickedSearch(), QStringLiteral("xy"));

    // With the field empty the filter falls back on the remembered pick, "xy", which keeps only
    // the second line.
    Field(*Probe().Combo1())->clear();
    Click(ExtractButton);
    EXPECT_EQ(Probe().Text1()->Text(), QStringLiteral("xy2")) << "searched for the pick";
    // The history records what the field held, the empty text, and not the pick that was searched
    // for in its place.
    EXPECT_EQ(Probe().Combo1()->List(0), QString());

    Probe().Text1()->SetText(QStringLiteral("ab1\r\nxy2\r\nab3"));
    TypeSearch(QStringLiteral("ab"));
    Click(ExtractButton);
    EXPECT_EQ(Probe().Text1()->Text(), QStringLiteral("ab1\r\nab3")) << "the typed text wins";
    // A typed search is used without replacing the remembered pick, which would still serve the
    // next time the field is empty.
    EXPECT_EQ(Probe().LastPickedSearch(), QStringLiteral("xy"));
}

TEST_F(SearchBoxesTest, APickWithThePointerIsRemembered) {
    // "older" is searched first, so the history ends as [newer, older] and row 1 of the popup is
    // "older".
    for (const char* search : {"older", "newer"}) {
        Field(*Probe().Combo1())->clear();
        TypeSearch(QString::fromUtf8(search));
        Click(ExtractButton);
    }
    auto* box = InnerBox(*Probe().Combo1());
    box->showPopup();
    QAbstractItemView* list = box->view();
    // visualRect gives viewport coordinates, so the click below has to go to the list's viewport
    // and not to the list itself.
    const QPoint second = list->visualRect(list->model()->index(1, 0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second);
    EXPECT_EQ(Probe().LastPickedSearch(), QStringLiteral("older"));
    EXPECT_EQ(Probe().Combo1()->Text(), QStringLiteral("older"));
}

TEST_F(SearchBoxesTest, TheModeBoxOffersFourModesAndTypingLeavesNoneSelected) {
    forms::ComboBox& modes = *Probe().Combo2();
    EXPECT_EQ(History(modes),
              (QStringList{QStringLiteral("含む"), QStringLiteral("前方一致"),
                           QStringLiteral("後方一致"), QStringLiteral("完全一致")}));
    EXPECT_EQ(modes.ListIndex(), 0);
    EXPECT_EQ(modes.Text(), QStringLiteral("含む"));
    QTest::keyClick(Field(modes), Qt::Key_Down);
    EXPECT_EQ(Probe().SelectedMatchMode(), MatchMode::Prefix);
    // The added character makes a text that equals no entry, so the mode changes from Prefix to
    // None.
    TypeText(Field(modes), QStringLiteral("致"));
    EXPECT_EQ(Probe().SelectedMatchMode(), MatchMode::None);
    // The step goes on from the entry selected last, Prefix at index 1, to Suffix at index 2. The
    // typed text does not send it back to the top.
    QTest::keyClick(Field(modes), Qt::Key_Down);
    EXPECT_EQ(Probe().SelectedMatchMode(), MatchMode::Suffix) << "a pick selects an entry again";
}

TEST_F(SearchBoxesTest, OnlyAPickFromTheListIsRemembered) {
    // Each filter command moves the focus out of the search box, whose text then equals an
    // entry of the history: that is no pick.
    Probe().Text1()->SetText(QStringLiteral("banana\r\napple\r\ncherry\r\nmango"));
    Retype(*Probe().Combo1(), QStringLiteral("an"));
    Click(ExtractButton);
    Click(PreviousButton);
    Retype(*Probe().Combo1(), QStringLiteral("b"));
    Click(ExtractButton);
    Click(PreviousButton);
    EXPECT_EQ(Probe().LastPickedSearch(), QString());
    // The history now has "b" on top, the same as the text in the field, and still no entry counts
    // as selected.
    EXPECT_EQ(Probe().Combo1()->ListIndex(), -1);
    EXPECT_EQ(Probe().Combo1()->Text(), QStringLiteral("b"));

    // With no pick to fall back on, the empty search stays empty. Had "b" been taken for a pick,
    // Delete would remove only the lines that hold it.
    Retype(*Probe().Combo1(), QString());
    Click(DeleteButton);
    EXPECT_EQ(Probe().Text1()->Text(), QString())
        << "an empty search in mode 0 matches every line with a key";
}

TEST_F(SearchBoxesTest, AModeTypedInFullIsNoPick) {
    Probe().Text1()->SetText(QStringLiteral("abc\r\nxyz"));
    Retype(*Probe().Combo1(), QStringLiteral("ab"));
    Retype(*Probe().Combo2(), QStringLiteral("前方一致"));
    // Leaving the box ends its editing, the moment at which a Qt combo box may match its text
    // against its entries and select one. The typed text equals the second entry, so this is where
    // a false pick would arise.
    QTest::mouseClick(Viewport(*Probe().Text1()), Qt::LeftButton);
    ASSERT_TRUE(Probe().Text1()->Widget()->hasFocus());
    EXPECT_EQ(Probe().SelectedMatchMode(), MatchMode::None);
    Click(ExtractButton);
    EXPECT_EQ(Probe().SelectedMatchMode(), MatchMode::None);
    // Prefix mode with "ab" would have kept "abc" alone, so both lines still being there shows
    // that the typed mode was not used.
    EXPECT_EQ(Probe().Text1()->Text(), QStringLiteral("abc\r\nxyz")) << "mode -1 keeps every line";
}

}  // namespace
}  // namespace tavisk
