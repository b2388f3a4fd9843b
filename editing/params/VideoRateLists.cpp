#include "editing/params/VideoRateLists.h"

#include <QComboBox>
#include <QCoreApplication>

#include "VideoRate.h"
#include "shell/kit/Messages.h"

namespace {

// Megabytes offered as target sizes: upload limits, mail, discs.
constexpr int kTargetMegabytes[] = {10, 25, 50, 100, 200, 500, 700, 1000, 2000, 4000};
constexpr int64_t kMegabyte = 1024 * 1024;

}  // namespace

void ShowQualityScale(QComboBox* list, const TMediaInfo* item) {
    list->clear();
    const TVideoCodec* video = item ? item->VideoChoice : nullptr;
    if (!video) return;
    // An encoder without a quality scale is still set by its bitrate: the list says so.
    list->addItem(QCoreApplication::translate("Window", "按码率"), QString());
    if (!video->QualityItems || !QualityScaleOf(item->VideoEncoder)) return;
    for (const std::string& value : *video->QualityItems) {
        QString text = QString::fromStdString(QualityEntryText(item->VideoEncoder, value));
        if (value == video->Quality) text += QCoreApplication::translate("Window", " (普通)");
        list->addItem(text, QString::fromStdString(value));
    }
    const int chosen = list->findData(QString::fromStdString(item->OutVideoQuality));
    list->setCurrentIndex(chosen < 0 ? 0 : chosen);
}

void ChooseQualityScaleEntry(TMediaInfo& item, const QComboBox* list, int index) {
    if (index >= 0) ChooseConstantQuality(item, list->itemData(index).toString().toStdString());
}

void ShowTargetSizes(QComboBox* list, const TMediaInfo* item) {
    list->clear();
    if (!item || !item->VideoChoice) return;
    list->addItem(QCoreApplication::translate("Window", "不限"), qint64(0));
    for (const int megabytes : kTargetMegabytes)
        list->addItem(QString("%1 MB").arg(megabytes), qint64(megabytes * kMegabyte));
    const int chosen = list->findData(qint64(item->OutTargetSize));
    list->setCurrentIndex(chosen < 0 ? 0 : chosen);
}

void ChooseTargetSizeEntry(TMediaInfo& item, QComboBox* list, int index, QWidget* owner) {
    if (index < 0) return;
    const int64_t before = item.OutTargetSize;
    const QString quality = QString::fromStdString(item.OutVideoQuality);
    ChooseTargetSize(item, list->itemData(index).toLongLong());
    const std::string refusal = TargetSizeRefusal(item);
    if (refusal.empty()) return;
    item.OutTargetSize = before;
    item.OutVideoQuality = quality.toStdString();
    list->setCurrentIndex(list->findData(qint64(before)));
    ShowWarning(owner, QString::fromStdString(refusal));
}
