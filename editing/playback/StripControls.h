#pragma once
// The controls of a playback strip: made, named and hinted alike in every window that has one,
// each window placing them where its layout wants them.

#include <QRect>
#include <vector>

class QLabel;
class QSlider;
class QToolButton;
class QWidget;
class TPlayerDisplayWidget;
class TSelectionSlider;

struct TStripControls {
    TPlayerDisplayWidget* Video = nullptr;
    QToolButton* CanPlay = nullptr;  // the big play button over the video
    TSelectionSlider* Process = nullptr;
    QToolButton* PlayPause = nullptr;
    QToolButton* Stop = nullptr;
    QToolButton* Silent = nullptr;
    QSlider* Volume = nullptr;
    QLabel* Time = nullptr;
    QLabel* Duration = nullptr;
    std::vector<QWidget*> Switched;  // enabled and disabled together
};

// Where the controls go in the window; the big play button is centred on the video.
struct TStripLayout {
    QRect Process, PlayPause, Stop, Silent, Volume, Time, Slash, Duration;
};

TStripControls CreateStripControls(QWidget* window, TPlayerDisplayWidget* video,
                                   const TStripLayout& layout);
