#include "shell/panel/OutputFolderSetting.h"

#include "shell/kit/UserSettings.h"

namespace {

constexpr char kKey[] = "Output/Folder";

}  // namespace

QString RememberedOutputFolder() {
    return UserSettings().value(kKey).toString();
}

void RememberOutputFolder(const QString& folder) {
    UserSettings().setValue(kKey, folder);
}
