#include "shell/kit/Skin.h"

#include <QApplication>
#include <QFile>
#include <QStyleFactory>

const char kSkinName[] = "Snow Leopard";

bool ActivateSkin(QApplication& application, const QString& skinFolder, const QString& name) {
    QFile sheet(skinFolder + name + "/skin.qss");
    if (!sheet.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
    // Fusion draws the same on every desktop, so the sheet meets a known base.
    application.setStyle(QStyleFactory::create("Fusion"));
    application.setStyleSheet(QString::fromUtf8(sheet.readAll()));
    return true;
}
