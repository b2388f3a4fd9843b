// The crop frame's geometry: restoring margins, moving and resizing by the mouse, the clamps at
// the picture's border, the masks and the margin texts, all measured on the drawn rectangle.
#include <QTest>

#include "editing/effects/CropFrame.h"

// Exercises TCropFrame on plain numbers, with no window involved. Restore turns margins in percent
// into a frame in pixels, Press, Move and Release act out a drag, and the result is read back as
// the frame, the masks around it, the band shown during the drag and the margin texts. Mouse
// positions are relative to the frame, while the frame and the band are given in panel
// coordinates. The metatype declarations let Qt Test carry these structs through its data tables.
Q_DECLARE_METATYPE(TCropRect)
Q_DECLARE_METATYPE(TCropMasks)

namespace {

constexpr int kWidth = 345, kHeight = 260;
const TCropRect kPanel{0, 0, kWidth, kHeight};
const TCropRect kWide{0, 33, 345, 194};  // a 16:9 picture letterboxed in the panel

// The frame at (34, 52) 276 x 156, drawn 2 pixels inside, on a picture filling the panel.
TCropFrame RestoredFrame() {
    TCropFrame frame(kWidth, kHeight);
    frame.Restore(MarginsOnPicture({36, 54, 272, 152}, kPanel));
    return frame;
}

QStringList Texts(const TMarginTexts& shown) {
    return {QString::fromStdString(shown.Top), QString::fromStdString(shown.Left),
            QString::fromStdString(shown.Right), QString::fromStdString(shown.Bottom)};
}

// A drag in frame coordinates: press, one move with the left button held, release.
struct TDrag {
    // Serves twice: as the button passed to Press and as the "left button held" flag passed to
    // Move.
    bool Left = true;
    // Both points count from the frame's corner at the time of the press. With the frame at (34,
    // 52), the point (2, 2) is (36, 54) on the panel.
    QPoint Press, To;
};

}  // namespace
Q_DECLARE_METATYPE(TDrag)

class CropFrameTest : public QObject {
    Q_OBJECT
  private slots:
    void restoresTheFrameFromMargins_data() {
        QTest::addColumn<TCropRect>("picture");
        QTest::addColumn<double>("left");
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("right");
        QTest::addColumn<double>("bottom");
        QTest::addColumn<TCropRect>("frame");
        QTest::addColumn<TCropMasks>("masks");
        QTest::newRow("10/20/10/20") << kPanel << 10.0 << 20.0 << 10.0 << 20.0
                                     << TCropRect{33, 50, 279, 160} << TCropMasks{52, 35, 35, 52};
        QTest::newRow("none") << kPanel << 0.0 << 0.0 << 0.0 << 0.0
                              << TCropRect{-2, -2, kWidth + 4, kHeight + 4}
                              << TCropMasks{0, 0, 0, 0};
        QTest::newRow("left half")
            << kPanel << 50.0 << 0.0 << 0.0 << 0.0 << TCropRect{171, -2, 176, kHeight + 4}
            << TCropMasks{0, 173, 0, 0};
        // On the letterboxed picture the bars are not margins: 10 % of 194 rows is 19.
        QTest::newRow("16:9, none") << kWide << 0.0 << 0.0 << 0.0 << 0.0
                                    << TCropRect{-2, 31, 349, 198} << TCropMasks{0, 0, 0, 0};
        QTest::newRow("16:9, 10 %") << kWide << 10.0 << 10.0 << 10.0 << 10.0
                                    << TCropRect{33, 50, 279, 160} << TCropMasks{52, 35, 35, 52};
    }
    void restoresTheFrameFromMargins() {
        QFETCH(TCropRect, picture);
        QFETCH(double, left);
        QFETCH(double, top);
        QFETCH(double, right);
        QFETCH(double, bottom);
        TCropFrame frame(kWidth, kHeight);
        frame.SetPicture(picture);
        frame.Restore({left, top, right, bottom});
        QTEST(frame.Frame(), "frame");
        QTEST(frame.Masks(), "masks");
        QCOMPARE(frame.Margins().Top, top);  // exact, not the text's four characters
    }

    void dragsMoveAndResizeTheFrame_data() {
        QTest::addColumn<TDrag>("drag");
        QTest::addColumn<TCropRect>("frame");
        QTest::addColumn<QStringList>("texts");  // top, left, right, bottom
        // From RestoredFrame(): (34, 52) 276 x 156, handles 2 pixels inside.
        QTest::newRow("bottom-right corner inwards")
            << TDrag{true, {274, 154}, {200, 100}} << TCropRect{34, 52, 202, 102}
            << QStringList{"20.7", "10.4", "32.1", "41.5"};
        QTest::newRow("top-middle down past the bottom flips")
            << TDrag{true, {138, 2}, {138, 200}} << TCropRect{34, 204, 276, 50}
            << QStringList{"79.2", "10.4", "10.7", "3.07"};
        QTest::newRow("top-left beyond the panel stops at its border")
            << TDrag{true, {2, 2}, {-100, -100}} << TCropRect{-2, -2, 312, 210}
            << QStringList{"0", "0", "10.7", "20.7"};
        QTest::newRow("right-middle only moves the right edge")
            << TDrag{true, {274, 78}, {300, 10}} << TCropRect{34, 52, 302, 156}
            << QStringList{"20.7", "10.4", "3.18", "20.7"};
        QTest::newRow("moved to the far right")
            << TDrag{true, {100, 100}, {600, 100}} << TCropRect{71, 52, 276, 156}
            << QStringList{"20.7", "21.1", "0", "20.7"};
        QTest::newRow("moved up and left within the panel")
            << TDrag{true, {100, 100}, {80, 70}} << TCropRect{14, 22, 276, 156}
            << QStringList{"9.23", "4.63", "16.5", "32.3"};
        QTest::newRow("right button moves nothing")
            << TDrag{false, {100, 100}, {150, 150}} << TCropRect{34, 52, 276, 156}
            << QStringList{"20.7", "10.4", "10.7", "20.7"};
    }
    void dragsMoveAndResizeTheFrame() {
        QFETCH(TDrag, drag);
        QFETCH(QStringList, texts);
        TCropFrame frame = RestoredFrame();
        frame.Press(drag.Left, drag.Press.x(), drag.Press.y());
        frame.Move(drag.To.x(), drag.To.y(), drag.Left);
        QCOMPARE(frame.BandVisible(), drag.Left);
        frame.Release();
        QVERIFY(!frame.BandVisible());
        QTEST(frame.Frame(), "frame");
        QCOMPARE(Texts(frame.MarginTexts()), texts);
    }

    // On a letterboxed picture drags stop at the picture, not the panel, and the margins are
    // shares of the picture's 194 rows.
    void dragsStayOnThePicture() {
        TCropFrame frame(kWidth, kHeight);
        frame.SetPicture(kWide);
        frame.Press(true, 2, 2);
        frame.Move(-50, -50, true);
        QCOMPARE(frame.Band(), (TCropRect{0, 33, 345, 194}));
        frame.Release();
        QCOMPARE(Texts(frame.MarginTexts()), (QStringList{"0", "0", "0", "0"}));
        QCOMPARE(frame.Masks(), (TCropMasks{0, 0, 0, 0}));

        frame.Press(true, 174, 2);  // the top-middle handle, 97 rows down
        frame.Move(174, 2 + 97, true);
        frame.Release();
        QCOMPARE(frame.Drawn(), (TCropRect{0, 130, 345, 97}));
        QCOMPARE(frame.Margins().Top, 50.0);
        QCOMPARE(frame.Masks(), (TCropMasks{130, 0, 0, 0}));

        frame.Press(true, 100, 20);  // moved far down: the bottom edge stops at the picture's
        frame.Move(100, 400, true);
        frame.Release();
        QCOMPARE(frame.Drawn(), (TCropRect{0, 130, 345, 97}));
        QCOMPARE(frame.Margins().Bottom, 0.0);
    }

    void theBandFollowsTheMouseAndKeepsItsFixedEdge() {
        TCropFrame frame = RestoredFrame();
        frame.Press(true, 2, 2);
        QCOMPARE(frame.Band(), (TCropRect{36, 54, 272, 152}));
        frame.Move(-100, 300, true);  // the top edge dragged below the bottom one
        QCOMPARE(frame.Band(), (TCropRect{0, 206, 308, 54}));
        QCOMPARE(frame.BandCursor(), TResizeKind::DiagonalDown);
        frame.Move(50, 50, true);
        QCOMPARE(frame.Band(), (TCropRect{84, 102, 224, 104}));
    }

    void handlesDecideTheCursor_data() {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<int>("kind");
        // A frame of 345 x 260: inner rectangle 2..343 x 2..258, middles at 172 and 130.
        const int diagonalDown = int(TResizeKind::DiagonalDown);
        const int diagonalUp = int(TResizeKind::DiagonalUp);
        QTest::newRow("top-left") << QPoint(0, 0) << diagonalDown;
        QTest::newRow("bottom-right") << QPoint(344, 259) << diagonalDown;
        QTest::newRow("outside the bottom-right square")
            << QPoint(345, 260) << int(TResizeKind::Move);
        QTest::newRow("top-right") << QPoint(343, 1) << diagonalUp;
        QTest::newRow("bottom-left") << QPoint(3, 257) << diagonalUp;
        QTest::newRow("top-middle") << QPoint(171, 2) << int(TResizeKind::Vertical);
        QTest::newRow("bottom-middle") << QPoint(170, 257) << int(TResizeKind::Vertical);
        QTest::newRow("left-middle") << QPoint(2, 130) << int(TResizeKind::Horizontal);
        QTest::newRow("right-middle") << QPoint(344, 131) << int(TResizeKind::Horizontal);
        QTest::newRow("inside") << QPoint(100, 100) << int(TResizeKind::Move);
    }
    void handlesDecideTheCursor() {
        QFETCH(QPoint, point);
        TCropFrame frame(kWidth, kHeight);
        frame.Restore(MarginsOnPicture({2, 2, kWidth - 4, kHeight - 4}, kPanel));
        QTEST(int(frame.HitTest(point.x(), point.y())), "kind");
    }

    void nothingHappensBeforeTheFirstPress() {
        TCropFrame frame(kWidth, kHeight);
        // (2, 2) lies on a corner handle, yet with no press before it the move changes neither
        // cursor nor band.
        frame.Move(2, 2, true);
        QCOMPARE(frame.Cursor(), TResizeKind::Move);
        QVERIFY(!frame.BandVisible());
        // The right button is enough: after this first press, hovering over a handle changes the
        // cursor.
        frame.Press(false, 2, 2);
        frame.Release();
        frame.Move(2, 2, false);
        QCOMPARE(frame.Cursor(), TResizeKind::DiagonalDown);
    }

    void aResetDrawsTheFrameAroundThePictureAgain() {
        TCropFrame frame(kWidth, kHeight);
        frame.SetPicture(kWide);
        frame.Restore({10, 20, 10, 20});
        frame.Reset();
        QCOMPARE(frame.Drawn(), kWide);
        QCOMPARE(frame.Masks(), (TCropMasks{0, 0, 0, 0}));
        const TMarginTexts texts = frame.MarginTexts();
        QCOMPARE(texts.Top + texts.Left + texts.Right + texts.Bottom, "0000");
    }
};

QTEST_MAIN(CropFrameTest)
#include "CropFrameTest.moc"
