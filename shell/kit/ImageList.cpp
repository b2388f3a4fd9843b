#include "shell/kit/ImageList.h"

#include <QPixmap>

#include "AppFolders.h"

TImageList::TImageList(const QString& resourceFolder, const QString& name, int count) {
    for (int i = 0; i < count; ++i) {
        const QPixmap picture(resourceFolder + name + "/" + QString::number(i) + ".png");
        icons_.push_back(picture.isNull() ? QIcon() : QIcon(picture));
    }
}

QIcon TImageList::Icon(int index) const {
    return index >= 0 && index < Count() ? icons_[size_t(index)] : QIcon();
}

QString ResourceFolder() {
    return QString::fromStdString(DataFolder()) + "Resource/";
}
