// SPDX-License-Identifier: MIT
// The column ruler, the marker and its guide line.
//
// The ruler strip and Text1 share their geometry: both have a 2-pixel sunken border and the
// text has no document margin, so the strip's drawing origin and the text's first cell both
// lie 2 pixels right of their common left edge. Tick i, drawn at p * i - a, therefore stands
// on the left edge of byte column i + 1's cell, and the guide, 2 pixels right of the marker's
// left edge, falls on that same edge.
#include <cmath>

#include "ui/frm_main.h"

namespace tavisk {

namespace {

constexpr QColor Black(0, 0, 0);

// The nearest 32-bit integer, an exact half going to the even one.
std::int32_t Nearest(double v) { return static_cast<std::int32_t>(std::nearbyint(v)); }

// One byte column: the 6-pixel cell of a half-width character of the text's font.
std::int32_t ColumnPitch() { return forms::PixelsToTwipsX(6); }

// A tick's start height in pixels: long at every tenth column, medium halfway, short between.
int TickStartHeight(std::int32_t i) {
    if (i % 10 == 0) return 0;
    if (i % 5 == 0) return 1;
    return 2;
}

}  // namespace

void FrmMain::InitMarker() {
    MarkerLeft = Nearest(forms::TwipsLeft(*Picture2));
    MarkerTop = Nearest(forms::TwipsTop(*Picture2) + PixelsToTwipsY(2));
    Label2->SetCaption(QString::number(MarkerLeft / ColumnPitch() + 1));
    forms::MoveTwips(*Picture2, MarkerLeft, MarkerTop);
}

void FrmMain::DrawRuler() {
    const std::int32_t p = ColumnPitch();
    const std::int32_t a = PixelsToTwipsX(HScrollPos);
    const float w = forms::TwipsWidth(*Text1);
    const std::int32_t n = Nearest(w + a) / p + 1;

    Picture1->FillRect(0, 0, w, PixelsToTwipsY(3), Picture1->BackColor());
    Picture1->Line(0, PixelsToTwipsY(4), w, PixelsToTwipsY(4), Black);
    // Ticks of columns scrolled out to the left would fall outside the strip: the count starts
    // at the first one that may still reach it (a tick a whole pitch or more left of the edge
    // cannot), so a redraw far to the right of a long line costs what one at its start does.
    for (std::int32_t i = a / p; i <= n; ++i) {
        const std::int32_t x = p * i - a;
        if (x < 0 && forms::TwipsToPixelsX(x) < 0) continue;
        Picture1->Line(x, PixelsToTwipsY(TickStartHeight(i)), x, PixelsToTwipsY(5), Black);
    }

    if (MarkerDragging) return;  // the drag places the marker itself
    // Label2 holds only what this file wrote into it: plain decimal digits.
    MarkerLeft = Nearest((Label2->Caption().toDouble() - 1) * p - a);
    forms::MoveTwips(*Picture2, MarkerLeft, MarkerTop);
    forms::MoveTwips(*Picture3, MarkerLeft + PixelsToTwipsX(2), forms::TwipsTop(*Text1));
}

void FrmMain::Picture2MouseDown(int, int, float x, float) {
    MarkerGrabX = Nearest(x);
    MarkerDragging = true;
}

void FrmMain::Picture2MouseMove(int, int, float x, float) {
    if (!MarkerDragging) return;
    const float textLeft = forms::TwipsLeft(*Text1);
    const float textWidth = forms::TwipsWidth(*Text1);
    const float markerWidth = forms::TwipsWidth(*Picture2);

    // x is measured from the marker's current left edge, so the grabbed point stays under the
    // pointer.
    MarkerLeft = Nearest(static_cast<double>(x) + MarkerLeft - MarkerGrabX);
    if (textLeft + PixelsToTwipsX(2) > MarkerLeft)
        MarkerLeft = Nearest(textLeft + PixelsToTwipsX(2));
    // The right limit comes second and wins when the two cross on a narrow text box.
    if (textLeft + textWidth - PixelsToTwipsX(4) < markerWidth + MarkerLeft)
        MarkerLeft = Nearest(textWidth + textLeft - markerWidth - PixelsToTwipsX(4));

    forms::MoveTwips(*Picture2, MarkerLeft, MarkerTop);
    forms::MoveTwips(*Picture3, MarkerLeft + PixelsToTwipsX(2), forms::TwipsTop(*Text1));
    Label2->SetCaption(
        QString::number((PixelsToTwipsX(HScrollPos) + MarkerLeft) / ColumnPitch() + 1));
    Picture2->SliderValueChanged();
}

void FrmMain::Picture2MouseUp(int, int, float, float) {
    // The snap ignores the scroll position and puts the guide at the marker's left itself; the
    // next DrawRuler, at the latest on the next tick, puts both back over the column that
    // Label2 shows, the guide under the marker's tip.
    MarkerLeft = (MarkerLeft / ColumnPitch()) * ColumnPitch() + PixelsToTwipsX(2);
    forms::MoveTwips(*Picture2, MarkerLeft, MarkerTop);
    forms::MoveTwips(*Picture3, MarkerLeft, forms::TwipsTop(*Text1));
    MarkerDragging = false;
}

}  // namespace tavisk
