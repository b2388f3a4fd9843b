#pragma once
// The effects editor "编辑影片效果": plays the current task item's source, and sets its trim,
// its crop (by the frame in the edit area) and its text watermark. Made for one use, shown
// modally and freed by the main window.

#include <QDialog>
#include <QFont>
#include <optional>

#include "EffectEdits.h"
#include "editing/effects/CropFrame.h"
#include "editing/playback/StripControls.h"

// The trim points' texts: "hh:mm:ss.mmm".
std::string TrimTimeText(int64_t microseconds);

class QCheckBox;
class QColorDialog;
class QFontDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolButton;
class TCropFrameWidget;
class TEditArea;
class TPfDataAdapter;
class TPlaybackStrip;
class TPlayerDisplayWidget;
struct TMediaInfo;

class TEffectForm : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kPanelWidth = 345, kPanelHeight = 260;

    TEffectForm(QWidget* owner, TPfDataAdapter& hub);
    ~TEffectForm() override;

    // 0 the trim tab, 1 the margins tab.
    void SetFirstPage(int page) { firstPage_ = page; }
    int FirstPage() const { return firstPage_; }
    TMediaInfo* EditedItem() const { return editedItem_; }
    TPlaybackStrip& Strip() { return *playback_; }
    const TCropFrame& CropFrame() const { return cropFrame_; }
    int64_t StartTimeUs() const { return startTimeUs_; }
    int64_t EndTimeUs() const { return endTimeUs_; }

  protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

  private:
    // Controls (FMEffectsLayout.cpp)
    void CreateControls();
    void CreateVideoPanels();
    void CreateStrip();
    QWidget* CreateTrimTab();
    QWidget* CreateMarginTab();
    QWidget* CreateWatermarkTab();
    void CreateBottom();
    void Connect();

    void RestoreEffects();
    void AllEffectClick();
    void ClearAllClick();

    // Trim tab (FMEffectsTabs.cpp)
    void SetBeginClick();
    void SetEndClick();
    void ApplyTrim();
    void ResetTrim();
    void RestoreTrim(const TDurationEft& trim);
    // A start or end typed into its box: taken as if marked on the slider.
    void StartTyped();
    void EndTyped();
    // The slider position of a time.
    int SliderPosition(int64_t timeUs) const;

    // Margins tab (FMEffectsTabs.cpp)
    void CropReleased();
    void ShowMasks();
    void ShowMarginTexts(const TMarginTexts& texts);
    void ApplyMargins();
    void ResetMargins();
    void RestoreCrop(const TCropEft& crop);
    void RemoveBlackBarsClick();

    // Watermark tab (FMEffectsWatermark.cpp)
    void AllowWatermarkClick();
    void WatermarkTextChange();
    void PositionSample();
    void FontClick();
    void ColourClick();
    // How much smaller the picture is in the edit area than the output's frame.
    double SamplePictureScale() const;
    void ApplyWatermark();
    void ResetWatermark();
    void RestoreWatermark(const TWatermarkEffect& mark);
    void ShowSampleFont(const TWatermarkFont& font);
    // The sample's font at first and after a reset.
    static TWatermarkFont SampleResetFont();

    TPfDataAdapter& hub_;
    int firstPage_ = 0;
    TMediaInfo* editedItem_ = nullptr;
    int64_t startTimeUs_ = 0, endTimeUs_ = 0;
    TCropFrame cropFrame_{kPanelWidth, kPanelHeight};
    std::optional<TWatermarkFont> chosenFont_;
    TWatermarkFont sampleFont_;  // what the sample shows
    TPlaybackStrip* playback_ = nullptr;

    // Video preview and edit area
    TPlayerDisplayWidget* spnlOriginalVdo_ = nullptr;
    QWidget* spnlhideTop_ = nullptr;
    QWidget* spnlhideLeft_ = nullptr;
    QWidget* spnlhideRight_ = nullptr;
    QWidget* spnlhideBtm_ = nullptr;
    TEditArea* spnlOpparea_ = nullptr;
    TCropFrameWidget* pbPreview_ = nullptr;
    QLabel* lblWMInfo_ = nullptr;
    // Playback strip
    TStripControls strip_;
    QPushButton* btnSetBegin_ = nullptr;
    QPushButton* btnSetEnd_ = nullptr;
    QToolButton* btnPrevFrame_ = nullptr;
    QToolButton* btnNextFrame_ = nullptr;
    // Tabs
    QTabWidget* lTSPageEffect_ = nullptr;
    QLineEdit* sTimePickerStart_ = nullptr;
    QLineEdit* sTimePickerEnd_ = nullptr;
    QPushButton* sbtbtnDuraOK_ = nullptr;
    QPushButton* sbtbtnDuraCancel_ = nullptr;
    QLineEdit* editTop_ = nullptr;
    QLineEdit* editLeft_ = nullptr;
    QLineEdit* editRight_ = nullptr;
    QLineEdit* editBtm_ = nullptr;
    QPushButton* sbtbtnMarOK_ = nullptr;
    QPushButton* sbtbtnMarCancel_ = nullptr;
    QPushButton* sbtbtnMarBars_ = nullptr;
    QCheckBox* chkAlowWM_ = nullptr;
    QLineEdit* editWMContent_ = nullptr;
    QPushButton* btnWMFont_ = nullptr;
    QPushButton* btnWMColor_ = nullptr;
    QSpinBox* editWRTop_ = nullptr;
    QSpinBox* editWRLeft_ = nullptr;
    QPushButton* sbtbtnWMOK_ = nullptr;
    QPushButton* sbtbtnWMCancel_ = nullptr;
    QFontDialog* dlgFontWMText_ = nullptr;
    QColorDialog* dlgColorWMText_ = nullptr;
    QPushButton* btnAllEffect_ = nullptr;
    QPushButton* btnClearall_ = nullptr;
};
