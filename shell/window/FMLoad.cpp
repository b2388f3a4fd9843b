#include "shell/window/FMLoad.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QVariantAnimation>

namespace {
constexpr int kWidth = 400, kHeight = 260;
}

TLoadFm::TLoadFm(const QPixmap& picture)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint), picture_(picture) {
    setObjectName("LoadFm");
    setFixedSize(kWidth, kHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void TLoadFm::ShowNow() {
    show();
    repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TLoadFm::FadeOut(int milliseconds) {
    // Platforms without windows of their own (tests) cannot blend: the time still passes.
    const QString platform = QGuiApplication::platformName();
    const bool blends = platform != "offscreen" && platform != "minimal";
    QVariantAnimation fade;
    fade.setDuration(milliseconds);
    fade.setStartValue(1.0);
    fade.setEndValue(0.0);
    if (blends)
        connect(&fade, &QVariantAnimation::valueChanged, this,
                [this](const QVariant& opacity) { setWindowOpacity(opacity.toDouble()); });
    QEventLoop loop;
    connect(&fade, &QVariantAnimation::finished, &loop, &QEventLoop::quit);
    fade.start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    hide();
}

void TLoadFm::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (picture_.isNull())
        painter.fillRect(rect(), palette().window());
    else
        painter.drawPixmap(rect(), picture_);
}
