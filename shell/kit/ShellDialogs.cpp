#include "shell/kit/ShellDialogs.h"

#include <QFileDialog>
#include <QStandardPaths>

QStringList TSystemDialogs::OpenFiles(QWidget* owner, const QString& filter) {
    return QFileDialog::getOpenFileNames(owner, {}, {}, filter);
}

QString TSystemDialogs::BrowseForFolder(QWidget* owner, const QString& title,
                                        const QString& start) {
    const QString from =
        start.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DesktopLocation) : start;
    return QFileDialog::getExistingDirectory(owner, title, from, QFileDialog::ShowDirsOnly);
}
