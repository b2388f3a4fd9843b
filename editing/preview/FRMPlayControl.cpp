#include "FRMPlayControl.h"

#include <QComboBox>
#include <QLabel>
#include <QSlider>
#include <QToolButton>

#include "ImageList.h"
#include "Messages.h"
#include "PfDataAdapter.h"
#include "PlaybackStrip.h"
#include "PlayerDisplayWidget.h"
#include "SelectionSlider.h"
#include "ShellContext.h"
#include "Snapshot.h"

namespace {

constexpr int kSnapImage = 3;

template <typename T>
T* Named(T* widget, const char* name, QRect geometry) {
    widget->setObjectName(name);
    widget->setGeometry(geometry);
    return widget;
}

QToolButton* ToolButton(QWidget* parent, const char* name, const char* hint, QRect geometry) {
    auto* button = Named(new QToolButton(parent), name, geometry);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    return button;
}

}  // namespace

TPlayControlFrm::TPlayControlFrm(QWidget* parent, TShellContext& context)
    : QWidget(parent), context_(context) {
    setObjectName("PlayControlFrm");
    setFixedSize(236, 270);
    CreateControls();
    strip_->CreatePlayer();
    context_.Hub.RegisterItemSlot(1, [this](TMediaInfo* item) { OnItemChanged(item); });
    context_.Ports.Preview = this;
}

TPlayControlFrm::~TPlayControlFrm() {
    context_.Hub.RegisterItemSlot(1, {});
    if (context_.Ports.Preview == this) context_.Ports.Preview = nullptr;
    strip_->ReleasePlayer();
}

void TPlayControlFrm::CreateControls() {
    Named(new QLabel("视频预览", this), "lblPreview", {8, 4, 90, 22});
    cbbScreen_ = Named(new QComboBox(this), "cbbScreen", {112, 3, 116, 22});
    for (const TScreenChoice& choice : kScreenChoices) cbbScreen_->addItem(choice.Entry);
    cbbScreen_->setCurrentIndex(0);

    spnlPlay_ = Named(new TPlayerDisplayWidget(this), "spnlPlay", {8, 29, 220, 157});
    lblCaption_ = Named(new QLabel("无视频", spnlPlay_), "lblCaption", {0, 0, 220, 157});
    lblCaption_->setAlignment(Qt::AlignCenter);
    lblCaption_->setStyleSheet("color: white; background: transparent;");
    lblCaption_->setAttribute(Qt::WA_TransparentForMouseEvents);
    sbtbtnCanPlay_ = ToolButton(spnlPlay_, "sbtbtnCanPlay", "开始播放", {75, 43, 70, 70});
    sbtbtnCanPlay_->setCursor(Qt::PointingHandCursor);
    sbtbtnCanPlay_->setIconSize({40, 40});
    sbtbtnCanPlay_->hide();

    lblTime_ = Named(new QLabel("00:00:00", this), "lblTime", {8, 189, 60, 18});
    Named(new QLabel("/", this), "lblSlash", {70, 189, 8, 18});
    lblDuration_ = Named(new QLabel("00:00:00", this), "lblDuration", {80, 189, 60, 18});
    strckbrProcess_ = Named(new TSelectionSlider(this), "strckbrProcess", {6, 207, 224, 28});
    btnPlayPause_ = ToolButton(this, "btnPlayPause", "暂停/恢复", {6, 238, 26, 26});
    btnStop_ = ToolButton(this, "btnStop", "停止播放", {34, 238, 26, 26});
    btnSilent_ = ToolButton(this, "btnSilent", "静音", {62, 238, 26, 26});
    strckbrVolumn_ = Named(new QSlider(Qt::Horizontal, this), "strckbrVolumn", {90, 238, 108, 26});
    strckbrVolumn_->setPageStep(10);
    strckbrVolumn_->setTickInterval(20);
    strckbrVolumn_->setTickPosition(QSlider::TicksBelow);
    btnSnap_ = ToolButton(this, "btnSnap", "视频截图", {204, 238, 26, 26});
    btnSnap_->setIcon(TImageList(ResourceFolder(), "Controls", kSnapImage + 1).Icon(kSnapImage));

    TStripControls controls;
    controls.Video = spnlPlay_;
    controls.CanPlay = sbtbtnCanPlay_;
    controls.Process = strckbrProcess_;
    controls.PlayPause = btnPlayPause_;
    controls.Stop = btnStop_;
    controls.Silent = btnSilent_;
    controls.Volume = strckbrVolumn_;
    controls.Time = lblTime_;
    controls.Duration = lblDuration_;
    controls.Switched = {strckbrProcess_, cbbScreen_, btnPlayPause_, btnStop_,
                         strckbrVolumn_,  btnSnap_,   btnSilent_};
    TStripRules rules;
    rules.TickFrequency = 5;
    rules.LogFileOpen = true;
    rules.EnableOnFileOpen = true;
    rules.PlayPauseEnablesStop = false;
    rules.ChangeComputesTime = false;
    strip_ = new TPlaybackStrip(controls, rules, context_.Hub, this);
    sbtbtnCanPlay_->setIcon(btnPlayPause_->icon());
    strip_->EnableControls(false);

    connect(cbbScreen_, &QComboBox::currentIndexChanged, this,
            [this](int index) { ScreenChange(index); });
    connect(btnSnap_, &QToolButton::clicked, this, [this] { SnapClick(); });
}

void TPlayControlFrm::SetPreviewActive(bool active) {
    if (active) {
        if (!strip_->Player()) strip_->CreatePlayer();
        return;
    }
    strip_->ReleasePlayer();
    strip_->ClearVideo();
    sbtbtnCanPlay_->show();
    strip_->EnableControls(false);
}

void TPlayControlFrm::OnItemChanged(TMediaInfo* item) {
    TZIDudedu* player = strip_->Player();
    if (!item) {
        if (player) player->Stop(true);
        strip_->ClearVideo();
        sbtbtnCanPlay_->hide();
        lblCaption_->setText("无视频");
        strip_->EnableControls(false);
        strip_->SetFile({});
        return;
    }
    if (player && player->PlayState() != psEnd) {
        player->Stop(true);
        strip_->ClearVideo();
        strip_->EnableControls(false);
        strckbrProcess_->setValue(0);
    }
    sbtbtnCanPlay_->show();
    lblCaption_->clear();
    strip_->SetFile(item->SourcePath);
}

void TPlayControlFrm::ScreenChange(int index) {
    if (index >= 0 && index < int(std::size(kScreenChoices)) && strip_->Player())
        strip_->Player()->SetAspectRatio(kScreenChoices[index].AspectRatio);
}

void TPlayControlFrm::SnapClick() {
    TZIDudedu* player = strip_->Player();
    if (!player) return;
    const TBitmap& picture = player->CurrentFrame();
    if (picture.Width <= 0) return;
    const std::string path = SaveSnapshot(picture, context_.Hub.OutputFolder());
    if (path.empty()) {
        ShowError(this, "截图保存失败: " + QString::fromStdString(context_.Hub.OutputFolder()));
        return;
    }
    context_.Hub.SetLogText("截图成功: " + path);
}
