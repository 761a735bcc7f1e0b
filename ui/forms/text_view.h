// SPDX-License-Identifier: MIT
#pragma once
// The text view under the text box: the editor's lines (text_editor.h) on a fixed grid of
// cells, with its caret and selection; the view takes the keyboard (through the one table of
// text_keys.h), the mouse, the clipboard, input methods and the drops, and tells the editor
// what to do.
//
// Only the lines in sight are painted, each character at x = 6 × (cells before it in its
// line) − the horizontal scroll, so that the grid stands under the ruler whatever the font's
// own advances. Characters that are no text of their own are shown as one-cell marks
// (text_marks.h); the model holds the text as it is. Positions count UTF-16 units of the
// document text; a caret never stands inside a line break or a surrogate pair.
//
// Its methods are defined in one file per concern: text_view.cpp (text, caret, scrolling),
// text_view_keys.cpp, text_view_mouse.cpp, text_view_paint.cpp and
// text_view_input_method.cpp.
#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QRawFont>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "ui/forms/text_editor.h"
#include "ui/forms/text_keys.h"
#include "ui/forms/text_model.h"

class QMimeData;

namespace tavisk::forms {

inline constexpr int CellPixels = 6;

// A place in the view's pixels as an int: a place on a line wider than an int's range stands
// far past the edge instead of wrapping round into sight.
inline int ViewPixels(std::int64_t x) {
    constexpr std::int64_t Far = std::numeric_limits<int>::max() / 2;
    return static_cast<int>(std::clamp(x, -Far, Far));
}

class TextView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TextView(QWidget* parent = nullptr);

    // The text, the caret, the selection and the edits; the view shows what it holds.
    TextEditor& Editor() { return editor_; }
    const TextEditor& Editor() const { return editor_; }
    const TextModel& Model() const { return editor_.Model(); }

    // The caret's rectangle in the view's own coordinates.
    QRect CaretRectangle() const;
    void EnsureCaretVisible();  // scrolls as little as brings the caret into view

    void Copy() const;
    void Cut();
    void Paste();
    void SelectAll();
    void DeleteSelection();
    void Undo();
    void Redo();

signals:
    void Changed();  // every change of the text, by the user or by SetText

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

private:
    // What the editor tells (text_view.cpp).
    void TextReset();  // a new text: scrolled to its start
    void TextEdited(qsizetype from, const QString& removed, const QString& inserted);
    void LayoutChanged();
    void CaretMoved();
    void InsertFromMimeData(const QMimeData* data, qsizetype at);

    // Caret and scrolling (text_view.cpp).
    void RestartBlink();
    void UpdateScrollBars();
    int FirstLine() const;
    int VisibleLines() const;                         // whole lines in the viewport, at least 1
    qsizetype PositionAt(const QPoint& point) const;  // viewport coordinates
    // The start of the character whose cells hold the point, or its line's end.
    qsizetype CharacterAt(const QPoint& point) const;
    std::int64_t ContentX(const QPoint& point) const;  // from viewport to line coordinates
    int XOf(qsizetype position) const;                 // viewport coordinates
    int LineTop(qsizetype line) const;

    // Keyboard (text_view_keys.cpp).
    void Run(const KeyCommand& command, const QString& text);

    // Mouse (text_view_mouse.cpp).
    void AutoScroll();

    // Painting (text_view_paint.cpp).
    struct Cell;  // a character to draw in its cells
    void PaintLine(QPainter& painter, qsizetype line, int top, int left, int right);
    void PaintPreedit(QPainter& painter);
    void DrawCells(QPainter& painter, const std::vector<Cell>& cells, std::int64_t left, int top);

    TextEditor editor_;

    bool caretShown_ = true;
    QBasicTimer blink_;
    QBasicTimer autoScroll_;
    bool dragging_ = false;
    QPoint dragPoint_;
    QString preedit_;
    int preeditCursor_ = 0;

    QRawFont rawFont_;
    int lineHeight_ = 12;
    int ascent_ = 10;
};

}  // namespace tavisk::forms
