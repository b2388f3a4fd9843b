#include "shell/kit/AtOnceSetting.h"

#include <QSettings>
#include <QStandardPaths>
#include <algorithm>

namespace {

constexpr char kKey[] = "Convert/AtOnce";

QSettings UserSettings() {
    return QSettings(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                         "/Brevolt/MkvConverter.conf",
                     QSettings::IniFormat);
}

}  // namespace

int RememberedAtOnce() {
    bool number = false;
    const int value = UserSettings().value(kKey, 0).toInt(&number);
    return number ? std::clamp(value, 0, kMostAtOnce) : 0;
}

void RememberAtOnce(int atOnce) {
    UserSettings().setValue(kKey, std::clamp(atOnce, 0, kMostAtOnce));
}
