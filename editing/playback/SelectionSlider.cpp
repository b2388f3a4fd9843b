#include "editing/playback/SelectionSlider.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

namespace {

const QColor kSelectionColour(0x3C, 0x8C, 0xE6);

}  // namespace

TSelectionSlider::TSelectionSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    setTickPosition(QSlider::TicksAbove);
}

void TSelectionSlider::SetSelStart(int position) {
    selStart_ = position;
    update();
}

void TSelectionSlider::SetSelEnd(int position) {
    selEnd_ = position;
    update();
}

void TSelectionSlider::SetThumbShown(bool shown) {
    thumbShown_ = shown;
    update();
}

void TSelectionSlider::mousePressEvent(QMouseEvent* event) {
    // Comes before setValue, so a listener hears of the press before the jump.
    emit MouseDown();
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect thumb =
        style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    if (event->button() == Qt::LeftButton && !thumb.contains(event->position().toPoint())) {
        // A click on the groove seeks there instead of stepping a page.
        const int span = width() - thumb.width();
        // x is where the thumb's left edge must go to centre it on the click. With width 224 and a
        // 10-pixel thumb, span is 214; a click at 112 gives x = 107, the middle of the range.
        const int x = int(event->position().x()) - thumb.width() / 2;
        setValue(QStyle::sliderValueFromPosition(minimum(), maximum(), x, span));
    }
    // The thumb now lies under the cursor, so the base class can start a drag from it.
    QSlider::mousePressEvent(event);
}

void TSelectionSlider::mouseReleaseEvent(QMouseEvent* event) {
    QSlider::mouseReleaseEvent(event);
    emit MouseUp();
}

void TSelectionSlider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderTickmarks;
    if (thumbShown_) option.subControls |= QStyle::SC_SliderHandle;
    style()->drawComplexControl(QStyle::CC_Slider, &option, &painter, this);
    // An empty or reversed selection draws no band.
    if (selEnd_ <= selStart_ || maximum() <= minimum()) return;
    const QRect groove =
        style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const QRect thumb =
        style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    const int span = width() - thumb.width();
    // Gives the pixel of the thumb's centre at a position, the inverse of the mapping in
    // mousePressEvent.
    auto at = [&](int position) {
        return thumb.width() / 2 +
               QStyle::sliderPositionFromValue(minimum(), maximum(), position, span);
    };
    const QRect band(at(selStart_), groove.center().y() - 2, at(selEnd_) - at(selStart_), 4);
    painter.fillRect(band, kSelectionColour);
}
