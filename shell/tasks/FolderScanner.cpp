#include "shell/tasks/FolderScanner.h"

#include <QFileInfo>
#include <QMetaObject>
#include <algorithm>

#include "UnitTools.h"
#include "shell/kit/MediaFileFilter.h"

namespace {

bool IsFolder(const std::string& name) {
    return QFileInfo(QString::fromStdString(name)).isDir();
}

std::vector<std::string> ExpandFolders(const std::vector<std::string>& names) {
    std::vector<std::string> files;
    for (const std::string& name : names) {
        if (!IsFolder(name)) {
            files.push_back(name);
            continue;
        }
        std::vector<std::string> found = TPFTools::ScanFolder(name, kMediaFileFilter);
        std::sort(found.begin(), found.end(), std::greater<>());
        files.insert(files.end(), found.begin(), found.end());
    }
    return files;
}

}  // namespace

TFolderScanner::TFolderScanner(THandler onScanned, QObject* parent)
    : QObject(parent), onScanned_(std::move(onScanned)) {}

TFolderScanner::~TFolderScanner() {
    for (auto& [number, scan] : scans_) scan.Thread.join();
}

bool TFolderScanner::HoldsFolders(const std::vector<std::string>& names) {
    return std::any_of(names.begin(), names.end(), IsFolder);
}

void TFolderScanner::Expand(std::vector<std::string> names) {
    const int number = nextScan_++;
    // The thread only reads its names and posts the result back; this waits for it when it
    // goes, so the result's way back never outlives it.
    scans_[number].Thread = std::thread([this, number, names = std::move(names)] {
        std::vector<std::string> files = ExpandFolders(names);
        QMetaObject::invokeMethod(
            this,
            [this, number, files = std::move(files)]() mutable {
                Arrive(number, std::move(files));
            },
            Qt::QueuedConnection);
    });
}

void TFolderScanner::Cancel() {
    for (auto& [number, scan] : scans_) scan.Cancelled = true;
}

int TFolderScanner::Pending() const {
    return int(std::count_if(scans_.begin(), scans_.end(),
                             [](const auto& entry) { return !entry.second.Cancelled; }));
}

void TFolderScanner::Arrive(int number, std::vector<std::string> names) {
    TScan& arrived = scans_.at(number);
    arrived.Arrived = true;
    arrived.Names = std::move(names);
    // Earlier calls first: every finished one is handed over from the oldest on.
    while (!scans_.empty() && scans_.begin()->second.Arrived) {
        TScan scan = std::move(scans_.begin()->second);
        scans_.erase(scans_.begin());
        scan.Thread.join();
        if (!scan.Cancelled) onScanned_(scan.Names);
    }
}
