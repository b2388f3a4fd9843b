#pragma once
// The text watermark of a conversion, drawn into each picture just before it is encoded.

#include <QColor>
#include <QString>

#include "FrameBitmap.h"
#include "MediaInfo.h"

class TWatermarkPainter {
  public:
    // Takes the watermark's text and font; without a font of its own the text is white bold
    // 18 points in the stand-in for "Tahoma".
    explicit TWatermarkPainter(const TWatermarkEffect& mark);

    // Draws the text on the picture without a background, its top left corner at the
    // watermark's share of the picture's own width and height. Safe on any thread; the
    // caller serialises calls on one bitmap.
    void Draw(TBitmap& bitmap) const;

  private:
    QString text_;
    QString family_;
    int pixelSize_ = 0;
    QColor colour_;
    TFontStyles style_;
    double leftPercent_ = 0, topPercent_ = 0;
};
