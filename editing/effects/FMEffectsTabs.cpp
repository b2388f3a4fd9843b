// The trim and margins tabs of the effects editor.
#include <QCheckBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>
#include <algorithm>

#include "BlackBars.h"
#include "UnitTools.h"
#include "editing/effects/CropFrameWidget.h"
#include "editing/effects/FMEffects.h"
#include "editing/playback/PlaybackStrip.h"
#include "editing/playback/SelectionSlider.h"

namespace {

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

std::string TrimTimeText(int64_t microseconds) {
    return TPFTools::TimeText(std::max<int64_t>(0, microseconds));
}

int TEffectForm::SliderPosition(int64_t timeUs) const {
    const int64_t duration = playback_->DurationUs();
    if (duration <= 0) return 0;
    return int(int64_t(strip_.Process->maximum()) * std::clamp<int64_t>(timeUs, 0, duration) /
               duration);
}

void TEffectForm::SetBeginClick() {
    strip_.Process->SetSelStart(strip_.Process->value());
    startTimeUs_ = playback_->CurrentTimeUs();
    sTimePickerStart_->setText(Text(TrimTimeText(startTimeUs_)));
    sbtbtnDuraOK_->setEnabled(TrimApplicable(startTimeUs_, endTimeUs_));
    if (editedItem_) MarkTrimStart(*editedItem_, strip_.Process->SelStart());
}

void TEffectForm::SetEndClick() {
    strip_.Process->SetSelEnd(strip_.Process->value());
    endTimeUs_ = playback_->CurrentTimeUs();
    sTimePickerEnd_->setText(Text(TrimTimeText(endTimeUs_)));
    sbtbtnDuraOK_->setEnabled(TrimApplicable(startTimeUs_, endTimeUs_));
    if (editedItem_) MarkTrimEnd(*editedItem_, strip_.Process->SelEnd());
}

void TEffectForm::StartTyped() {
    const std::optional<int64_t> typed = ParseClockTime(sTimePickerStart_->text().toStdString());
    if (!typed) {
        sTimePickerStart_->setText(Text(TrimTimeText(startTimeUs_)));
        return;
    }
    startTimeUs_ = playback_->DurationUs() > 0 ? std::min(*typed, playback_->DurationUs()) : *typed;
    sTimePickerStart_->setText(Text(TrimTimeText(startTimeUs_)));
    strip_.Process->SetSelStart(SliderPosition(startTimeUs_));
    sbtbtnDuraOK_->setEnabled(TrimApplicable(startTimeUs_, endTimeUs_));
    if (editedItem_) MarkTrimStart(*editedItem_, strip_.Process->SelStart());
}

void TEffectForm::EndTyped() {
    const std::optional<int64_t> typed = ParseClockTime(sTimePickerEnd_->text().toStdString());
    if (!typed) {
        sTimePickerEnd_->setText(Text(TrimTimeText(endTimeUs_)));
        return;
    }
    endTimeUs_ = playback_->DurationUs() > 0 ? std::min(*typed, playback_->DurationUs()) : *typed;
    sTimePickerEnd_->setText(Text(TrimTimeText(endTimeUs_)));
    strip_.Process->SetSelEnd(SliderPosition(endTimeUs_));
    sbtbtnDuraOK_->setEnabled(TrimApplicable(startTimeUs_, endTimeUs_));
    if (editedItem_) MarkTrimEnd(*editedItem_, strip_.Process->SelEnd());
}

void TEffectForm::ApplyTrim() {
    // The leading :: picks the free function; without it the name would find this method, which
    // takes no arguments.
    if (editedItem_) ::ApplyTrim(*editedItem_, startTimeUs_, endTimeUs_);
}

void TEffectForm::ResetTrim() {
    sTimePickerStart_->setText(Text(TrimTimeText(0)));
    sTimePickerEnd_->setText(Text(TrimTimeText(0)));
    strip_.Process->SetSelEnd(0);
    strip_.Process->SetSelStart(0);
    startTimeUs_ = endTimeUs_ = 0;
    if (editedItem_) editedItem_->Duration.reset();
    sbtbtnDuraOK_->setEnabled(false);
}

void TEffectForm::RestoreTrim(const TDurationEft& trim) {
    // The marks go where the times are: the stored positions may count another slider's steps
    // (once pixels, now pictures).
    strip_.Process->SetSelStart(SliderPosition(trim.StartTime));
    strip_.Process->SetSelEnd(SliderPosition(trim.StartTime + trim.Length));
    sTimePickerStart_->setText(Text(TrimTimeText(trim.StartTime)));
    sTimePickerEnd_->setText(Text(TrimTimeText(trim.StartTime + trim.Length)));
}

void TEffectForm::CropReleased() {
    ShowMasks();
    ShowMarginTexts(cropFrame_.MarginTexts());
    // The sample's place depends on the frame, so a changed frame moves it, but only while a
    // watermark is allowed and has a text.
    if (chkAlowWM_->isChecked() && !editWMContent_->text().trimmed().isEmpty()) PositionSample();
}

// With bottom 26 and right 45, the bottom mask starts at y 260 - 26 = 234 and the right one at x
// 345 - 45 = 300. The masks overlap in the corners, which does not show because they share one
// opaque colour.
void TEffectForm::ShowMasks() {
    const TCropMasks masks = cropFrame_.Masks();
    spnlhideTop_->setGeometry(0, 0, kPanelWidth, masks.Top);
    spnlhideBtm_->setGeometry(0, kPanelHeight - masks.Bottom, kPanelWidth, masks.Bottom);
    spnlhideLeft_->setGeometry(0, 0, masks.Left, kPanelHeight);
    spnlhideRight_->setGeometry(kPanelWidth - masks.Right, 0, masks.Right, kPanelHeight);
    for (QWidget* mask : {spnlhideTop_, spnlhideBtm_, spnlhideLeft_, spnlhideRight_})
        mask->setVisible(mask->width() > 0 && mask->height() > 0);
}

void TEffectForm::ShowMarginTexts(const TMarginTexts& texts) {
    editTop_->setText(Text(texts.Top));
    editLeft_->setText(Text(texts.Left));
    editRight_->setText(Text(texts.Right));
    editBtm_->setText(Text(texts.Bottom));
}

void TEffectForm::ApplyMargins() {
    if (!editedItem_) return;
    // The frame's own margins: the texts show them cut to four characters.
    const TCropMargins& margins = cropFrame_.Margins();
    ::ApplyMargins(*editedItem_, margins.Left, margins.Top, margins.Right, margins.Bottom);
}

void TEffectForm::ResetMargins() {
    for (QLineEdit* text : {editBtm_, editRight_, editTop_, editLeft_}) text->setText("0%");
    cropFrame_.Reset();
    pbPreview_->ShowFrame();
    ShowMasks();
    if (editedItem_) editedItem_->Crop.reset();
    // Needed besides the textChanged rule, since boxes that already read "0%" emit nothing.
    sbtbtnMarOK_->setEnabled(false);
}

void TEffectForm::RestoreCrop(const TCropEft& crop) {
    const TCropMargins margins = CropOnPicture(crop, cropFrame_.Picture());
    cropFrame_.Restore(margins);
    pbPreview_->ShowFrame();
    ShowMasks();
    ShowMarginTexts({ShortestDecimal(margins.Top), ShortestDecimal(margins.Left),
                     ShortestDecimal(margins.Right), ShortestDecimal(margins.Bottom)});
}

// The frame around the picture inside the black bars found over the whole source; the crop
// takes it when applied, as after a drag.
void TEffectForm::RemoveBlackBarsClick() {
    if (!editedItem_) return;
    TBlackBars bars;
    std::string error;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const bool found = FindBlackBars(editedItem_->SourcePath, bars, error);
    QGuiApplication::restoreOverrideCursor();
    if (!found) {
        QMessageBox::warning(this, windowTitle(),
                             QCoreApplication::translate("Window", "无法查找黑边: ") + Text(error));
        return;
    }
    cropFrame_.Restore(BarMargins(bars));
    pbPreview_->ShowFrame();
    CropReleased();
}
