#include "Messages.h"

#include <QMessageBox>

const char kProgramTitle[] = "BrevoltMKV视频转换器1.2.1";

void ShowInformation(QWidget* owner, const QString& text) {
    QMessageBox::information(owner, kProgramTitle, text);
}

void ShowWarning(QWidget* owner, const QString& text) {
    QMessageBox::warning(owner, kProgramTitle, text);
}

void ShowError(QWidget* owner, const QString& text) {
    QMessageBox::critical(owner, kProgramTitle, text);
}

bool AskYesNo(QWidget* owner, const QString& text) {
    return QMessageBox::question(owner, kProgramTitle, text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}
