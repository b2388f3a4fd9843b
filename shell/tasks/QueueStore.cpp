#include "shell/tasks/QueueStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <filesystem>

#include "EffectEdits.h"
#include "PfDataAdapter.h"
#include "shell/tasks/FRMVideoItem.h"
#include "shell/tasks/FileProber.h"

namespace {

// A change reaches the file within this time, whichever view made it.
constexpr int kWatchMilliseconds = 500;

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

QString WindowString(const char* source) {
    return QCoreApplication::translate("Window", source);
}

}  // namespace

QString TQueueStore::UserFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           "/Brevolt/MkvConverter";
}

TQueueStore::TQueueStore(const QString& folder, TPfDataAdapter& hub,
                         const std::vector<TVideoItemFrm*>& rows)
    : folder_(folder), hub_(hub), rows_(rows) {
    connect(&watch_, &QTimer::timeout, this, &TQueueStore::SaveIfChanged);
    watch_.start(kWatchMilliseconds);
}

TQueueStore::~TQueueStore() {
    SaveIfChanged();
}

QString TQueueStore::FilePath() const {
    return folder_ + "/queue";
}

void TQueueStore::Log(const QString& line) const {
    hub_.LogLine(line.toStdString());
}

std::vector<std::string> TQueueStore::Restore() {
    QFile file(FilePath());
    if (!file.open(QIODevice::ReadOnly)) return {};  // nothing kept yet
    written_ = file.readAll().toStdString();
    const TQueueReading reading = ReadQueueText(written_);
    if (!reading.Read) {
        Log(WindowString(QT_TRANSLATE_NOOP("Window", "队列文件无法读取, 上次的任务未能恢复: %1"))
                .arg(FilePath()));
        return {};
    }
    for (const TQueueProblem& problem : reading.Problems)
        Log(WindowString(QT_TRANSLATE_NOOP("Window", "队列文件 %1 第 %2 行未能读取: %3"))
                .arg(FilePath())
                .arg(problem.Line)
                .arg(Text(problem.Text)));
    const std::string& outputFolder = reading.Queue.OutputFolder;
    if (!outputFolder.empty() && QFileInfo(Text(outputFolder)).isDir())
        hub_.SetOutputFolder(outputFolder);
    std::vector<std::string> files;
    for (const TQueuedItem& item : reading.Queue.Items) {
        std::error_code error;
        if (!std::filesystem::exists(item.SourcePath, error)) {
            Log(WindowString(QT_TRANSLATE_NOOP("Window", "文件已不存在, 已从任务列表中略去: %1"))
                    .arg(Text(item.SourcePath)));
            continue;
        }
        restoring_.push_back(item);
        files.push_back(item.SourcePath);
    }
    return files;
}

std::optional<TQueuedItem> TQueueStore::TakeRestored(const TProbedFile& file) {
    if (restoring_.empty() || restoring_.front().SourcePath != file.Name) return std::nullopt;
    TQueuedItem stored = std::move(restoring_.front());
    restoring_.pop_front();
    if (file.Opened) return stored;
    Log(WindowString(QT_TRANSLATE_NOOP("Window", "文件无法打开, 已从任务列表中略去: %1"))
            .arg(Text(file.Name)));
    return std::nullopt;
}

void TQueueStore::ApplyTo(TVideoItemFrm& row, const TQueuedItem& stored) {
    TMediaInfo& info = row.MediaInfo();
    const TProfile* profile =
        stored.ProfileId.empty() ? nullptr : FindProfile(hub_.Catalog(), stored.ProfileId);
    if (profile)
        row.ApplyProfile(*profile);
    else if (!stored.ProfileId.empty())
        Log(WindowString(QT_TRANSLATE_NOOP("Window", "转换方案已不在方案库中, 请重新选择: %1"))
                .arg(Text(info.SourceName)));
    ApplyQueuedChoices(info, stored);
    if (profile) row.UpdateSizeEstimate();
    row.ShowTrackSummary();
    row.ShowEffectButton(HasEffects(info));
    if (stored.Converting)
        Log(WindowString(QT_TRANSLATE_NOOP("Window", "上次退出时转换尚未结束, 现为未转换: %1"))
                .arg(Text(info.SourceName)));
}

void TQueueStore::DropRestore() {
    restoring_.clear();
}

void TQueueStore::SaveIfChanged() {
    // Until every kept row is back, the file holds more than the list does.
    if (!restoring_.empty()) return;
    TQueue queue;
    queue.OutputFolder = hub_.OutputFolder();
    for (const TVideoItemFrm* row : rows_) queue.Items.push_back(QueuedItemOf(row->MediaInfo()));
    const std::string text = QueueText(queue);
    if (text == written_) return;
    // Written beside the file and renamed over it, so that an end at any moment leaves the
    // last queue or the new one, never a part of one.
    QSaveFile file(FilePath());
    if (QDir().mkpath(folder_) && file.open(QIODevice::WriteOnly) &&
        file.write(text.data(), qint64(text.size())) == qint64(text.size()) && file.commit()) {
        written_ = text;
        lastError_.clear();
        return;
    }
    const QString error = file.errorString();
    if (error != lastError_)
        Log(WindowString(QT_TRANSLATE_NOOP("Window", "任务列表未能保存: %1 (%2)"))
                .arg(FilePath(), error));
    lastError_ = error;
}
