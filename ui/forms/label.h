// SPDX-License-Identifier: MIT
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
    // The edge a label that grows to its caption keeps.
    enum class Anchor { LeftEdge, RightEdge };
    // From now on the label widens to show its whole caption, never narrower than it is now,
    // keeping the given edge where it is now; it stays under the controls after it in the form.
    void GrowToCaption(Anchor anchor = Anchor::LeftEdge);

protected:
    // A press on a label belongs to the label, not to the free surface of its form.
    void mousePressEvent(QMouseEvent* event) override;

private:
    void FitCaption();

    int leastWidth_ = -1;  // -1: the label keeps its width
    Anchor anchor_ = Anchor::LeftEdge;
    int rightEdge_ = 0;  // x + width when the growth began; kept for Anchor::RightEdge
};

}  // namespace tavisk::forms
