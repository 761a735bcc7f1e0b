// SPDX-License-Identifier: MIT
// The column ruler, the marker and its guide, at 96 DPI (a column pitch of 90 twips), driven
// by mouse events on the marker and by the window's ticks.
#include <QScrollBar>

#include "testing/text_box_parts.h"
#include "tests/ui/frm_main_fixture.h"
#include "ui/forms/system_colors.h"

namespace tavisk {
namespace {

constexpr int PitchPixels = 6;  // one byte column: 90 twips

class RulerTest : public FrmMainTest {
protected:
    // Lays the window out so that Text1, and the strip with it, are that many twips wide.
    void SetTextWidth(int twips) {
        window->ResizeClientTwips(twips, 3165);
        ASSERT_TRUE(QTest::qWaitFor([&] { return forms::TwipsWidth(*Probe().Text1()) == twips; }));
    }

    // A line long enough to scroll, scrolled that many pixels, and the tick that follows.
    void ScrollText(int pixels, const QString& lineStart = QString()) {
        Probe().Text1()->SetText(lineStart + QString(400, QLatin1Char('x')));
        HorizontalScrollBar(*Probe().Text1())->setValue(pixels);
        ASSERT_EQ(HorizontalScrollBar(*Probe().Text1())->value(), pixels);
        Probe().Timer1Timer();
    }

    // The left edge of the caret placed before character k, in the window, the text scrolled
    // that many pixels.
    int CaretLeft(int k, int scroll) {
        Probe().Text1()->SetSelStart(k);
        HorizontalScrollBar(*Probe().Text1())->setValue(scroll);
        QWidget* box = Probe().Text1()->Widget();
        const QRect caret = box->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        return box->mapTo(window.get(), caret.topLeft()).x();
    }

    // The pointer at x pixels inside the marker, measured from its current left edge.
    void Press(int x) { QTest::mousePress(Probe().Picture2(), Qt::LeftButton, {}, QPoint(x, 3)); }
    void Release() { QTest::mouseRelease(Probe().Picture2(), Qt::LeftButton, {}, QPoint(3, 3)); }
    // QTest moves by whole pixels only; a pointer on a scaled screen reports fractions of one,
    // and the marker's figures between two columns need them.
    void MoveTo(double x) {
        const QPointF local(x, 3);
        QMouseEvent move(QEvent::MouseMove, local, Probe().Picture2()->mapToGlobal(local),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Probe().Picture2(), &move);
    }
    // Chooses a column by a drag, the text not scrolled.
    void ChooseColumn(int column) {
        Press(0);
        MoveTo((column - 1) * PitchPixels - Probe().Picture2()->x());
        Release();
        Probe().Timer1Timer();
        ASSERT_EQ(Probe().Label2()->Caption(), QString::number(column));
    }

    int MarkerTwips() const { return static_cast<int>(forms::TwipsLeft(*Probe().Picture2())); }
    int GuideTwips() const { return static_cast<int>(forms::TwipsLeft(*Probe().Picture3())); }
    QString Column() const { return Probe().Label2()->Caption(); }

    bool Black(const QImage& strip, int x, int y) const {
        return strip.pixelColor(x, y) == QColor(Qt::black);
    }
};

TEST_F(RulerTest, LoadPutsTheMarkerAtItsDesignPlaceLoweredTwoPixels) {
    forms::MoveTwips(*Probe().Picture2(), 30, 720);  // back to the design place
    Probe().InitMarker();
    EXPECT_EQ(Probe().MarkerLeft(), 30);
    EXPECT_EQ(Probe().MarkerTop(), 750);
    EXPECT_EQ(Column(), QStringLiteral("1"));
    EXPECT_EQ(Probe().Picture2()->pos(), QPoint(2, 50));

    Probe().DrawRuler();
    EXPECT_EQ(MarkerTwips(), 0) << "over column 1";
    EXPECT_EQ(GuideTwips(), 30) << "under the wedge's tip";
    EXPECT_EQ(forms::TwipsTop(*Probe().Picture3()), forms::TwipsTop(*Probe().Text1()));
}

TEST_F(RulerTest, MarkerImageIsARedWedgeOnGrey) {
    constexpr const char* rows[] = {"RRRRRR", "gRRRRg", "gRRRRg", "ggRRgg", "ggRRgg", "gggggg"};
    const QImage image = Probe().Picture2()->Picture().toImage();
    ASSERT_EQ(image.size(), QSize(6, 6));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(image.pixelColor(x, y).rgb(),
                      rows[y][x] == 'R' ? QColor(0xFF, 0, 0).rgb() : forms::ButtonFaceColor().rgb())
                << "pixel " << x << "," << y;
    EXPECT_EQ(Probe().Picture2()->size(), QSize(6, 6));
    EXPECT_EQ(Probe().Picture3()->width(), 1) << "the guide is one pixel wide";
}

TEST_F(RulerTest, DrawsOneTickPerColumnFromColumnOneWhateverTheScroll) {
    struct Case {
        const char* name;
        int scroll;    // pixels
        int lastTick;  // N
    };
    const Case cases[] = {
        {"unscrolled: ticks 0 to 71, the last at 6390 twips", 0, 71},
        {"scrolled 30 pixels: ticks 0 to 76 from -450 twips", 30, 76},
        {"scrolled 3 pixels: the unscrolled ticks are erased", 3, 71},
    };
    SetTextWidth(6300);
    const int visible = Probe().Picture1()->width() - 4;  // inside the 2-pixel border
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A canvas wider than the strip keeps the ticks drawn past its right end too.
        QPixmap wide(500, 5);
        wide.fill(Probe().Picture1()->BackColor());
        Probe().Picture1()->SetPicture(wide);
        ScrollText(0);  // ticks of another scroll position, to be erased
        ScrollText(c.scroll);
        EXPECT_EQ(Probe().HScrollPos(), c.scroll);

        const QImage strip = Probe().Picture1()->Picture().toImage();
        for (int x = 0; x < visible; ++x) {
            const int offset = x + c.scroll;  // 6 i at tick i
            const int i = offset / PitchPixels;
            const int start = offset % PitchPixels ? 4 : i % 10 == 0 ? 0 : i % 5 == 0 ? 1 : 2;
            for (int y = 0; y < 4; ++y)
                ASSERT_EQ(Black(strip, x, y), y >= start) << "x " << x << ", y " << y;
            ASSERT_TRUE(Black(strip, x, 4)) << "baseline at 4 pixels, x " << x;
        }
        const int last = c.lastTick * PitchPixels - c.scroll;
        EXPECT_GE(last, visible) << "the ticks run to the strip's end";
        EXPECT_TRUE(Black(strip, last, 3)) << "tick " << c.lastTick << " is drawn";
        EXPECT_FALSE(Black(strip, last + PitchPixels, 3)) << "no tick after it";
    }
}

TEST_F(RulerTest, DragStopsAtTheLimitsAndSnapsOnRelease) {
    struct Case {
        const char* name;
        int textWidth;       // twips
        double to;           // pointer x in pixels from the marker's left when pressed
        int left;            // MarkerLeft after the move
        const char* column;  // Label2 after the move
        int snapped;         // marker and guide after the release
        int redrawnMarker, redrawnGuide;
    };
    // Each drag grabs the marker 3 pixels (45 twips) inside its left edge, at column 1.
    const Case cases[] = {
        {"far left stops 2 pixels inside the text box", 6300, -1000, 30, "1", 30, 0, 30},
        {"far right stops 4 pixels short of the text box's end", 6300, 2000, 6150, "69", 6150, 6120,
         6150},
        {"between two columns shows the one under the marker's left", 6300, 145.0 / 15, 100, "2",
         120, 90, 120},
        {"on a narrow text box the right limit wins", 120, 3, -30, "1", 30, 0, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChooseColumn(1);
        SetTextWidth(c.textWidth);
        Probe().Timer1Timer();
        ASSERT_EQ(Probe().MarkerLeft(), 0);

        Press(3);
        MoveTo(c.to);
        EXPECT_EQ(Probe().MarkerLeft(), c.left);
        EXPECT_EQ(Column(), QString::fromLatin1(c.column));

        Release();
        EXPECT_FALSE(Probe().MarkerDragging());
        EXPECT_EQ(Probe().MarkerLeft(), c.snapped);
        EXPECT_EQ(MarkerTwips(), c.snapped);
        EXPECT_EQ(GuideTwips(), c.snapped) << "the snapped guide stands at the marker's left";
        EXPECT_EQ(Column(), QString::fromLatin1(c.column)) << "only a move writes the column";

        Probe().Timer1Timer();
        EXPECT_EQ(MarkerTwips(), c.redrawnMarker);
        EXPECT_EQ(GuideTwips(), c.redrawnGuide);
        EXPECT_EQ(Probe().Picture2()->y(), 50) << "the marker only moves sideways";
    }
}

TEST_F(RulerTest, MarkerFollowsTheScrolledTextWithoutLimit) {
    struct Case {
        const char* name;
        int column;
        int scroll;  // pixels
        int marker, guide;
    };
    const Case cases[] = {
        {"column 3 scrolled 12 pixels stands at the strip's left", 3, 12, 0, 30},
        {"column 2 scrolled 30 pixels goes off the strip", 2, 30, -360, -330},
    };
    SetTextWidth(6300);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScrollText(0);
        ChooseColumn(c.column);
        ScrollText(c.scroll);
        EXPECT_EQ(Probe().MarkerLeft(), c.marker);
        EXPECT_EQ(MarkerTwips(), c.marker);
        EXPECT_EQ(GuideTwips(), c.guide);
    }
}

TEST_F(RulerTest, ReleaseSnapsWithoutRegardToTheScrollAndKeepsTheColumn) {
    SetTextWidth(6300);
    ScrollText(0);
    ChooseColumn(3);
    ScrollText(3);  // a = 45 twips: the marker at 180 - 45
    ASSERT_EQ(Probe().MarkerLeft(), 135);
    Press(3);
    Release();
    EXPECT_EQ(Probe().MarkerLeft(), 120) << "135 snapped to 90 + 30";
    EXPECT_EQ(Column(), QStringLiteral("3")) << "a release writes no column";
    Probe().Timer1Timer();
    EXPECT_EQ(MarkerTwips(), 135);
    EXPECT_EQ(GuideTwips(), 165);
}

TEST_F(RulerTest, TicksDuringADragLeaveTheMarkerWhereThePointerPutIt) {
    SetTextWidth(6300);
    Press(3);
    MoveTo(15);  // 180 twips: column 3
    ASSERT_EQ(Probe().MarkerLeft(), 180);
    ScrollText(12);
    EXPECT_EQ(MarkerTwips(), 180);
    EXPECT_EQ(GuideTwips(), 210);
    EXPECT_EQ(Column(), QStringLiteral("3"));
    Release();
}

TEST_F(RulerTest, ALineWiderThan32767PixelsScrolledToItsEndKeepsTicksAndMarker) {
    SetTextWidth(6300);
    Probe().Text1()->SetText(QString(7000, QLatin1Char('x')));  // 42000 pixels
    Probe().Text1()->SetFocus();
    QTest::keyClick(Probe().Text1()->Widget(), Qt::Key_End);
    Probe().Timer1Timer();
    const int scroll = Probe().Text1()->HScrollPos();
    ASSERT_GT(scroll, 32767);
    EXPECT_EQ(Probe().HScrollPos(), scroll);

    const QImage strip = Probe().Picture1()->Picture().toImage();
    const int visible = Probe().Picture1()->width() - 4;
    for (int x = 0; x < visible; ++x)
        ASSERT_EQ(Black(strip, x, 3), (x + scroll) % PitchPixels == 0) << "x " << x;

    Probe().Label2()->SetCaption(QStringLiteral("6990"));
    Probe().Timer1Timer();
    const int marker = Probe().Picture2()->x();
    ASSERT_GE(marker, 0) << "the marker stands over the strip";
    ASSERT_LT(marker, visible);
    Press(3);
    MoveTo(3 + PitchPixels);
    Release();
    EXPECT_EQ(Column(), QStringLiteral("6991"));
    Probe().Timer1Timer();
    EXPECT_EQ(Probe().Picture2()->x(), marker + PitchPixels);
}

TEST_F(RulerTest, TheSecondPressOfADoubleClickStartsNoDrag) {
    SetTextWidth(6300);
    Probe().Timer1Timer();
    QWindow* handle = window->windowHandle();
    const QPoint grab = Probe().Picture2()->mapTo(window.get(), QPoint(3, 3));
    const QPoint threeColumnsOn = grab + QPoint(3 * PitchPixels, 0);
    QTest::mouseClick(handle, Qt::LeftButton, {}, grab);
    // QTest spaces its clicks apart; this press comes soon enough to make a double click.
    QTest::lastMouseTimestamp -= QTest::mouseDoubleClickInterval;
    QTest::mousePress(handle, Qt::LeftButton, {}, grab);
    QTest::mouseMove(handle, threeColumnsOn);
    EXPECT_FALSE(Probe().MarkerDragging());
    EXPECT_EQ(Column(), QStringLiteral("1"));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, threeColumnsOn);

    QTest::mousePress(handle, Qt::LeftButton, {}, grab);
    QTest::mouseMove(handle, threeColumnsOn);
    EXPECT_EQ(Column(), QStringLiteral("4")) << "a press of its own drags";
    QTest::mouseRelease(handle, Qt::LeftButton, {}, threeColumnsOn);
}

TEST_F(RulerTest, TicksAndGuideStandOnTheTextsCellEdges) {
    // Byte columns of the line: a 1, あ 2-3, ｱ 4, 漢 5-6, 字 7-8, a 9, b 10, c 11.
    const QString line = QStringLiteral("aあｱ漢字abc");
    constexpr int byteOffsets[] = {0, 1, 3, 4, 6, 8, 9, 10, 11};
    for (int scroll : {0, 21}) {
        SCOPED_TRACE(scroll);
        ScrollText(0, line);
        ChooseColumn(5);  // 漢
        ScrollText(scroll, line);

        const QImage strip = Probe().Picture1()->Picture().toImage();
        const int stripOrigin = Probe().Picture1()->mapTo(window.get(), QPoint(2, 0)).x();
        for (int k = 0; k < static_cast<int>(std::size(byteOffsets)); ++k) {
            const int cellLeft = CaretLeft(k, scroll);
            const int tick = byteOffsets[k] * PitchPixels - scroll;
            EXPECT_EQ(cellLeft, stripOrigin + tick) << "character " << k;
            if (tick >= 0) {
                EXPECT_TRUE(Black(strip, tick, 3)) << "tick under character " << k;
            }
        }
        EXPECT_EQ(Probe().Picture3()->x(), CaretLeft(3, scroll)) << "the guide on 漢's left edge";
    }
}

}  // namespace
}  // namespace tavisk
