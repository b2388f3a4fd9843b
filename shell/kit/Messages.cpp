#include "shell/kit/Messages.h"

#include <QCoreApplication>
#include <QMessageBox>

const char* ProgramVersion() {
    return PROGRAM_VERSION;
}

QString ProgramTitle() {
    return QCoreApplication::translate("Window", "BrevoltMKV视频转换器%1").arg(ProgramVersion());
}

namespace {

// The texts carry file names, which may hold anything: shown as they are, never as markup.
QMessageBox::StandardButton Show(QWidget* owner, QMessageBox::Icon icon, const QString& text,
                                 QMessageBox::StandardButtons buttons) {
    QMessageBox box(icon, ProgramTitle(), text, buttons, owner);
    box.setTextFormat(Qt::PlainText);
    return QMessageBox::StandardButton(box.exec());
}

}  // namespace

void ShowInformation(QWidget* owner, const QString& text) {
    Show(owner, QMessageBox::Information, text, QMessageBox::Ok);
}

void ShowWarning(QWidget* owner, const QString& text) {
    Show(owner, QMessageBox::Warning, text, QMessageBox::Ok);
}

void ShowError(QWidget* owner, const QString& text) {
    Show(owner, QMessageBox::Critical, text, QMessageBox::Ok);
}

bool AskYesNo(QWidget* owner, const QString& text) {
    return Show(owner, QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

std::string WindowText(const char* source) {
    return QCoreApplication::translate("Window", source).toStdString();
}
