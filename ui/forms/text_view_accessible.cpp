// SPDX-License-Identifier: MIT
#include "ui/forms/text_view_accessible.h"

#include <QAccessibleWidget>

#include "ui/forms/text_view.h"
#include "ui/forms/text_words.h"

namespace tavisk::forms {

namespace {

// Lets assistive tools read and steer a TextView through Qt's text interface. Answers are worked
// out from the view's model and editor at each call, with nothing cached, and changes of caret or
// selection go through the editor's Select. Offsets are positions in the document's text, narrowed
// to the int that Qt's interface uses. The factory below creates these objects for Qt, and
// TextView's constructor has it installed.
class TextViewAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit TextViewAccessible(TextView* view)
        : QAccessibleWidget(view, QAccessible::EditableText), view_(view) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        // The caller gets a void pointer and takes it for the text interface, so the cast must
        // pick that base; a plain `this` would point to a different part of the object.
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // The viewport and the scroll bars' holders are no part a user reaches: the text is read
    // through the text interface, and the box scrolls to what is read.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = true;
        s.multiLine = true;
        s.selectableText = true;
        return s;
    }

    QString text(QAccessible::Text t) const override {
        // The whole document can be very large; its value is the caret's line.
        if (t == QAccessible::Value) return LineText(Editor().Caret());
        return QAccessibleWidget::text(t);
    }

    void selection(int index, int* start, int* end) const override {
        *start = *end = 0;
        // The editor has a single selection, so any index but 0 gets the empty range set above.
        if (index != 0 || Editor().Caret() == Editor().Anchor()) return;
        *start = static_cast<int>(Editor().SelectionStart());
        *end = static_cast<int>(Editor().SelectionEnd());
    }
    int selectionCount() const override { return Editor().Caret() == Editor().Anchor() ? 0 : 1; }
    void addSelection(int start, int end) override { view_->Editor().Select(start, end); }
    void removeSelection(int) override {
        view_->Editor().Select(Editor().Caret(), Editor().Caret());
    }
    void setSelection(int, int start, int end) override { view_->Editor().Select(start, end); }
    int cursorPosition() const override { return static_cast<int>(Editor().Caret()); }
    // A selection with both ends at one place is just a caret.
    void setCursorPosition(int position) override { view_->Editor().Select(position, position); }
    QString text(int start, int end) const override { return Model().Mid(start, end); }
    int characterCount() const override { return static_cast<int>(Model().Length()); }

    QRect characterRect(int offset) const override {
        const TextModel& model = Model();
        const qsizetype line = model.LineOf(offset);
        QRect caret = view_->CaretRectangle();
        const std::int64_t shift =
            (model.ColumnOf(offset) - model.ColumnOf(Editor().Caret())) * CellPixels;
        const int rows = static_cast<int>(line - model.LineOf(Editor().Caret()));
        caret.translate(ViewPixels(shift), rows * caret.height());
        caret.setWidth(CellPixels);
        return QRect(view_->mapToGlobal(caret.topLeft()), caret.size());
    }
    int offsetAtPoint(const QPoint&) const override { return cursorPosition(); }
    void scrollToSubstring(int start, int) override { view_->Editor().Select(start, start); }
    QString attributes(int offset, int* start, int* end) const override {
        *start = *end = offset;
        return QString();
    }

    // The span starts as the whole line with its line break, and boundary types not named below
    // keep it. The end is exclusive, which the two functions after this one rely on to step to a
    // neighbour.
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                         int* end) const override {
        const TextModel& model = Model();
        const qsizetype line = model.LineOf(offset);
        qsizetype from = model.LineStart(line);
        qsizetype to = line + 1 < model.LineCount() ? model.LineStart(line + 1) : model.Length();
        if (type == QAccessible::CharBoundary) {
            from = offset;
            // At the end of the text this leaves an empty span instead of reaching past it.
            to = std::min<qsizetype>(offset + 1, model.Length());
        } else if (type == QAccessible::WordBoundary) {
            const WordSpan word = WordAround(model, offset);
            from = word.start;
            to = word.end;
        } else if (type == QAccessible::NoBoundary) {
            from = 0;
            to = model.Length();
        }
        *start = static_cast<int>(from);
        *end = static_cast<int>(to);
        return model.Mid(from, to);
    }
    // Finds the span around the offset, then asks for the one holding the unit just before it. In
    // "ab\ncd" by lines, offset 4 lies in 3 to 5, so offset 2 is asked and gives 0 to 3. A span
    // starting at 0 has nothing before it.
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                             int* end) const override {
        int s = 0;
        int e = 0;
        textAtOffset(offset, type, &s, &e);
        if (s == 0) {
            *start = *end = 0;
            return QString();
        }
        return textAtOffset(s - 1, type, start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                            int* end) const override {
        int s = 0;
        int e = 0;
        textAtOffset(offset, type, &s, &e);
        if (e >= characterCount()) {
            *start = *end = characterCount();
            return QString();
        }
        // The exclusive end is the first unit of the next span: in "ab\ncd" by lines, offset 1
        // ends at 3, and asking at 3 gives "cd".
        return textAtOffset(e, type, start, end);
    }

private:
    const TextModel& Model() const { return view_->Model(); }
    const TextEditor& Editor() const { return view_->Editor(); }
    // Stops at the line's end, so the line break is left out, unlike in textAtOffset.
    QString LineText(qsizetype position) const {
        const qsizetype line = Model().LineOf(position);
        return Model().Mid(Model().LineStart(line), Model().LineEnd(line));
    }

    TextView* view_;
};

// Qt passes the class name with its namespaces, so renaming either without changing this string
// would silently turn the interface off. A null result lets Qt go on looking elsewhere.
QAccessibleInterface* TextViewAccessibleFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("tavisk::forms::TextView") && object->isWidgetType())
        return new TextViewAccessible(static_cast<TextView*>(object));
    return nullptr;
}

}  // namespace

void InstallTextViewAccessibility() {
    // Each TextView calls this, but a static local is initialised once, so the factory is
    // registered a single time.
    static const bool installed = [] {
        QAccessible::installFactory(TextViewAccessibleFactory);
        return true;
    }();
    (void)installed;
}

}  // namespace tavisk::forms
