#include "shell/panel/OutputFolderSetting.h"

#include <QSettings>
#include <QStandardPaths>

namespace {

constexpr char kKey[] = "Output/Folder";

// Looked up on every use, so that a changed configuration folder is followed at once.
QSettings UserSettings() {
    return QSettings(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                         "/Brevolt/MkvConverter.conf",
                     QSettings::IniFormat);
}

}  // namespace

QString RememberedOutputFolder() {
    return UserSettings().value(kKey).toString();
}

void RememberOutputFolder(const QString& folder) {
    UserSettings().setValue(kKey, folder);
}
