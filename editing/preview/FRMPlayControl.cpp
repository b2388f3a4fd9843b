#include "editing/preview/FRMPlayControl.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QSlider>
#include <QToolButton>

#include "PfDataAdapter.h"
#include "editing/playback/PlaybackStrip.h"
#include "editing/playback/SelectionSlider.h"
#include "editing/preview/Snapshot.h"
#include "shell/bridges/PlayerDisplayWidget.h"
#include "shell/kit/ImageList.h"
#include "shell/kit/Messages.h"
#include "shell/kit/ShellContext.h"

namespace {

constexpr int kSnapImage = 3;

template <typename T>
T* Named(T* widget, const char* name, QRect geometry) {
    widget->setObjectName(name);
    widget->setGeometry(geometry);
    return widget;
}

}  // namespace

TPlayControlFrm::TPlayControlFrm(QWidget* parent, TShellContext& context)
    : QWidget(parent), context_(context) {
    setObjectName("PlayControlFrm");
    setFixedSize(236, 270);
    CreateControls();
    playback_->CreatePlayer();
    context_.Hub.RegisterItemSlot(TItemSlot::Preview,
                                  [this](TMediaInfo* item) { OnItemChanged(item); });
    context_.Ports.Preview = this;
}

TPlayControlFrm::~TPlayControlFrm() {
    context_.Hub.RegisterItemSlot(TItemSlot::Preview, {});
    if (context_.Ports.Preview == this) context_.Ports.Preview = nullptr;
    playback_->ReleasePlayer();
}

void TPlayControlFrm::CreateControls() {
    Named(new QLabel(QCoreApplication::translate("Window", "视频预览"), this), "lblPreview",
          {8, 4, 90, 22});
    cbbScreen_ = Named(new QComboBox(this), "cbbScreen", {112, 3, 116, 22});
    // Added in table order, so a list index is also an index into kScreenChoices, as ScreenChange
    // relies on.
    for (const TScreenChoice& choice : kScreenChoices)
        cbbScreen_->addItem(QCoreApplication::translate("Window", choice.Entry));
    cbbScreen_->setCurrentIndex(0);

    spnlPlay_ = Named(new TPlayerDisplayWidget(this), "spnlPlay", {8, 29, 220, 157});
    // Covers the whole panel. It is created before the big play button, which therefore lies above
    // it, and it lets mouse events through.
    lblCaption_ = Named(new QLabel(QCoreApplication::translate("Window", "无视频"), spnlPlay_),
                        "lblCaption", {0, 0, 220, 157});
    lblCaption_->setAlignment(Qt::AlignCenter);
    lblCaption_->setStyleSheet("color: white; background: transparent;");
    lblCaption_->setAttribute(Qt::WA_TransparentForMouseEvents);
    strip_ = CreateStripControls(this, spnlPlay_,
                                 {{6, 207, 224, 28},
                                  {6, 238, 26, 26},
                                  {34, 238, 26, 26},
                                  {62, 238, 26, 26},
                                  {90, 238, 108, 26},
                                  {8, 189, 60, 18},
                                  {70, 189, 8, 18},
                                  {80, 189, 60, 18}});
    strip_.CanPlay->setCursor(Qt::PointingHandCursor);
    strip_.Volume->setPageStep(10);
    strip_.Volume->setTickInterval(20);
    strip_.Volume->setTickPosition(QSlider::TicksBelow);
    btnSnap_ = Named(new QToolButton(this), "btnSnap", {204, 238, 26, 26});
    btnSnap_->setToolTip(QCoreApplication::translate("Window", "视频截图"));
    btnSnap_->setAutoRaise(true);
    btnSnap_->setIcon(TImageList(ResourceFolder(), "Controls", kSnapImage + 1).Icon(kSnapImage));
    // Filled before the strip is made, because the strip keeps its own copy of the controls. The
    // big play button is left out, so it stays usable while these are disabled.
    strip_.Switched = {strip_.Process, cbbScreen_, strip_.PlayPause, strip_.Stop,
                       strip_.Volume,  btnSnap_,   strip_.Silent};

    // The controls are enabled by the file-open callback, stop included, so pausing need not
    // enable it. With ChangeComputesTime off, the strip's CurrentTimeUs stays 0 here.
    TStripRules rules;
    rules.TickFrequency = 5;
    rules.LogFileOpen = true;
    rules.EnableOnFileOpen = true;
    rules.PlayPauseEnablesStop = false;
    rules.ChangeComputesTime = false;
    playback_ = new TPlaybackStrip(strip_, rules, context_.Hub, this);
    playback_->EnableControls(false);

    // Connected after the list is filled: adding the first entry changes the index, and
    // ScreenChange would then use playback_ before it exists.
    connect(cbbScreen_, &QComboBox::currentIndexChanged, this,
            [this](int index) { ScreenChange(index); });
    connect(btnSnap_, &QToolButton::clicked, this, [this] { SnapClick(); });
}

void TPlayControlFrm::SetPreviewActive(bool active) {
    if (active) {
        // An existing player is kept, so activating twice does not interrupt playback.
        if (!playback_->Player()) playback_->CreatePlayer();
        return;
    }
    // Released before the panel is blanked, so nothing is drawn afterwards.
    playback_->ReleasePlayer();
    playback_->ClearVideo();
    strip_.CanPlay->show();
    playback_->EnableControls(false);
}

void TPlayControlFrm::PlayPause() {
    playback_->PlayPauseKey();
}

void TPlayControlFrm::OnItemChanged(TMediaInfo* item) {
    TPreviewPlayer* player = playback_->Player();
    if (!item) {
        if (player) player->Stop(true);
        playback_->ClearVideo();
        strip_.CanPlay->hide();
        lblCaption_->setText(QCoreApplication::translate("Window", "无视频"));
        playback_->EnableControls(false);
        playback_->SetFile({});
        return;
    }
    if (player && player->PlayState() != psEnd) {
        player->Stop(true);
        playback_->ClearVideo();
        playback_->EnableControls(false);
        strip_.Process->setValue(0);
    }
    strip_.CanPlay->show();
    lblCaption_->clear();
    playback_->SetFile(item->SourcePath);
}

void TPlayControlFrm::ScreenChange(int index) {
    // A combo box reports -1 when nothing is selected, so the index is checked before it reaches
    // the table.
    if (index >= 0 && index < int(std::size(kScreenChoices)) && playback_->Player())
        playback_->Player()->SetAspectRatio(kScreenChoices[index].AspectRatio);
}

void TPlayControlFrm::SnapClick() {
    TPreviewPlayer* player = playback_->Player();
    if (!player) return;
    const TBitmap& picture = player->CurrentFrame();
    if (picture.Width <= 0) return;
    const std::string path = SaveSnapshot(picture, context_.Hub.OutputFolder());
    if (path.empty()) {
        ShowError(this, QCoreApplication::translate("Window", "截图保存失败: ") +
                            QString::fromStdString(context_.Hub.OutputFolder()));
        return;
    }
    context_.Hub.SetLogText(
        (QCoreApplication::translate("Window", "截图成功: ") + QString::fromStdString(path))
            .toStdString());
}
