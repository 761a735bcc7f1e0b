// SPDX-License-Identifier: MIT
#pragma once
// A picture box: shows a picture, keeps whatever is drawn on it (nothing is drawn again on
// repaint), and reports the mouse with the pointer's place in twips. With the keyboard focus
// it has a dotted focus rectangle around it, one pixel outside it, which the form it stands on
// draws (`DrawFocusFrame`).
#include <QColor>
#include <QPixmap>
#include <QWidget>
#include <functional>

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

    // What assistive technology is told the box is: a picture (the default), a push button,
    // whose Press action is a click of the left button in its middle, or a slider whose value
    // the box is given.
    enum class Kind { Picture, Button, Slider };
    struct SliderValue {
        std::function<int()> value;
        std::function<void(int)> setValue;  // a value within minimum..maximum
        int minimum = 0;
        int maximum = 0;
    };
    Kind AccessibleKind() const { return kind_; }
    void SetAccessibleKind(Kind kind) { kind_ = kind; }
    const SliderValue& Slider() const { return slider_; }
    void SetSlider(SliderValue slider);  // makes the box a slider
    void SliderValueChanged();           // tells assistive technology the value it has now
    void ClickInTheMiddle();             // the left button pressed and released there

    // The focus rectangle, in the parent's coordinates, and its drawing there.
    QRect FocusFrame() const;
    void DrawFocusFrame(QPainter& painter) const;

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
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    QSize DrawingAreaSize() const;
    void FitCanvas();
    void FitToPicture();
    void Report(void (PictureBox::*signal)(int, int, float, float), QMouseEvent* event, int button);

    QPixmap canvas_;
    QColor backColor_;
    Kind kind_ = Kind::Picture;
    SliderValue slider_;
    int border_ = 0;
    bool autoSize_ = false;
};

}  // namespace tavisk::forms
