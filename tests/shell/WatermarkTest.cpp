// The text watermark on the pictures a conversion is about to encode.
#include <QTest>

#include "shell/tasks/WatermarkPainter.h"

namespace {

TBitmap BlackPicture(int width, int height, int depth = 24) {
    TBitmap bitmap;
    bitmap.SetSize(width, height, depth);
    bitmap.FillBlack();
    return bitmap;
}

// Pixel as R, G, B of a 24-bit (B, G, R) or 32-bit (B, G, R, A) bitmap.
QColor PixelAt(const TBitmap& bitmap, int x, int y) {
    const uint8_t* p = bitmap.ScanLine(y) + x * (bitmap.PixelDepth / 8);
    return QColor(p[2], p[1], p[0]);
}

// The box of every pixel that is no longer black; empty when none changed.
QRect LitBox(const TBitmap& bitmap, int* lit = nullptr) {
    QRect box;
    int count = 0;
    for (int y = 0; y < bitmap.Height; ++y)
        for (int x = 0; x < bitmap.Width; ++x)
            if (PixelAt(bitmap, x, y) != Qt::black) {
                box |= QRect(x, y, 1, 1);
                ++count;
            }
    if (lit) *lit = count;
    return box;
}

TWatermarkEffect Mark(double left, double top) {
    TWatermarkEffect mark;
    mark.Applied = true;
    mark.Text = "Brevolt 水印";
    mark.LeftPercent = left;
    mark.TopPercent = top;
    return mark;
}

}  // namespace

class WatermarkTest : public QObject {
    Q_OBJECT
  private slots:
    void withoutAFontTheTextIsWhiteBoldAndHasNoBackground() {
        TBitmap picture = BlackPicture(320, 180);
        TWatermarkPainter(Mark(10, 20)).Draw(picture);
        int lit = 0;
        const QRect box = LitBox(picture, &lit);
        QVERIFY(!box.isEmpty());
        QVERIFY(box.left() >= 32 && box.left() < 40);
        QVERIFY(box.top() >= 36 && box.top() < 48);
        // 18 points at 96 dots per inch: glyphs about 24 pixels high.
        QVERIFY2(box.height() >= 14 && box.height() <= 32,
                 qPrintable(QString::number(box.height())));
        // Glyphs, not a filled cell: most of the text's box stays black.
        QVERIFY(lit < box.width() * box.height() / 2);
        bool white = false;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                white |= PixelAt(picture, x, y) == QColor(255, 255, 255);
        QVERIFY(white);
    }

    void theFontOfTheWatermarkGivesColourAndSize() {
        TWatermarkEffect mark = Mark(0, 0);
        mark.FontName = "DejaVu Sans";
        mark.FontSize = 36;
        mark.FontColor = 0x0000FF;  // 0x00BBGGRR: red
        TBitmap picture = BlackPicture(480, 200, 32);
        TWatermarkPainter(mark).Draw(picture);
        const QRect box = LitBox(picture);
        QVERIFY(box.height() >= 30);
        bool red = false;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x) {
                const QColor c = PixelAt(picture, x, y);
                QVERIFY(c.green() == 0 && c.blue() == 0);
                red |= c.red() == 255;
            }
        QVERIFY(red);
    }

    void thePlaceIsAShareOfThePictureItDrawsOn() {
        // A profile that scales down draws on the smaller output picture: the text moves with
        // it and stays inside.
        for (const QSize size : {QSize(640, 360), QSize(320, 180)}) {
            TBitmap picture = BlackPicture(size.width(), size.height());
            TWatermarkPainter(Mark(50, 75)).Draw(picture);
            const QRect box = LitBox(picture);
            QVERIFY(!box.isEmpty());
            QVERIFY(box.left() >= size.width() / 2 && box.left() < size.width() / 2 + 8);
            QVERIFY(box.top() >= size.height() * 3 / 4);
        }
    }
};

QTEST_MAIN(WatermarkTest)
#include "WatermarkTest.moc"
