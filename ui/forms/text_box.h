// SPDX-License-Identifier: MIT
#pragma once
// The multi-line text box: the document text exactly, in a text view of our own
// (text_view.h), behind the narrow interface that the window uses.
//
// CR LF is the line break (or LF alone in an LF document); every other character is a
// character of its line, a lone CR or LF shown as a mark and given back unchanged. Counts are
// in UTF-16 units of the document text, where a CR LF counts 2.
//
// The box is no widget to its users: the one widget it is made of is reachable for its
// place, size, focus and showing only (`Widget`), so that nothing else of Qt's can be called
// on it by mistake.
#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>
#include <string_view>

#include "core/cell_width.h"
#include "core/joined_lines.h"
#include "core/line_break.h"
#include "ui/forms/text_model.h"

class QWidget;

namespace tavisk::forms {

class TextView;

class TextBox : public QObject {
    Q_OBJECT
public:
    explicit TextBox(QWidget* parent = nullptr);
    ~TextBox() override;

    // For the box's place, size, focus and showing.
    QWidget* Widget() const;
    void SetFocus();

    QString Text() const;
    // The text a sort's result is lines of, and their order (TextModel::LinesBefore).
    std::optional<LinesOfTextBefore> LinesBefore(LineBreak lineBreak) const;
    // The lines of the text where they lie (TextModel::LinesWhereTheyLie), or nothing.
    std::optional<LinesInText> LinesWhereTheyLie(LineBreak lineBreak, qint64 firstLine = 0,
                                                 qint64 lineCount = TextModel::AllLines) const;
    bool IsEmpty() const;               // without reading the text
    void SetText(const QString& text);  // caret to the start; raises Change once
    // The same for the text of `lines`, each followed by the document's line break except the
    // last when `lastHasBreak` is false, without a joined copy: the lines are lines of `base`
    // (each ends where a break of it begins, or where it ends), which the box then shares.
    void SetTextFromLines(const QString& base, JoinedLines&& lines);
    // The same for the box's own lines in the order of `lineNumbers`, as a sort leaves them
    // (TextModel::SetLinesInOrder).
    void SetTextFromLinesInOrder(std::vector<std::uint32_t>&& lineNumbers, bool lastHasBreak);
    // The text as it stands, kept aside without a copy, and that text put back as SetText
    // puts a text (raising Change once).
    TextSnapshot Snapshot() const;
    void Restore(const TextSnapshot& snapshot);

    // The start of the selection (the caret when nothing is selected), in document units.
    qint64 SelStart() const;
    void SetSelStart(qint64 start);  // places the caret there, nothing selected

    // The line of the selection start (0-based: the line breaks before it) and that line's
    // text before it. Neither costs time in the document's size; the head is kept until the
    // next change or caret move.
    int SelStartLine() const;
    QString SelStartLineHead() const;

    int HScrollPos() const;  // the horizontal scroll position, in pixels

    // The document's line break (CR LF at first): lines are split at it, Enter puts it in.
    void SetLineBreak(LineBreak lineBreak);
    LineBreak Break() const;
    // How many cells of the grid each character takes (its code page 932 bytes at first).
    void SetCellRule(CellRule rule);

signals:
    void Change();  // every change of the text, by the user or by SetText

private:
    QPointer<TextView> view_;
};

// The twips layer's place and size calls (twips.h), on the box.
float TwipsLeft(const TextBox& box);
float TwipsTop(const TextBox& box);
float TwipsWidth(const TextBox& box);
float TwipsHeight(const TextBox& box);
void MoveTwips(TextBox& box, double left, double top);
void ResizeTwips(TextBox& box, double width, double height);
void SetTwipsGeometry(TextBox& box, double left, double top, double width, double height);

}  // namespace tavisk::forms
