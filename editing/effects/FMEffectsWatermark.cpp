// The watermark tab of the effects editor and its sample in the edit area.
#include <QCheckBox>
#include <QCoreApplication>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "editing/effects/FMEffects.h"

namespace {

QFont QtFont(const TWatermarkFont& font) {
    QFont qt(QString::fromStdString(font.Name));
    qt.setPointSize(std::max(font.Size, 1));
    qt.setBold(font.Style.Bold);
    qt.setItalic(font.Style.Italic);
    qt.setUnderline(font.Style.Underline);
    qt.setStrikeOut(font.Style.StrikeOut);
    return qt;
}

// The dialog picks no colour: a chosen font keeps the colour it started with.
TWatermarkFont ChosenFont(const QFont& qt, int colour) {
    return {qt.family().toStdString(),
            qt.pointSize() > 0 ? qt.pointSize() : 9,
            colour,
            {qt.bold(), qt.italic(), qt.underline(), qt.strikeOut()}};
}

bool Blank(const QString& text) {
    return text.trimmed().isEmpty();
}

}  // namespace

TWatermarkFont TEffectForm::SampleResetFont() {
    return {"Microsoft Sans Serif", 9, 0xFFFFFF, {}};
}

void TEffectForm::AllowWatermarkClick() {
    const bool allowed = chkAlowWM_->isChecked();
    editWMContent_->setEnabled(allowed);
    btnWMFont_->setEnabled(allowed);
    lblWMInfo_->setVisible(allowed);
}

void TEffectForm::WatermarkTextChange() {
    const QString text = editWMContent_->text();
    const bool filled = !Blank(text);
    if (filled) {
        lblWMInfo_->setText(text);
        lblWMInfo_->adjustSize();
    }
    for (QWidget* control : std::initializer_list<QWidget*>{editWRTop_, editWRLeft_, sbtbtnWMOK_})
        control->setEnabled(filled);
    PositionSample();
}

void TEffectForm::PositionSample() {
    // The output picture is what the frame keeps, and the mark sits at its shares of it.
    const TCropRect frame = cropFrame_.Drawn();
    const int top = int(editWRTop_->value() / 100.0 * frame.Height) + frame.Top;
    const int left = int(editWRLeft_->value() / 100.0 * frame.Width) + frame.Left;
    lblWMInfo_->move(left, top);
    lblWMInfo_->raise();
}

void TEffectForm::ShowSampleFont(const TWatermarkFont& font) {
    sampleFont_ = font;
    lblWMInfo_->setFont(QtFont(font));
    lblWMInfo_->adjustSize();
}

void TEffectForm::FontClick() {
    TWatermarkFont start = sampleFont_;
    if (editedItem_ && editedItem_->Watermark)
        if (const auto font = WatermarkFont(*editedItem_->Watermark)) start = *font;
    dlgFontWMText_->setCurrentFont(QtFont(start));
    if (dlgFontWMText_->exec() != QDialog::Accepted) return;
    chosenFont_ = ChosenFont(dlgFontWMText_->selectedFont(), start.Color);
    ShowSampleFont(*chosenFont_);
    PositionSample();
}

void TEffectForm::ApplyWatermark() {
    chkAlowWM_->setChecked(true);
    AllowWatermarkClick();
    if (!editedItem_) return;
    ::ApplyWatermark(*editedItem_, editWMContent_->text().toStdString(), editWRLeft_->value(),
                     editWRTop_->value(), chosenFont_);
}

void TEffectForm::ResetWatermark() {
    editWRTop_->setValue(0);
    editWRLeft_->setValue(0);
    lblWMInfo_->setText(QCoreApplication::translate("Window", "示例水印文字"));
    ShowSampleFont(SampleResetFont());
    chkAlowWM_->setChecked(false);
    AllowWatermarkClick();
    editWMContent_->clear();
    if (editedItem_) editedItem_->Watermark.reset();
    sbtbtnWMOK_->setEnabled(false);
}

void TEffectForm::RestoreWatermark(const TWatermarkEffect& mark) {
    chkAlowWM_->setChecked(true);
    AllowWatermarkClick();
    editWMContent_->setText(QString::fromStdString(mark.Text));
    editWRTop_->setValue(int(mark.TopPercent));
    editWRLeft_->setValue(int(mark.LeftPercent));
    lblWMInfo_->setText(QString::fromStdString(mark.Text));
    if (const auto font = WatermarkFont(mark)) ShowSampleFont(*font);
    lblWMInfo_->adjustSize();
    PositionSample();
}
