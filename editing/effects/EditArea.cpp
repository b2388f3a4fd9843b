#include "editing/effects/EditArea.h"

#include <QCoreApplication>
#include <QPainter>

TEditArea::TEditArea(QWidget* parent) : QWidget(parent) {
    setObjectName("spnlOpparea");
    // Qt then skips clearing the background, so paintEvent has to fill the whole area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TEditArea::SetPicture(const QImage& picture) {
    picture_ = picture;
    update();
}

void TEditArea::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (!picture_.isNull()) {
        painter.drawImage(0, 0, picture_);
        return;
    }
    painter.setPen(Qt::white);
    painter.drawText(rect(), Qt::AlignCenter,
                     QCoreApplication::translate("Window", "实际影片效果根据不同分辨率而定"));
}
