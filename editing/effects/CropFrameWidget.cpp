#include "editing/effects/CropFrameWidget.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

const QColor kFrameColour(0x7F, 0xC1, 0xFF);

Qt::CursorShape CursorOf(TResizeKind kind) {
    switch (kind) {
        case TResizeKind::DiagonalDown:
            return Qt::SizeFDiagCursor;
        case TResizeKind::DiagonalUp:
            return Qt::SizeBDiagCursor;
        case TResizeKind::Vertical:
            return Qt::SizeVerCursor;
        case TResizeKind::Horizontal:
            return Qt::SizeHorCursor;
        default:
            return Qt::SizeAllCursor;
    }
}

QRect RectOf(const TCropRect& rect) {
    return QRect(rect.Left, rect.Top, rect.Width, rect.Height);
}

}  // namespace

TRubberBand::TRubberBand(QWidget* parent) : QWidget(parent) {
    setObjectName("Shape1");
    // The band is raised above the frame widget, so mouse events have to pass through it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void TRubberBand::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(QPen(Qt::red, 1, Qt::DotLine));
    // A one pixel pen draws the right and bottom edges one pixel beyond the rectangle's size, so
    // both shrink by one to stay inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

TCropFrameWidget::TCropFrameWidget(QWidget* editArea, TCropFrame& frame)
    : QWidget(editArea), frame_(frame), band_(new TRubberBand(editArea)) {
    setObjectName("pbPreview");
    // Without tracking, Qt sends moves only while a button is held, and the cursor could not
    // follow a hovering mouse.
    setMouseTracking(true);
    ShowFrame();
}

void TCropFrameWidget::ShowFrame() {
    setGeometry(RectOf(frame_.Frame()));
    update();
}

void TCropFrameWidget::ShowBand() {
    if (!frame_.BandVisible()) {
        band_->hide();
        return;
    }
    // The band is a child of the edit area, not of this widget, so its panel coordinates fit
    // unchanged and it can reach beyond the frame.
    band_->setGeometry(RectOf(frame_.Band()));
    band_->setCursor(CursorOf(frame_.BandCursor()));
    band_->show();
    band_->raise();
}

void TCropFrameWidget::paintEvent(QPaintEvent*) {
    // The inside stays transparent: the picture behind it shows through.
    QPainter painter(this);
    // The outline is inset by two pixels, half a handle, so that the 4 by 4 handles centred near
    // it are not clipped. At width 345, right is 343 and middleX is 172, and the right handles
    // fill pixels 341 to 344, the widget's last.
    const QRect inner = rect().adjusted(2, 2, -2, -2);
    painter.setPen(kFrameColour);
    painter.drawRect(inner.adjusted(0, 0, -1, -1));
    const int right = width() - 2, bottom = height() - 2;
    const int middleX = 2 + (right - 2) / 2, middleY = 2 + (bottom - 2) / 2;
    // Three by three positions without the centre give the eight handles.
    for (int x : {2, middleX, right})
        for (int y : {2, middleY, bottom})
            if (x != middleX || y != middleY) painter.fillRect(x - 2, y - 2, 4, 4, kFrameColour);
}

void TCropFrameWidget::mousePressEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    frame_.Press(event->button() == Qt::LeftButton, point.x(), point.y());
    setCursor(CursorOf(frame_.Cursor()));
    update();
}

void TCropFrameWidget::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    // During a move button() names no button; buttons() tells which are held.
    frame_.Move(point.x(), point.y(), event->buttons() & Qt::LeftButton);
    // Hovering shows nothing until the frame was first pressed.
    if (frame_.PressedOnce()) setCursor(CursorOf(frame_.Cursor()));
    ShowBand();
}

void TCropFrameWidget::mouseReleaseEvent(QMouseEvent*) {
    // The frame must take over the band's bounds first. Both widgets then follow, and the signal
    // comes last so that its receivers read the final bounds.
    frame_.Release();
    ShowBand();
    ShowFrame();
    emit Released();
}
