#pragma once
// A label: one caption of plain text, top-left aligned, that keeps the mouse to itself.
#include <QLabel>

namespace tavisk::forms {

class Label : public QLabel {
    Q_OBJECT
public:
    explicit Label(const QString& caption, QWidget* parent = nullptr);

    QString Caption() const { return text(); }
    void SetCaption(const QString& caption) { setText(caption); }

protected:
    // A press on a label belongs to the label, not to the free surface of its form.
    void mousePressEvent(QMouseEvent* event) override;
};

}  // namespace tavisk::forms
