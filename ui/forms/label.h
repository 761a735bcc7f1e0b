#pragma once
// A label: one caption of plain text, top-left aligned, that keeps the mouse to itself.
#include <QLabel>

namespace tavisk::forms {

class Label : public QLabel {
    Q_OBJECT
public:
    explicit Label(const QString& caption, QWidget* parent = nullptr);

    QString Caption() const { return text(); }
    void SetCaption(const QString& caption);
    // From now on the label widens to show its whole caption, never narrower than it is now,
    // from the same left edge; it stays under the controls after it in the form.
    void GrowToCaption();

protected:
    // A press on a label belongs to the label, not to the free surface of its form.
    void mousePressEvent(QMouseEvent* event) override;

private:
    void FitCaption();

    int leastWidth_ = -1;  // -1: the label keeps its width
};

}  // namespace tavisk::forms
