#include "shell/tasks/WatermarkPainter.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <cmath>

#include "EffectEdits.h"

namespace {

// The pictures' fonts are measured at 96 dots per inch, as the sizes were chosen.
int PointsToPixels(int points) {
    return int(std::lround(points * 96.0 / 72.0));
}

QImage::Format ImageFormat(int pixelDepth) {
    switch (pixelDepth) {
        case 15:
            return QImage::Format_RGB555;
        case 16:
            return QImage::Format_RGB16;
        case 24:
            return QImage::Format_BGR888;
        case 32:
            return QImage::Format_ARGB32;
        default:
            return QImage::Format_Invalid;  // 8-bit palettes are not drawn on
    }
}

}  // namespace

TWatermarkPainter::TWatermarkPainter(const TWatermarkEffect& mark)
    : text_(QString::fromStdString(mark.Text)),
      leftPercent_(mark.LeftPercent),
      topPercent_(mark.TopPercent) {
    const TWatermarkFont font = DrawnWatermarkFont(mark);
    family_ = QString::fromStdString(font.Name);
    pixelSize_ = PointsToPixels(font.Size);
    // 0x00BBGGRR
    colour_ = QColor(font.Color & 0xFF, (font.Color >> 8) & 0xFF, (font.Color >> 16) & 0xFF);
    style_ = font.Style;
}

void TWatermarkPainter::Draw(TBitmap& bitmap) const {
    const QImage::Format format = ImageFormat(bitmap.PixelDepth);
    if (text_.isEmpty() || format == QImage::Format_Invalid || bitmap.Width <= 0 ||
        bitmap.Height <= 0)
        return;
    QImage image(bitmap.Pixels.data(), bitmap.Width, bitmap.Height, bitmap.Stride, format);
    QFont font(family_);
    font.setPixelSize(std::abs(pixelSize_));
    font.setBold(style_.Bold);
    font.setItalic(style_.Italic);
    font.setUnderline(style_.Underline);
    font.setStrikeOut(style_.StrikeOut);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(colour_);
    const int x = int(bitmap.Width * leftPercent_ / 100);
    const int y = int(bitmap.Height * topPercent_ / 100);
    painter.drawText(QRect(x, y, bitmap.Width - x, bitmap.Height - y),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text_);
}
