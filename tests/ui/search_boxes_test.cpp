// The search box's history of ten searches and the match-mode box.
#include <QAbstractItemView>
#include <QLineEdit>

#include "tests/ui/frm_main_fixture.h"

namespace tavisk {
namespace {

using SearchBoxesTest = FrmMainTest;

constexpr int Extract = 7;
constexpr int Delete = 8;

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
    for (int i = 0; i < 10; ++i) ten << QStringLiteral("s%1").arg(i);
    QStringList newOnTen = QStringList{QStringLiteral("new")} + ten.mid(0, 9);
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
        window->Combo1->Clear();
        for (const QString& entry : c.before) window->Combo1->AddItem(entry);
        TypeSearch(c.search);
        Click(Extract);
        EXPECT_EQ(History(*window->Combo1), c.after);
        EXPECT_EQ(window->Combo1->Text(), c.search) << "the text field keeps the search";
    }
}

TEST_F(SearchBoxesTest, SortsLeaveTheHistoryAlone) {
    TypeSearch(QStringLiteral("t"));
    Click(5);
    Click(6);
    EXPECT_EQ(window->Combo1->ListCount(), 0);
}

TEST_F(SearchBoxesTest, APickIsRememberedAndServesWhenTheBoxIsEmpty) {
    window->Text1->SetText(QStringLiteral("ab1\r\nxy2\r\nab3"));
    TypeSearch(QStringLiteral("xy"));
    Click(Delete);  // history: [xy]
    window->Combo1->lineEdit()->clear();
    TypeSearch(QStringLiteral("ab"));
    Click(Delete);  // history: [ab, xy]; the text is empty now
    EXPECT_EQ(window->Text1->Text(), QString());
    EXPECT_EQ(window->LastPickedSearch, QString()) << "adding entries picks nothing";

    window->Text1->SetText(QStringLiteral("ab1\r\nxy2\r\nab3"));
    window->Combo1->setCurrentIndex(0);
    QTest::keyClick(window->Combo1->lineEdit(), Qt::Key_Down);  // picks the second entry, "xy"
    EXPECT_EQ(window->LastPickedSearch, QStringLiteral("xy"));

    window->Combo1->lineEdit()->clear();
    Click(Extract);
    EXPECT_EQ(window->Text1->Text(), QStringLiteral("xy2")) << "searched for the pick";
    EXPECT_EQ(window->Combo1->List(0), QString());

    window->Text1->SetText(QStringLiteral("ab1\r\nxy2\r\nab3"));
    TypeSearch(QStringLiteral("ab"));
    Click(Extract);
    EXPECT_EQ(window->Text1->Text(), QStringLiteral("ab1\r\nab3")) << "the typed text wins";
    EXPECT_EQ(window->LastPickedSearch, QStringLiteral("xy"));
}

TEST_F(SearchBoxesTest, APickWithThePointerIsRemembered) {
    for (const char* search : {"older", "newer"}) {
        window->Combo1->lineEdit()->clear();
        TypeSearch(QString::fromUtf8(search));
        Click(Extract);
    }
    window->Combo1->showPopup();
    QAbstractItemView* list = window->Combo1->view();
    const QPoint second = list->visualRect(list->model()->index(1, 0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second);
    EXPECT_EQ(window->LastPickedSearch, QStringLiteral("older"));
    EXPECT_EQ(window->Combo1->Text(), QStringLiteral("older"));
}

TEST_F(SearchBoxesTest, TheModeBoxOffersFourModesAndTypingLeavesNoneSelected) {
    forms::ComboBox& modes = *window->Combo2;
    EXPECT_EQ(History(modes),
              (QStringList{QStringLiteral("含む"), QStringLiteral("前方一致"),
                           QStringLiteral("後方一致"), QStringLiteral("完全一致")}));
    EXPECT_EQ(modes.ListIndex(), 0);
    EXPECT_EQ(modes.Text(), QStringLiteral("含む"));
    QTest::keyClick(modes.lineEdit(), Qt::Key_Down);
    EXPECT_EQ(window->MatchMode(), 1);
    TypeText(modes.lineEdit(), QStringLiteral("致"));
    EXPECT_EQ(window->MatchMode(), -1);
    QTest::keyClick(modes.lineEdit(), Qt::Key_Down);
    EXPECT_EQ(window->MatchMode(), 2) << "a pick selects an entry again";
}

}  // namespace
}  // namespace tavisk
