// SPDX-License-Identifier: MIT
#include "ui/forms/picture_box.h"

#include <QAccessible>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPainter>
#include <algorithm>

#include "ui/forms/picture_box_accessible.h"
#include "ui/forms/sunken_border.h"
#include "ui/forms/system_colors.h"
#include "ui/forms/twips.h"

namespace tavisk::forms {

namespace {

// Keeps all that a box shows in one pixmap, the canvas: SetPicture and the drawing calls change it
// and ask for a repaint, and paintEvent only copies it inside the border. A resize may enlarge the
// canvas but doesn't cut it, so what lay outside a box made smaller shows again when the box
// grows. Mouse events leave as signals in twips, counted from the corner of the drawing area. The
// focus rectangle lies on the parent, so the focus and move handlers repaint the parent there.
QPoint PixelPoint(double x, double y) { return {TwipsToPixelsX(x), TwipsToPixelsY(y)}; }

}  // namespace

// FitCanvas fills with `backColor_`, which is therefore set before it, and leaves a canvas of at
// least 1 x 1 pixel for the painters of Line and FillRect to open on.
PictureBox::PictureBox(QWidget* parent) : QWidget(parent), backColor_(ButtonFaceColor()) {
    InstallPictureBoxAccessibility();
    FitCanvas();
}

void PictureBox::SetSlider(SliderValue slider) {
    kind_ = Kind::Slider;
    slider_ = std::move(slider);
}

// Calls the slider's `value`, so that function must have been given through SetSlider first: an
// empty std::function throws when called.
void PictureBox::SliderValueChanged() {
    if (kind_ != Kind::Slider) return;
    QAccessibleValueChangeEvent changed(this, slider_.value());
    QAccessible::updateAccessibility(&changed);
}

void PictureBox::ClickInTheMiddle() {
    // The halving is in whole pixels, before the change to twips: an area 25 pixels wide is
    // clicked at pixel 12.
    const float x = static_cast<float>(DrawingAreaSize().width() / 2 * TwipsPerPixelX());
    const float y = static_cast<float>(DrawingAreaSize().height() / 2 * TwipsPerPixelY());
    emit MouseDown(LeftButton, 0, x, y);
    emit MouseUp(LeftButton, 0, x, y);
}

void PictureBox::SetSunkenBorder(bool sunken) {
    border_ = sunken ? SunkenBorderWidth : 0;
    FitToPicture();
    // Without auto size the box keeps its size and no resize event comes, yet taking the border
    // off widens the area by 4 pixels, so the canvas is grown here.
    FitCanvas();
    update();
}

int PictureBox::BorderWidth() const { return border_; }

void PictureBox::SetAutoSize(bool autoSize) {
    autoSize_ = autoSize;
    FitToPicture();
}

void PictureBox::SetPicture(const QPixmap& picture) {
    canvas_ = picture;
    // The box takes the picture's size before the canvas is fitted. The other way round, a 10 x 10
    // picture in a 50 x 50 box would first grow to 50 x 50, and an auto-sized box would stay that
    // large.
    FitToPicture();
    FitCanvas();
    update();
}

void PictureBox::SetBackColor(const QColor& color) {
    backColor_ = color;
    // This wipes the picture and everything drawn on it, not just the bare ground.
    canvas_.fill(color);
    update();
}

void PictureBox::Line(double x1, double y1, double x2, double y2, const QColor& color) {
    QPainter painter(&canvas_);
    // Width 0 is Qt's cosmetic pen: one pixel wide under any scaling.
    painter.setPen(QPen(color, 0));
    painter.drawLine(PixelPoint(x1, y1), PixelPoint(x2, y2));
    update();
}

void PictureBox::FillRect(double x1, double y1, double x2, double y2, const QColor& color) {
    QPainter painter(&canvas_);
    painter.fillRect(QRect(PixelPoint(x1, y1), PixelPoint(x2, y2)).normalized(), color);
    update();
}

QSize PictureBox::DrawingAreaSize() const {
    // A box narrower than its two borders has an area of 0, not a negative one: 3 - 2 * 2 = -1
    // becomes 0.
    return QSize(std::max(0, width() - 2 * border_), std::max(0, height() - 2 * border_));
}

void PictureBox::FitToPicture() {
    if (autoSize_ && !canvas_.isNull())
        resize(canvas_.width() + 2 * border_, canvas_.height() + 2 * border_);
}

void PictureBox::FitCanvas() {
    // A larger drawing area keeps what is drawn and shows the back colour in the new part.
    const QSize area = DrawingAreaSize().expandedTo(QSize(1, 1));
    if (!canvas_.isNull() && canvas_.size().expandedTo(area) == canvas_.size()) return;
    // The larger measure wins in each direction: a 100 x 50 canvas and an 80 x 60 area give 100 x
    // 60. A null canvas measures 0 x 0 and so takes the area's size.
    QPixmap grown(canvas_.size().expandedTo(area));
    grown.fill(backColor_);
    if (!canvas_.isNull()) QPainter(&grown).drawPixmap(0, 0, canvas_);
    canvas_ = grown;
}

void PictureBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(border_, border_, canvas_, 0, 0, DrawingAreaSize().width(),
                       DrawingAreaSize().height());
    if (border_ > 0) DrawSunkenBorder(painter, rect());
}

QRect PictureBox::FocusFrame() const { return geometry().adjusted(-1, -1, 1, 1); }

void PictureBox::DrawFocusFrame(QPainter& painter) const {
    // Dots of the text colour on every other pixel, the face grey between them.
    QPen dots(palette().color(QPalette::WindowText), 0, Qt::CustomDashLine);
    dots.setDashPattern({1, 1});
    painter.save();
    painter.setPen(dots);
    // Opaque mode makes Qt paint the gaps of the dashed line too, in the background colour set
    // next.
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.setBackground(palette().color(QPalette::Window));
    // A one-pixel pen draws a rectangle one pixel wider and higher than its size, hence the -1
    // that keeps the line inside FocusFrame.
    painter.drawRect(FocusFrame().adjusted(0, 0, -1, -1));
    painter.restore();
}

void PictureBox::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    if (parentWidget()) parentWidget()->update(FocusFrame());
}

void PictureBox::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    if (parentWidget()) parentWidget()->update(FocusFrame());
}

void PictureBox::moveEvent(QMoveEvent* event) {
    // The frame goes with the box.
    if (hasFocus() && parentWidget()) {
        // The old place is built from the position before the move, since geometry() already gives
        // the new one; without this the dots would stay behind on the parent.
        parentWidget()->update(QRect(event->oldPos(), size()).adjusted(-1, -1, 1, 1));
        parentWidget()->update(FocusFrame());
    }
}

void PictureBox::resizeEvent(QResizeEvent*) { FitCanvas(); }

void PictureBox::Report(void (PictureBox::*signal)(int, int, float, float), QMouseEvent* event,
                        int button) {
    // A pointer on the border gives negative places: pixel 0 under a 2-pixel border is reported as
    // -2 pixels, in twips.
    const QPointF inside = event->position() - QPointF(border_, border_);
    emit(this->*signal)(button, ShiftCodes(event->modifiers()),
                        static_cast<float>(inside.x() * TwipsPerPixelX()),
                        static_cast<float>(inside.y() * TwipsPerPixelY()));
}

void PictureBox::mousePressEvent(QMouseEvent* event) {
    Report(&PictureBox::MouseDown, event, ButtonCodes(event->button()));
}

void PictureBox::mouseMoveEvent(QMouseEvent* event) {
    // A move event has no button of its own (button() is NoButton), so the held ones are read:
    // left and right give 3. A release needs button() instead, as buttons() no longer holds the
    // one let go.
    Report(&PictureBox::MouseMove, event, ButtonCodes(event->buttons()));
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event) {
    Report(&PictureBox::MouseUp, event, ButtonCodes(event->button()));
}

// A double click reports press, release, then only a release: the second press raises no
// MouseDown (Qt would hand it to the press handler again), so it arms no button and starts no
// drag, and its release runs nothing.
void PictureBox::mouseDoubleClickEvent(QMouseEvent*) {}

}  // namespace tavisk::forms
