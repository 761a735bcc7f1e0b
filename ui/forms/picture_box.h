// SPDX-License-Identifier: MIT
#pragma once
// A picture box: shows a picture, keeps whatever is drawn on it (nothing is drawn again on
// repaint), and reports the mouse with the pointer's place in twips.
#include <QColor>
#include <QPixmap>
#include <QWidget>

#include "ui/forms/mouse_codes.h"

namespace tavisk::forms {

class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);

    // The 2-pixel sunken 3D border; the drawing area lies inside it.
    void SetSunkenBorder(bool sunken);
    int BorderWidth() const;  // pixels on each side

    // With auto size on, the box takes its picture's size (plus its border).
    void SetAutoSize(bool autoSize);

    // What the box shows: its picture with what has been drawn on it since.
    const QPixmap& Picture() const { return canvas_; }
    void SetPicture(const QPixmap& picture);

    QColor BackColor() const { return backColor_; }
    void SetBackColor(const QColor& color);

    // Drawing in twips, in the coordinates of the drawing area (origin at its top-left).
    void Line(double x1, double y1, double x2, double y2, const QColor& color);
    void FillRect(double x1, double y1, double x2, double y2, const QColor& color);

signals:
    // button: the button that changed (press, release) or the buttons held (move), as codes.
    void MouseDown(int button, int shift, float x, float y);
    void MouseMove(int button, int shift, float x, float y);
    void MouseUp(int button, int shift, float x, float y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QSize DrawingAreaSize() const;
    void FitCanvas();
    void FitToPicture();
    void Report(void (PictureBox::*signal)(int, int, float, float), QMouseEvent* event, int button);

    QPixmap canvas_;
    QColor backColor_;
    int border_ = 0;
    bool autoSize_ = false;
};

}  // namespace tavisk::forms
