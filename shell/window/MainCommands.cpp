#include "shell/window/MainCommands.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

#include "PfDataAdapter.h"
#include "SelectedItems.h"
#include "shell/actions/MainActions.h"
#include "shell/kit/MediaFileFilter.h"
#include "shell/kit/Messages.h"
#include "shell/kit/ShellDialogs.h"
#include "shell/kit/ViewPorts.h"
#include "shell/kit/WebPages.h"
#include "shell/tracks/FMTrackList.h"
#include "shell/window/FMAbout.h"

namespace {

constexpr int kPauseImage = 6, kResumeImage = 10;

std::vector<std::string> ToStrings(const QStringList& names) {
    std::vector<std::string> list;
    for (const QString& name : names) list.push_back(name.toStdString());
    return list;
}

}  // namespace

TMainCommands::TMainCommands(QWidget* window, TShellContext& context, TMainViewFactory& factory)
    : QObject(window), window_(window), context_(context), factory_(factory) {
    Connect();
    context_.Hub.RegisterProfileSlot(TProfileSlot::MainCommands,
                                     [this](const TProfile* p) { OnProfileChanged(p); });
    context_.Hub.RegisterItemSlot(TItemSlot::MainCommands,
                                  [this](TMediaInfo* item) { OnItemChanged(item); });
    context_.Hub.RegisterSelectionSlot(TItemSlot::MainCommands, [this] { FollowSelection(); });
}

TMainCommands::~TMainCommands() {
    delete chooser_;
    delete mediaInfo_;
    delete trackList_;
    context_.Hub.RegisterProfileSlot(TProfileSlot::MainCommands, {});
    context_.Hub.RegisterItemSlot(TItemSlot::MainCommands, {});
    context_.Hub.RegisterSelectionSlot(TItemSlot::MainCommands, {});
}

void TMainCommands::Connect() {
    TMainActions& a = context_.Actions;
    TTaskListPort*& list = context_.Ports.TaskList;
    auto on = [this](QAction* action, auto rule) {
        connect(action, &QAction::triggered, this, rule);
    };
    auto onList = [&](QAction* action, void (TTaskListPort::*call)()) {
        on(action, [&list, call] {
            if (list) (list->*call)();
        });
    };
    on(a.actAddFile, [this] { AddFiles(); });
    on(a.actAddDic, [this] { AddFolder(); });
    onList(a.actRmvItem, &TTaskListPort::RemoveSelected);
    onList(a.actClearAll, &TTaskListPort::ClearList);
    on(a.actItemProperty, [this] { ShowItemProperty(); });
    onList(a.actSelectAll, &TTaskListPort::SelectAll);
    onList(a.actUnSelect, &TTaskListPort::UnselectAll);
    on(a.actConvert, [this] { Convert(); });
    on(a.actCvtPause, [this] { PauseOrResume(); });
    on(a.actCvtStop, [this] { Stop(); });
    on(a.actClip, [this] { EditEffects(0, true); });
    on(a.actEffect, [this] { EditEffects(1, false); });
    on(a.actPopupCvtWnd, [this] { PopupChooser(); });
    on(a.actTracks, [this] { ShowTrackList(); });
    on(a.actHelpOnline, [this] { OpenPage(TWebPage::OnlineGuide); });
    on(a.actContactUs, [this] { OpenPage(TWebPage::ContactPage); });
    on(a.actAboutUs, [this] { ShowAbout(); });
    on(a.actPreviewPlay, [this] {
        if (context_.Ports.Preview) context_.Ports.Preview->PlayPause();
    });
    on(a.actExit, [this] { window_->close(); });
}

QWidget* TMainCommands::MediaInfoWindow() {
    if (!mediaInfo_) mediaInfo_ = factory_.CreateMediaInfo(window_, context_);
    return mediaInfo_;
}

QWidget* TMainCommands::ProfileChooser() {
    if (!chooser_) chooser_ = factory_.CreateProfileChooser(window_, context_);
    return chooser_;
}

void TMainCommands::AddFiles() {
    const QStringList names = context_.Dialogs.OpenFiles(window_, QtFileFilter(kMediaFileFilter));
    if (names.isEmpty()) return;
    context_.Actions.actClearAll->setEnabled(true);
    context_.Actions.actSelectAll->setEnabled(true);
    if (context_.Ports.TaskList) context_.Ports.TaskList->AddFiles(ToStrings(names));
}

void TMainCommands::AddFolder() {
    const QString folder = context_.Dialogs.BrowseForFolder(window_, "Add Media Folder", {});
    if (folder.isEmpty()) return;
    // The task list searches it beside the main thread.
    if (context_.Ports.TaskList)
        context_.Ports.TaskList->AddFiles({folder.trimmed().toStdString()});
}

void TMainCommands::ShowItemProperty() {
    QWidget* info = MediaInfoWindow();
    if (!info || info->isActiveWindow()) return;
    if (context_.Ports.MediaInfo) context_.Ports.MediaInfo->ShowInfo(context_.State.DetailText);
    info->show();
    info->raise();
    info->activateWindow();
}

void TMainCommands::Convert() {
    if (context_.Ports.TaskList) context_.Ports.TaskList->StartConversion();
    // The current item may be converting now.
    OnItemChanged(context_.Hub.CurrentItem());
    TMainActions& a = context_.Actions;
    // A conversion stopped while paused must not start with the resume picture.
    a.SetImage(a.actCvtPause, kPauseImage);
    context_.Actions.actConvert->setEnabled(false);
    context_.Actions.actCvtPause->setEnabled(true);
    context_.Actions.actCvtStop->setEnabled(true);
}

void TMainCommands::PauseOrResume() {
    TMainActions& a = context_.Actions;
    const bool pause = a.ImageIndex(a.actCvtPause) == kPauseImage;
    a.SetImage(a.actCvtPause, pause ? kResumeImage : kPauseImage);
    if (context_.Ports.TaskList)
        context_.Ports.TaskList->PauseResume(pause ? TPauseResume::Pause : TPauseResume::Resume);
}

void TMainCommands::Stop() {
    if (!AskYesNo(window_, QCoreApplication::translate("Window", "确定要停止所有转换中的任务吗?")))
        return;
    context_.Actions.actConvert->setEnabled(false);
    context_.Actions.actCvtPause->setEnabled(false);
    context_.Actions.actCvtStop->setEnabled(false);
    if (context_.Ports.TaskList) context_.Ports.TaskList->StopConversion();
}

void TMainCommands::EditEffects(int firstPage, bool releasePlayer) {
    TPreviewPort* preview = context_.Ports.Preview;
    if (releasePlayer && preview) preview->SetPreviewActive(false);
    if (std::unique_ptr<QDialog> editor =
            factory_.CreateEffectsEditor(window_, context_, firstPage))
        editor->exec();
    if (releasePlayer && preview) preview->SetPreviewActive(true);
    const TMediaInfo* item = context_.Hub.CurrentItem();
    const bool hasEffects = item && (item->Duration || item->Crop || item->Watermark);
    if (context_.Ports.TaskList) context_.Ports.TaskList->UpdateEffectButton(hasEffects);
}

void TMainCommands::PopupChooser() {
    QWidget* chooser = ProfileChooser();
    if (!chooser || chooser->isActiveWindow()) return;
    QPoint place = context_.State.ChooserPos;
    if (!context_.State.OpenedFromRow) {
        // Just above the control panel's profile box.
        if (const auto* box = window_->findChild<QWidget*>("edtProfileName")) {
            const QPoint boxTop = box->mapToGlobal(QPoint(0, 0));
            place = QPoint(boxTop.x() - 4, boxTop.y() - chooser->height() - 4);
        }
    }
    // A row low on the screen would put the chooser below its edge.
    const QScreen* screen = QGuiApplication::screenAt(place);
    if (!screen) screen = window_->screen();
    if (screen) {
        const QRect room = screen->availableGeometry();
        place.setX(std::clamp(place.x(), room.left(),
                              std::max(room.left(), room.right() + 1 - chooser->width())));
        place.setY(std::clamp(place.y(), room.top(),
                              std::max(room.top(), room.bottom() + 1 - chooser->height())));
    }
    chooser->move(place);
    chooser->show();
    chooser->raise();
    chooser->activateWindow();
}

void TMainCommands::ShowTrackList() {
    if (!trackList_) {
        trackList_ = new TTrackListForm(window_, context_);
        // Over the middle of the window, where the rows are.
        trackList_->move(window_->geometry().center() - trackList_->rect().center());
    }
    trackList_->show();
    trackList_->raise();
    trackList_->activateWindow();
}

void TMainCommands::ShowAbout() {
    TAboutForm about(window_);
    about.exec();
}

void TMainCommands::OpenPage(TWebPage page) {
    if (OpenWebPage(page)) return;
    ShowInformation(window_, QCoreApplication::translate("Window", "没有能打开网页的程序, 网址: ") +
                                 WebPageAddress(page));
}

void TMainCommands::OnItemChanged(TMediaInfo*) {
    FollowSelection();
}

void TMainCommands::OnProfileChanged(const TProfile*) {
    if (!context_.Hub.CurrentItem() || context_.Converting()) return;
    FollowSelection();
}

void TMainCommands::FollowSelection() {
    TMainActions& a = context_.Actions;
    const TSelectionActions allowed =
        ActionsFor(context_.Hub.CurrentItem(), context_.Hub.SelectedItems(), context_.Converting());
    for (QAction* action : {a.actClip, a.actEffect, a.actItemProperty, a.actTracks})
        action->setEnabled(allowed.EditCurrent);
    a.actRmvItem->setEnabled(allowed.Remove);
    a.actUnSelect->setEnabled(allowed.Unselect);
    a.actConvert->setEnabled(allowed.Convert);
}
