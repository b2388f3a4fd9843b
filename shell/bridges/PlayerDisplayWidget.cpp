#include "shell/bridges/PlayerDisplayWidget.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <algorithm>
#include <cstring>

namespace {

// Pixels the scaler writes at a time, at most.
constexpr int kScalerBlock = 64;

}  // namespace

TPlayerDisplayWidget::TPlayerDisplayWidget(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    clientWidth_ = width();
    clientHeight_ = height();
}

void TPlayerDisplayWidget::ClientSize(int& width, int& height) {
    width = clientWidth_;
    height = clientHeight_;
}

bool TPlayerDisplayWidget::OpenSurface(int width, int height) {
    if (width <= 0 || height <= 0) return false;
    std::lock_guard lock(surfaceLock_);
    surface_ = QImage(width, height, QImage::Format_RGB32);
    if (surface_.isNull()) return false;
    surface_.fill(Qt::black);
    return true;
}

void TPlayerDisplayWidget::ShowPicture(const TYUVPicture& picture, const TDisplayRect& rect) {
    std::lock_guard lock(surfaceLock_);
    const QRect target = QRect(rect.X, rect.Y, rect.Width, rect.Height) & surface_.rect();
    if (target.width() != rect.Width || target.height() != rect.Height || rect.Width <= 0 ||
        rect.Height <= 0)
        return;
    // Scaled straight into the surface: BGRA in memory is QImage's RGB32 on little-endian.
    scaler_.reset(FF.sws_getCachedContext(
        scaler_.release(), picture.Width, picture.Height, AV_PIX_FMT_YUV420P, rect.Width,
        rect.Height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!scaler_) return;
    // The scaler writes whole blocks of pixels: a width that is no multiple of them spills
    // into the pixels right of the picture (a grey strip beside a portrait picture). It scales
    // into rows with room for the spill, and only the picture's own pixels go to the surface.
    const int roomy = (rect.Width + kScalerBlock - 1) / kScalerBlock * kScalerBlock;
    if (scaled_.width() != roomy || scaled_.height() != rect.Height)
        scaled_ = QImage(roomy, rect.Height, QImage::Format_RGB32);
    if (scaled_.isNull()) return;
    uint8_t* const destination[4] = {scaled_.bits(), nullptr, nullptr, nullptr};
    const int destinationLinesize[4] = {int(scaled_.bytesPerLine()), 0, 0, 0};
    FF.sws_scale(scaler_.get(), picture.Planes, picture.Linesizes, 0, picture.Height, destination,
                 destinationLinesize);
    for (int y = 0; y < rect.Height; ++y)
        std::memcpy(surface_.scanLine(rect.Y + y) + rect.X * 4, scaled_.constScanLine(y),
                    size_t(rect.Width) * 4);
    if (const TSubtitleLayer* layer = picture.Subtitles) {
        const QImage words(reinterpret_cast<const uchar*>(layer->Pixels.data()), layer->Width,
                           layer->Height, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&surface_);
        painter.setClipRect(target);
        painter.drawImage(target.topLeft() + QPoint(layer->Left, layer->Top), words);
    }
}

void TPlayerDisplayWidget::FillRect(const TDisplayRect& rect, uint32_t rgb) {
    std::lock_guard lock(surfaceLock_);
    const QRect area = QRect(rect.X, rect.Y, rect.Width, rect.Height) & surface_.rect();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(surface_.scanLine(y));
        std::fill(line + area.left(), line + area.right() + 1, QRgb(0xFF000000 | rgb));
    }
}

void TPlayerDisplayWidget::Update(const TDisplayRect&) {
    // One repaint at a time is pending; it paints whatever was drawn until then.
    if (updatePosted_.exchange(true)) return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            updatePosted_ = false;
            update();
            emit PictureShown();
        },
        Qt::QueuedConnection);
}

void TPlayerDisplayWidget::Clear() {
    {
        std::lock_guard lock(surfaceLock_);
        surface_.fill(Qt::black);
    }
    update();
    emit PictureShown();
}

QImage TPlayerDisplayWidget::Picture() {
    std::lock_guard lock(surfaceLock_);
    return surface_.copy();
}

void TPlayerDisplayWidget::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    std::lock_guard lock(surfaceLock_);
    painter.fillRect(event->rect(), Qt::black);
    painter.drawImage(0, 0, surface_);
}

void TPlayerDisplayWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    clientWidth_ = event->size().width();
    clientHeight_ = event->size().height();
    NotifyResized(clientWidth_, clientHeight_);
}
