#pragma once
// The preview panel below the quick parameters: plays the current task item's source in a
// small video panel, with the playback strip, a choice of display aspect and snapshots.

#include <QCoreApplication>
#include <QWidget>
#include <string>

#include "editing/playback/StripControls.h"
#include "shell/kit/ViewPorts.h"

class QComboBox;
class QLabel;
class QToolButton;
class TPlaybackStrip;
class TPlayerDisplayWidget;
struct TMediaInfo;
struct TShellContext;

// The entries of `cbbScreen` and the aspect ratio each gives the player: 0 keeps the
// source's aspect, -1 fills the panel.
struct TScreenChoice {
    const char* Entry;
    float AspectRatio;
};
inline constexpr TScreenChoice kScreenChoices[] = {
    {QT_TRANSLATE_NOOP("Window", "原始比例"), 0},
    {QT_TRANSLATE_NOOP("Window", "适应屏幕"), -1},
    {QT_TRANSLATE_NOOP("Window", "4:3 视图"), 4.0f / 3},
    {QT_TRANSLATE_NOOP("Window", "16:9 视图"), 16.0f / 9},
    {QT_TRANSLATE_NOOP("Window", "1.85:1 视图"), 1.85f},
    {QT_TRANSLATE_NOOP("Window", "2.35:1 视图"), 2.35f}};

class TPlayControlFrm : public QWidget, public TPreviewPort {
    Q_OBJECT
  public:
    // Registers item slot 1 of the hub and enters itself as the context's preview.
    TPlayControlFrm(QWidget* parent, TShellContext& context);
    ~TPlayControlFrm() override;

    void SetPreviewActive(bool active) override;
    void PlayPause() override;
    void OnItemChanged(TMediaInfo* item);
    TPlaybackStrip& Strip() { return *playback_; }

  private:
    void CreateControls();
    void ScreenChange(int index);
    void SnapClick();

    TShellContext& context_;
    TPlaybackStrip* playback_ = nullptr;
    TStripControls strip_;
    QComboBox* cbbScreen_ = nullptr;
    TPlayerDisplayWidget* spnlPlay_ = nullptr;
    QLabel* lblCaption_ = nullptr;
    QToolButton* btnSnap_ = nullptr;
};
