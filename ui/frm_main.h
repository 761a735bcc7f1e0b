// SPDX-License-Identifier: MIT
#pragma once
// FrmMain, the working window: the document in Text1, the toolbar, the search and mode boxes,
// the column ruler with its marker and guide, and the caret indicator.
//
// Its methods are defined in one file per concern: frm_main.cpp (controls, load, layout,
// tick, shutdown), frm_main_toolbar.cpp, frm_main_history.cpp, frm_main_search.cpp,
// frm_main_lines.cpp, frm_main_ruler.cpp, frm_main_caret.cpp, frm_main_document.cpp,
// frm_main_form.cpp, frm_main_settings.cpp and frm_main_menu.cpp; the desktop's ways in are in
// frm_main_open_file.cpp (a file named on the command line or dropped), frm_main_keys.cpp
// (keyboard shortcuts) and frm_main_accessible.cpp (names for assistive tools).
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "core/document_form.h"
#include "core/key_filter.h"
#include "core/line_table.h"
#include "core/text_line_command.h"
#include "ui/button_images.h"
#include "ui/forms/combo_box.h"
#include "ui/forms/form.h"
#include "ui/forms/label.h"
#include "ui/forms/picture_box.h"
#include "ui/forms/text_box.h"
#include "ui/forms/twips.h"
#include "ui/toolbar_button.h"

class QTimer;

namespace tavisk {

class FrmMain : public forms::Form {
    Q_OBJECT
public:
    FrmMain();

    // A file given on the command line (frm_main_open_file.cpp): as the open command, with no
    // history to keep.
    void OpenFileArgument(const QString& path);

protected:
    void QueryUnload() override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    friend class FrmMainProbe;  // the tests' and benchmarks' one way in

    // Controls.
    std::array<forms::PictureBox*, ButtonCount> PicButton{};
    std::array<forms::PictureBox*, ButtonCount> PicButton_off{};  // the normal images
    std::array<forms::PictureBox*, ButtonCount> PicButton_on{};   // the pressed images
    std::array<forms::PictureBox*, ButtonCount> PicButton_en{};   // disabled: Save, Previous, Next
    forms::Label* Label3 = nullptr;                               // the caret's column and line
    forms::Label* Label1 = nullptr;
    forms::Label* Label2 = nullptr;         // the chosen byte column
    forms::ComboBox* Combo1 = nullptr;      // the search text and its history
    forms::ComboBox* Combo2 = nullptr;      // the match mode
    forms::PictureBox* Picture2 = nullptr;  // the column marker
    forms::PictureBox* Picture1 = nullptr;  // the ruler strip
    forms::TextBox* Text1 = nullptr;        // the document
    forms::PictureBox* Picture3 = nullptr;  // the guide line over the text
    QTimer* Timer1 = nullptr;

    // The window's state, all empty, zero or false at creation.
    LineTable Table;                           // Lines, Keys, LastLineIndex, BreakAdded
    std::shared_ptr<const QString> TableText;  // the text Table's lines point into
    // A sort's result, or a filter's on a sort's result, instead of Table: the order of Text1's
    // own lines.
    std::optional<SortedLineOrder> OrderOfLines;
    // A filter's result on lines where they lie, instead of Table: lines of TableText.
    std::optional<JoinedLines> FilteredLines;
    std::array<bool, ButtonCount + 1> ButtonPressed{};  // slot 9 is never used
    std::array<float, ButtonCount + 1> ButtonArmed{};
    // Before the last command; what "前" replaced. Snapshots of Text1's text, which share its
    // units and pieces rather than copy them.
    std::array<forms::TextSnapshot, 2> HistoryText;
    bool MarkerDragging = false;
    std::int32_t MarkerLeft = 0;  // twips
    std::int32_t MarkerGrabX = 0;
    std::int32_t MarkerTop = 0;
    std::int32_t CaretColumn = 0;
    std::int32_t CaretLine = 0;
    // The caret line's head that CaretHeadCells counts, under CaretHeadRule. The text box hands
    // out the same shared string until the text or the caret changes, so a tick counts a long
    // line's head only when it has changed.
    QString CaretHead;
    std::int64_t CaretHeadCells = 0;
    CellRule CaretHeadRule = CellRule::CodePage932;
    std::int32_t HScrollPos = 0;  // pixels
    QString LastPickedSearch;
    QString CurrentFileName;
    // The document's encoding and line break: those of the file last opened, and code page
    // 932 with CR LF for a new document. A text pasted into an empty document tells its break.
    DocumentForm CurrentDocumentForm;
    bool DocumentEmpty = true;  // Text1 holds no text: the next text put in tells the break
    bool WritingText1 = false;  // the program, not the user, is changing Text1

    static std::int32_t PixelsToTwipsX(double n) { return forms::PixelsToTwipsX(n); }
    static std::int32_t PixelsToTwipsY(double n) { return forms::PixelsToTwipsY(n); }

    // Window (frm_main.cpp).
    void FormLoad();
    void FormResize();
    void Timer1Timer();

    // Toolbar (frm_main_toolbar.cpp).
    void InitToolbar();
    void PicButtonMouseDown(ToolbarButton index, int button, int shift, float x, float y);
    void PicButtonMouseMove(ToolbarButton index, int button, int shift, float x, float y);
    void PicButtonMouseUp(ToolbarButton index, int button, int shift, float x, float y);
    void RunCommand(ToolbarButton index);
    void SetButtonEnabled(ToolbarButton index, bool enabled);  // the flag together with the picture

    // One-step history (frm_main_history.cpp).
    void TakeSnapshot();
    void ShowPrevious();
    void ShowNext();
    void Text1Change();

    // Search and mode boxes (frm_main_search.cpp).
    void InitSearchBoxes();
    void Combo1Click();
    void AddSearchHistory();
    QString SearchText() const;
    MatchMode SelectedMatchMode() const;

    // Line commands over the engine (frm_main_lines.cpp): the engine's command on Text1's
    // text into Table, and the table joined back into Text1.
    void RunLineCommand(LineCommand command);
    void JoinLineTable();

    // Column ruler and marker (frm_main_ruler.cpp).
    void InitMarker();
    void DrawRuler();
    void Picture2MouseDown(int button, int shift, float x, float y);
    void Picture2MouseMove(int button, int shift, float x, float y);
    void Picture2MouseUp(int button, int shift, float x, float y);

    // Caret indicator (frm_main_caret.cpp).
    void UpdateCaretPosition();

    // Document files (frm_main_document.cpp).
    void OpenDocument();
    void SaveDocumentAs();
    void OverwriteDocument();
    void DocumentWrittenIn(const DocumentForm& form);

    // The document's form (frm_main_form.cpp).
    void SetDocumentForm(const DocumentForm& form);
    // The program's writes, which keep the form: a text, or the lines of one (TakeLinesOfJoin).
    void WriteText1(const QString& text);
    void WriteText1(const QString& base, JoinedLines&& lines);
    void WriteText1(const forms::TextSnapshot& snapshot);
    void WriteText1(SortedLineOrder&& order);  // Text1's own lines in that order
    void WriteText1With(const std::function<void()>& write);
    void TakeLineBreakOfFirstText();

    // Window position in the settings file (frm_main_settings.cpp).
    void RestoreWindowPosition();
    void StoreWindowPosition();
    QRect TitleAreaAt(float left, float top) const;  // in pixels

    // Popup menu (frm_main_menu.cpp).
    void FormMouseDown(int button, int shift, float x, float y);

    // A file dropped on the window (frm_main_open_file.cpp).
    void OpenDroppedFile(const QString& path);  // exactly as the open command

    // The keyboard (frm_main_keys.cpp).
    void PressButtonFromKeyboard(ToolbarButton index);  // a press and release of the enabled button
    void MoveMarkerToColumn(std::int32_t column);
    static std::int32_t LastMarkerColumn();  // the largest column the keys move the marker to
    void MoveMarkerBy(std::int32_t columns);
    void MoveMarkerToCaret();
    void ShowPopupMenuFromKeyboard();
    // The controls that keep the Menu key and Shift+F10 for their own edit menus.
    QList<const QWidget*> EditingControls() const {
        return {Text1->Widget(), Combo1->Widget(), Combo2->Widget()};
    }

    void CreateControls();
    void ConnectEvents();
    void RunCommandSteps(ToolbarButton index);
    void EndCommandWhenMemoryRunsOut(const std::function<void()>& command);
    void ReadDocumentFile(const QString& path);  // the open command once its path is chosen
    void EnableOverwriteWhenNamed();             // the end of the open command
    void AcceptFileDrops();                      // frm_main_open_file.cpp
    void CreateShortcuts();                      // frm_main_keys.cpp
    void NameControls();                         // frm_main_accessible.cpp
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace tavisk
