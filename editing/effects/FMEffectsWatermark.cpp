// The watermark tab of the effects editor and its sample in the edit area.
#include <QCheckBox>
#include <QColorDialog>
#include <QCoreApplication>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <cmath>
#include <cstdio>

#include "ValueText.h"
#include "editing/effects/FMEffects.h"

namespace {

QFont QtFont(const TWatermarkFont& font) {
    QFont qt(QString::fromStdString(font.Name));
    // Qt accepts only point sizes above zero, so a stored size of 0 becomes 1.
    qt.setPointSize(std::max(font.Size, 1));
    qt.setBold(font.Style.Bold);
    qt.setItalic(font.Style.Italic);
    qt.setUnderline(font.Style.Underline);
    qt.setStrikeOut(font.Style.StrikeOut);
    return qt;
}

// 0x00BBGGRR
QColor QtColour(int colour) {
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

int StoredColour(const QColor& colour) {
    return colour.red() | colour.green() << 8 | colour.blue() << 16;
}

// The font as the output draws it (points at 96 dots per inch on the output picture), made as
// small as the picture is in the edit area.
QFont SampleFont(const TWatermarkFont& font, double pictureScale) {
    QFont qt = QtFont(font);
    qt.setPixelSize(std::max(1, int(std::lround(font.Size * 96.0 / 72.0 * pictureScale))));
    return qt;
}

// The font dialog picks no colour: a chosen font keeps the colour it started with.
TWatermarkFont ChosenFont(const QFont& qt, int colour) {
    // pointSize() is -1 for a font sized in pixels; such a font gets size 9, as the reset font
    // has.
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
    return DefaultWatermarkFont();
}

double TEffectForm::SamplePictureScale() const {
    if (!editedItem_) return 1.0;
    // The output's frame size as the conversion takes it: the source's unless one is set.
    const std::string& out = editedItem_->OutFrameSize;
    const std::string& size =
        out.empty() || out == kIgnoreValue ? editedItem_->SourceFrameSize : out;
    int width = 0, height = 0;
    if (std::sscanf(size.c_str(), "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0)
        return 1.0;
    // The output's rows are shown in the picture's drawn height, whatever its shape (an output
    // size of another shape, an anamorphic source) and the crop (its bands are cut from both).
    return double(cropFrame_.Picture().Height) / height;
}

void TEffectForm::AllowWatermarkClick() {
    const bool allowed = chkAlowWM_->isChecked();
    editWMContent_->setEnabled(allowed);
    btnWMFont_->setEnabled(allowed);
    btnWMColor_->setEnabled(allowed);
    lblWMInfo_->setVisible(allowed);
}

void TEffectForm::WatermarkTextChange() {
    const QString text = editWMContent_->text();
    const bool filled = !Blank(text);
    // A blank text leaves the sample's last words in place, so the label does not shrink to
    // nothing while the user retypes.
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
    // Drawn as the output draws it: the text alone, in its colour, at the picture's scale.
    lblWMInfo_->setFont(SampleFont(font, SamplePictureScale()));
    lblWMInfo_->setStyleSheet(
        QString("background: transparent; color: %1;").arg(QtColour(font.Color).name()));
    lblWMInfo_->adjustSize();
}

void TEffectForm::ColourClick() {
    dlgColorWMText_->setCurrentColor(QtColour(sampleFont_.Color));
    if (dlgColorWMText_->exec() != QDialog::Accepted) return;
    TWatermarkFont font = sampleFont_;
    font.Color = StoredColour(dlgColorWMText_->selectedColor());
    chosenFont_ = font;
    ShowSampleFont(font);
    PositionSample();
}

void TEffectForm::FontClick() {
    // The dialog starts from the font stored with the item's watermark if there is one, otherwise
    // from the sample's. Cancelling changes neither the sample nor chosenFont_.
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
    // Applying implies using the watermark, so the box is ticked even if the user had cleared it.
    chkAlowWM_->setChecked(true);
    AllowWatermarkClick();
    if (!editedItem_) return;
    ::ApplyWatermark(*editedItem_, editWMContent_->text().toStdString(), editWRLeft_->value(),
                     editWRTop_->value(), chosenFont_);
}

void TEffectForm::ResetWatermark() {
    editWRTop_->setValue(0);
    editWRLeft_->setValue(0);
    // Has to survive the clear() below: that runs WatermarkTextChange with a blank text, which
    // leaves the label's words alone.
    lblWMInfo_->setText(QCoreApplication::translate("Window", "示例水印文字"));
    ShowSampleFont(SampleResetFont());
    chkAlowWM_->setChecked(false);
    AllowWatermarkClick();
    editWMContent_->clear();
    if (editedItem_) editedItem_->Watermark.reset();
    // clear() emits nothing if the box was already empty, so Apply is switched off here as well.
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
