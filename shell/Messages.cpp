#include "Messages.h"

#include <QCoreApplication>
#include <QMessageBox>

// Only marked for translation here; ProgramTitle looks it up on each call and so follows the
// translator installed by then.
const char kProgramTitle[] = QT_TRANSLATE_NOOP("Window", "BrevoltMKV视频转换器1.2.1");

QString ProgramTitle() {
    return QCoreApplication::translate("Window", kProgramTitle);
}

void ShowInformation(QWidget* owner, const QString& text) {
    QMessageBox::information(owner, ProgramTitle(), text);
}

void ShowWarning(QWidget* owner, const QString& text) {
    QMessageBox::warning(owner, ProgramTitle(), text);
}

void ShowError(QWidget* owner, const QString& text) {
    QMessageBox::critical(owner, ProgramTitle(), text);
}

bool AskYesNo(QWidget* owner, const QString& text) {
    return QMessageBox::question(owner, ProgramTitle(), text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

std::string WindowText(const char* source) {
    return QCoreApplication::translate("Window", source).toStdString();
}
