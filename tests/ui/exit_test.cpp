// SPDX-License-Identifier: MIT
// The ways out of the program, and the closing of the other forms on the way.
#include "tests/ui/exit_fixture.h"
#include "ui/mod_rgn_proc_forms.h"
#include "ui/mod_rgn_user_function_forms.h"

namespace tavisk {
namespace {

// Each way out is taken on the real window, and the fixture's record then tells in which form's
// handler the program ended, how often, and which position was stored. Whether a menu form was
// loaded beforehand decides whose handler that is when the close box is used. The second half
// needs no window: UnloadFormsTest opens three NotingForms that write to one shared list, calls an
// unload function, and compares the list and the forms still open with what should be left.
void ChooseEnd(QWidget& window, QPoint freeSurface) {
    ASSERT_TRUE(
        PressOpeningPopup(window.windowHandle(), freeSurface, Qt::RightButton, [](QMenu& popup) {
            auto& menu = *qobject_cast<frmMenu*>(forms::FindOpenForm(QStringLiteral("frmMenu")));
            Pick(popup, menu.mend);
        }));
}

TEST_F(ExitTest, EndChosenFromTheMenuEndsInTheMainWindowsHandler) {
    LoadRecordingMenu();
    ChooseEnd(*window, FreeSurface);
    EXPECT_GE(ended, 1);
    EXPECT_EQ(endedIn, QStringLiteral("FrmMain"));
    EXPECT_TRUE(forms::OpenForms().isEmpty());
    EXPECT_EQ(StoredPosition(), QStringLiteral("1500,900"));
}

TEST_F(ExitTest, EndWorksWithoutTheVersionDialogEverOpened) {
    ChooseEnd(*window, FreeSurface);  // the first use of the menu makes the menu form
    EXPECT_GE(ended, 1);
    EXPECT_EQ(endedIn, QStringLiteral("FrmMain"));
    EXPECT_TRUE(forms::OpenForms().isEmpty());
    EXPECT_EQ(StoredPosition(), QStringLiteral("1500,900"));
}

TEST_F(ExitTest, CloseBoxBeforeTheMenuWasUsedEndsInTheMainWindowsHandler) {
    window->close();
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(endedIn, QStringLiteral("FrmMain"));
    EXPECT_TRUE(forms::OpenForms().isEmpty());
    EXPECT_EQ(StoredPosition(), QStringLiteral("1500,900"));
}

// The close box as in the test above; the loaded menu form is the only difference, and it moves
// the end from FrmMain's handler to frmMenu's.
TEST_F(ExitTest, CloseBoxAfterTheMenuWasUsedEndsInTheMenuFormsHandler) {
    LoadRecordingMenu();
    window->close();
    EXPECT_GE(ended, 1);
    EXPECT_EQ(endedIn, QStringLiteral("frmMenu"));
    EXPECT_TRUE(forms::OpenForms().isEmpty());
    EXPECT_EQ(StoredPosition(), QStringLiteral("1500,900"));
}

// A form that notes when its close-request handler runs, and may close another form from it.
class NotingForm : public forms::Form {
public:
    // The list belongs to the fixture and is held by reference, so it must outlive the form.
    // Sharing one list among the forms is what makes the order between them visible.
    NotingForm(const QString& name, QStringList& closed) : Form(name), closed_(closed) {}
    // A QPointer turns null once its form is deleted, so the check in QueryUnload also covers a
    // form that has already gone.
    QPointer<forms::Form> alsoClose;

protected:
    void QueryUnload() override {
        // Noted before the other form is unloaded, so a handler that closes another form stands
        // ahead of it in the list.
        closed_.append(Name());
        if (alsoClose) alsoClose->Unload();
    }

private:
    QStringList& closed_;
};

class UnloadFormsTest : public testing::Test {
protected:
    void SetUp() override { OpenForms(); }
    void TearDown() override { CloseForms(); }

    // Both lists are emptied because a test may open the forms more than once, and the old
    // pointers in opened would point at deleted forms.
    void OpenForms() {
        closed.clear();
        opened.clear();
        for (const char* name : {"FormA", "FormB", "FormC"})
            opened.append(new NotingForm(QString::fromLatin1(name), closed));
    }
    static void CloseForms() {
        for (forms::Form* form : forms::OpenForms()) delete form;
        // Runs the deletions still queued by deleteLater, for all objects, since no event loop
        // runs here to do it between rounds.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QStringList closed;
    QList<NotingForm*> opened;
};

TEST_F(UnloadFormsTest, ClosesTheOthersInOpeningOrder) {
    mod_RGN_UserFunction::UnloadOtherForms(QStringLiteral("FormB"));
    EXPECT_EQ(closed, (QStringList{QStringLiteral("FormA"), QStringLiteral("FormC")}));
    EXPECT_EQ(forms::OpenForms(), QList<forms::Form*>{opened[1]});
}

TEST_F(UnloadFormsTest, ANameThatMatchesNoFormClosesAll) {
    // Case and a trailing space count in the comparison: neither "formb" nor "FormB " spares
    // FormB.
    for (const char* name : {"formb", "FormB ", ""}) {
        SCOPED_TRACE(name);
        // Clears away the forms from SetUp or the last round first, or there would be two forms of
        // each name.
        CloseForms();
        OpenForms();
        mod_RGN_Proc::UnloadFormsExcept(QString::fromLatin1(name));
        EXPECT_EQ(closed, (QStringList{QStringLiteral("FormA"), QStringLiteral("FormB"),
                                       QStringLiteral("FormC")}));
        EXPECT_TRUE(forms::OpenForms().isEmpty());
    }
}

TEST_F(UnloadFormsTest, AFormClosedByAnotherHandlerIsNotAskedAgain) {
    // FormA's handler unloads FormC while the walk over the forms still has FormC ahead. A second
    // request would put "FormC" into the list twice.
    opened[0]->alsoClose = opened[2];
    mod_RGN_Proc::UnloadFormsExcept(QStringLiteral("FormB"));
    EXPECT_EQ(closed, (QStringList{QStringLiteral("FormA"), QStringLiteral("FormC")}));
}

}  // namespace
}  // namespace tavisk
