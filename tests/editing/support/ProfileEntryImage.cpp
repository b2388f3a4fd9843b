#include "ProfileEntryImage.h"

#include <QListWidget>
#include <QPainter>
#include <QStyleOptionViewItem>

#include "editing/chooser/ChooserDrawing.h"

QImage ProfileEntryImage(const TProfile& profile, const QPixmap& picture) {
    QListWidget list;
    auto* entry = new QListWidgetItem("Profile0", &list);
    // Only the profile's address is stored, not a copy.
    entry->setData(kProfileRole, QVariant::fromValue<void*>(const_cast<TProfile*>(&profile)));
    TProfileDelegate delegate(nullptr, picture, list.font());
    QImage image(339, 44, QImage::Format_RGB32);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = image.rect();
    delegate.paint(&painter, option, list.model()->index(0, 0));
    return image;
}
