#include "shell/kit/UserSettings.h"

#include <QStandardPaths>

QSettings UserSettings() {
    return QSettings(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                         "/Brevolt/MkvConverter.conf",
                     QSettings::IniFormat);
}
