#pragma once
// The multi-line text box: a QPlainTextEdit whose text is the document text exactly.
//
// CR LF is a line break (a block break of the QTextDocument). Every other character that Qt
// would turn into a block break, a lone CR or LF above all, is kept as a visible mark: a
// character of its line, given back unchanged (text_marks.h). Counts are in UTF-16 units of
// the document text, where a CR LF counts 2.
//
// The window uses only the members declared here (and the widget's place, size and focus),
// so that a text view of our own can take QPlainTextEdit's place later.
#include <QPlainTextEdit>
#include <QString>

namespace tavisk::forms {

class TextBox : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TextBox(QWidget* parent = nullptr);

    QString Text() const;
    void SetText(const QString& text);  // caret to the start; raises Change once

    // The start of the selection (the caret when nothing is selected), in document units.
    qint64 SelStart() const;
    void SetSelStart(qint64 start);  // places the caret there, nothing selected

    // The line of the selection start (0-based: the CR LF pairs before it) and that line's
    // text before it. Neither costs time in the document's size; the line's text is kept
    // until the next change, so reading it again costs no more than copying the head.
    int SelStartLine() const;
    QString SelStartLineHead() const;

    int HScrollPos() const;  // the horizontal scroll bar's position, in pixels

signals:
    void Change();  // every change of the text, by the user or by SetText

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    QMimeData* createMimeDataFromSelection() const override;

private:
    void ContentsChange(int position, int charsRemoved, int charsAdded);
    void PaintBand(const QRect& area, int top, int bottom);
    void PaintLongLineBand(const QRect& band, const QPointF& offset);
    void InsertDocumentText(QTextCursor& cursor, const QString& text);
    QString DocumentText(int from, int to) const;  // document positions, to exclusive
    void FormatTypedLookAlikes(const QString& typed, quint64 revisionBefore);
    void KeepGlyphFormatOutOfTyping();

    bool quiet_ = false;              // no Change while set: SetText raises its own once
    quint64 revision_ = 0;            // counts the document's changes
    mutable int keptLineBlock_ = -1;  // the block whose document text is kept, at keptRevision_
    mutable quint64 keptRevision_ = 0;
    mutable QString keptLine_;
};

}  // namespace tavisk::forms
