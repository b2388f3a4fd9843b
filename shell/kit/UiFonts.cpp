#include "shell/kit/UiFonts.h"

#include <QApplication>
#include <QFont>

const char kUiFontFamily[] = "Noto Sans CJK SC";

void InstallUiFonts(QApplication& application) {
    QFont::insertSubstitution("宋体", kUiFontFamily);
    QFont::insertSubstitution("Microsoft Sans Serif", kUiFontFamily);
    QFont::insertSubstitution("Tahoma", "DejaVu Sans");
    QFont font(kUiFontFamily);
    font.setPixelSize(12);
    application.setFont(font);
}
