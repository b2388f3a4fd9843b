// TVideoListFrm: adding files, from the add actions, a drop or the command line. Each file is
// probed on a worker and becomes a row when it is a Matroska file; the window keeps answering
// meanwhile.

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QStringList>
#include <QUrl>
#include <algorithm>

#include "ConversionSettings.h"
#include "PfDataAdapter.h"
#include "UnitTools.h"
#include "shell/actions/MainActions.h"
#include "shell/kit/Messages.h"
#include "shell/kit/ShellContext.h"
#include "shell/tasks/FRMVideoList.h"
#include "shell/tasks/FileProber.h"

namespace {

// The local files and folders of a drag, in the order given.
std::vector<std::string> LocalPaths(const QMimeData* data) {
    std::vector<std::string> paths;
    if (!data || !data->hasUrls()) return paths;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
    return paths;
}

}  // namespace

void TVideoListFrm::AddFiles(const std::vector<std::string>& names) {
    if (!TFolderScanner::HoldsFolders(names)) {
        ProbeFiles(names);
        return;
    }
    scanner_->Expand(names);
    ShowAddProgress();
}

void TVideoListFrm::ProbeFiles(const std::vector<std::string>& names) {
    // Nothing named (a start without files, an empty folder): the guides stay up.
    if (names.empty()) {
        ShowAddProgress();
        return;
    }
    for (size_t i = names.size(); i-- > 0;) prober_->Add(names[i], int(i));
    addTotal_ += int(names.size());
    ShowAddProgress();
}

bool TVideoListFrm::Adding() const {
    return prober_->Pending() > 0 || scanner_->Pending() > 0;
}

void TVideoListFrm::KeepQueue(const QString& folder) {
    queue_ = std::make_unique<TQueueStore>(folder, context_.Hub, rows_);
    std::vector<std::string> files = queue_->Restore();
    // A call's names are listed from its last one.
    std::reverse(files.begin(), files.end());
    AddFiles(files);
}

void TVideoListFrm::AddProbed(TProbedFile& file) {
    ++addDone_;
    const auto stored = queue_ ? queue_->TakeRestored(file) : std::nullopt;
    if (!file.Opened) {
        refused_.push_back(NotOpenedText(file.Name, file.FileSize, file.OpenError));
    } else if (!file.Matroska) {
        refused_.push_back(NotMatroskaText(file.Name));
    } else {
        ++addAccepted_;
        // However the files came (a dialog, a folder, a drop, the command line).
        context_.Actions.actClearAll->setEnabled(true);
        context_.Actions.actSelectAll->setEnabled(true);
        const std::string key = TPFTools::RandomLetters16() + std::to_string(file.Position);
        auto* row = new TVideoItemFrm(key, artwork_, samplers_, content_);
        row->SetColumnWidths(columns_);
        ConnectRow(row);
        rows_.push_back(row);
        LayOutFrom(int(rows_.size()) - 1);
        row->AttachProbe(file);
        if (stored) queue_->ApplyTo(*row, *stored);
        row->show();
    }
    ShowAddProgress();
    if (prober_->Pending() == 0) FinishAdding();
}

void TVideoListFrm::FinishAdding() {
    if (addTotal_ > 1)
        context_.Hub.LogLine(
            QString(QCoreApplication::translate("Window", "已添加 %1 个文件 (共 %2 个)"))
                .arg(addAccepted_)
                .arg(addTotal_)
                .toStdString());
    addTotal_ = addDone_ = addAccepted_ = 0;
    LayOutFrom(0);
    imgGuideInfo_->hide();
    imgIdxpic_->hide();
    ShowAddProgress();
    TellRefused();
}

void TVideoListFrm::TellRefused() {
    if (refused_.empty()) return;
    // One message for a whole folder of other files, not one to close for each of them.
    constexpr size_t kShown = 10;
    std::sort(refused_.begin(), refused_.end());  // probes end in any order
    QStringList lines;
    for (size_t i = 0; i < refused_.size() && i < kShown; ++i)
        lines << QString::fromStdString(refused_[i]);
    if (refused_.size() > kShown)
        lines << QCoreApplication::translate("Window", "... 另有 %1 个文件未能添加")
                     .arg(refused_.size() - kShown);
    refused_.clear();
    ShowInformation(this, lines.join('\n'));
}

void TVideoListFrm::ShowAddProgress() {
    if (!Adding()) {
        lblAddProgress_->hide();
        return;
    }
    lblAddProgress_->setText(
        QString(QCoreApplication::translate("Window", " 正在添加文件 %1 / %2 ..."))
            .arg(addDone_)
            .arg(addTotal_));
    lblAddProgress_->show();
}

void TVideoListFrm::dragEnterEvent(QDragEnterEvent* event) {
    if (!LocalPaths(event->mimeData()).empty()) event->acceptProposedAction();
}

void TVideoListFrm::dropEvent(QDropEvent* event) {
    const std::vector<std::string> names = LocalPaths(event->mimeData());
    if (names.empty()) return;
    event->acceptProposedAction();
    AddFiles(names);
}
