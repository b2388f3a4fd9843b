#include "editing/effects/FMEffects.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "PfDataAdapter.h"
#include "editing/effects/CropFrameWidget.h"
#include "editing/playback/PlaybackStrip.h"

TEffectForm::TEffectForm(QWidget* owner, TPfDataAdapter& hub) : QDialog(owner), hub_(hub) {
    setObjectName("EffectForm");
    setWindowTitle(QCoreApplication::translate("Window", "编辑影片效果"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(740, 573);
    CreateControls();
    Connect();
    ShowSampleFont(SampleResetFont());
    playback_->CreatePlayer();
    // setChecked emits no clicked signal, so the handler is called by hand to bring the controls
    // in line.
    chkAlowWM_->setChecked(true);
    AllowWatermarkClick();
}

TEffectForm::~TEffectForm() {
    // The player's last events still reach the controls, which go before the strip.
    playback_->ReleasePlayer();
    // The focus leaving a time box as the dialog goes would call back into a form half gone.
    sTimePickerStart_->disconnect(this);
    sTimePickerEnd_->disconnect(this);
}

void TEffectForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!hub_.CurrentItem()) return;
    editedItem_ = hub_.CurrentItem();
    cropFrame_.SetPicture(PictureInEditPanel(*editedItem_));
    pbPreview_->ShowFrame();
    ShowMasks();
    // The sample's size follows the item's output picture.
    ShowSampleFont(sampleFont_);
    PositionSample();
    playback_->SetFile(editedItem_->SourcePath);
    // As play opens it, so that play/pause shows the pause picture while the file plays.
    playback_->Play();
    RestoreEffects();
}

void TEffectForm::done(int result) {
    // The destructor releases the player again, for a form that never got here, so ReleasePlayer
    // has to bear a second call.
    playback_->ReleasePlayer();
    QDialog::done(result);
}

void TEffectForm::RestoreEffects() {
    lTSPageEffect_->setCurrentIndex(firstPage_);
    const TEffectsToRestore shown = EffectsToRestore(*editedItem_);
    if (shown.Trim) RestoreTrim(*shown.Trim);
    if (shown.Crop) RestoreCrop(*shown.Crop);
    // Comes after the crop because the sample is placed relative to the crop frame.
    if (shown.Watermark) RestoreWatermark(*shown.Watermark);
}

// An enabled Apply button marks a tab with something to apply; the tabs' resets switch theirs off,
// so a cleared effect is not written back here.
void TEffectForm::AllEffectClick() {
    if (sbtbtnDuraOK_->isEnabled()) ApplyTrim();
    if (sbtbtnMarOK_->isEnabled()) ApplyMargins();
    if (sbtbtnWMOK_->isEnabled()) ApplyWatermark();
    close();
}

void TEffectForm::ClearAllClick() {
    ResetTrim();
    ResetMargins();
    ResetWatermark();
}
