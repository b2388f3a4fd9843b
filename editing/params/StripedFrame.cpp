#include "editing/params/StripedFrame.h"

#include <QPainter>

#include "editing/params/ParamControls.h"

namespace {

constexpr int kBand = 28, kRuleX = 78, kStripeRight = 206, kStripeBottom = 240;

}  // namespace

TStripedFrame::TStripedFrame(QWidget* parent, const char* name, QSize size) : QFrame(parent) {
    setObjectName(name);
    setFixedSize(size);
}

QComboBox* TStripedFrame::AddRow(const char* labelName, const QString& text, const char* listName) {
    const int top = rows_++ * kBand;
    QLabel* label = NamedLabel(this, labelName, text);
    label->setGeometry(6, top, kRuleX - 8, kBand);
    QComboBox* list = DropDown(this, listName);
    // The list runs past the stripes to the frame's edge: "1920x1080 (1080p)" needs the room.
    list->setGeometry(kRuleX + 4, top + 3, width() - kRuleX - 6, kBand - 6);
    return list;
}

void TStripedFrame::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // Every stripe runs to the same bottom; the next one paints over the rest of it.
    for (int i = 0; i <= height() / kBand; ++i)
        painter.fillRect(QRect(QPoint(1, kBand * i), QPoint(kStripeRight - 1, kStripeBottom - 1)),
                         i % 2 == 0 ? QColor(0xDC, 0xE9, 0xF2) : QColor(0xF5, 0xFA, 0xFF));
    painter.setPen(QColor(0xC6, 0xC6, 0xC6));
    painter.drawLine(kRuleX, 0, kRuleX, height());
    QFrame::paintEvent(event);
}
