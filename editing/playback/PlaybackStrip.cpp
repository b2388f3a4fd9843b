#include "editing/playback/PlaybackStrip.h"

#include <QLabel>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cmath>

#include "FFDecode.h"
#include "PfDataAdapter.h"
#include "TextFormat.h"
#include "TrackUse.h"
#include "UnitTools.h"
#include "editing/playback/SelectionSlider.h"
#include "shell/bridges/PlayerDisplayWidget.h"

std::string StripTimeText(int64_t microseconds) {
    // Eight characters are the length of "00:00:00"; whatever follows them is cut off.
    return TPFTools::TimeText(microseconds).substr(0, 8);
}

TPlaybackStrip::TPlaybackStrip(const TStripControls& controls, const TStripRules& rules,
                               TPfDataAdapter& hub, QObject* parent)
    : QObject(parent),
      controls_(controls),
      rules_(rules),
      hub_(hub),
      images_(ResourceFolder(), "Controls", 11) {
    controls_.PlayPause->setIcon(images_.Icon(kPlayImage));
    controls_.Stop->setIcon(images_.Icon(kStopImage));
    controls_.Silent->setIcon(images_.Icon(kSoundImage));
    controls_.Volume->setRange(0, 128);
    controls_.Volume->setValue(64);
    controls_.Time->setText("00:00:00");
    controls_.Duration->setText("00:00:00");
    Connect();
}

void TPlaybackStrip::Connect() {
    connect(controls_.PlayPause, &QToolButton::clicked, this, [this] { PlayPauseClick(); });
    connect(controls_.CanPlay, &QToolButton::clicked, this, [this] { Play(); });
    connect(controls_.Stop, &QToolButton::clicked, this, [this] { StopPlayback(); });
    connect(controls_.Silent, &QToolButton::clicked, this, [this] { SilentClick(); });
    connect(controls_.Volume, &QSlider::valueChanged, this, [this](int value) {
        if (player_) player_->SetAudioVolume(value);
    });
    connect(controls_.Process, &QSlider::valueChanged, this,
            [this](int position) { ProcessChange(position); });
    // Holding the slider pauses a playing file; letting go resumes it.
    auto toggle = [this] {
        if (player_) player_->TogglePause();
    };
    connect(controls_.Process, &TSelectionSlider::MouseDown, this, toggle);
    connect(controls_.Process, &TSelectionSlider::MouseUp, this, toggle);
}

// Neither stops nor opens the player, so a caller changing files stops playback itself. An empty
// path makes Open and Play return at once.
void TPlaybackStrip::SetFile(const std::string& path) {
    file_ = path;
    controls_.Time->setText("00:00:00");
    controls_.Duration->setText("00:00:00");
    ShowPlayPicture(kPlayImage);
}

void TPlaybackStrip::CreatePlayer() {
    std::string error;
    if (!TPreviewPlayer::AVLibLoaded() &&
        !TPreviewPlayer::LoadAVLib(hub_.StartFolder() + hub_.LibraryFolderName(), error))
        hub_.LogLine(error);
    player_ = std::make_unique<TPreviewPlayer>();
    player_->SetOnFileOpen([this](void*, int64_t duration, int width, int height, int& screenWidth,
                                  int& screenHeight) {
        FileOpened(duration, width, height, screenWidth, screenHeight);
    });
    player_->SetOnPosition([this](void*, int64_t pts) { PositionChanged(pts); });
    // What plays is what the volume slider shows.
    player_->SetAudioVolume(controls_.Volume->value());
    player_->SetOnState([this](void*, TPlayState state) {
        // The end of a file whose last picture comes before its stated end; the stop waits
        // for the player's event thread, so it runs after this handler.
        if (state == psEnd)
            QTimer::singleShot(0, this, [this] {
                if (!player_ || player_->PlayState() != psEnd) return;
                controls_.Time->setText(controls_.Duration->text());
                StopPlayback();
            });
    });
}

void TPlaybackStrip::ReleasePlayer() {
    if (!player_) return;
    player_->Stop(true);
    player_.reset();
}

bool TPlaybackStrip::Open() {
    if (!player_ || file_.empty()) return false;
    // The subtitle the conversion burns in, and no other, as chosen when play is pressed.
    const TMediaInfo* item = hub_.CurrentItem();
    const int burned = item && item->SourcePath == file_ ? BurnedSubtitleStream(*item) : -1;
    player_->SetSubtitleStream(burned >= 0 ? burned : TPreviewPlayer::kNoSubtitles);
    if (player_->Open(file_, controls_.Video)) return true;
    hub_.LogLine(player_->LastErrMsg());
    return false;
}

void TPlaybackStrip::Play() {
    if (!player_ || file_.empty()) return;
    if (!Open()) {
        // The big play button stays, so that the file can be tried again.
        ShowPlayPicture(kPlayImage);
        controls_.CanPlay->show();
        return;
    }
    ShowPlayPicture(kPauseImage);
    controls_.CanPlay->hide();
    if (!rules_.EnableOnFileOpen) EnableControls(true);
}

void TPlaybackStrip::PlayPauseKey() {
    if (controls_.PlayPause->isEnabled())
        PlayPauseClick();
    else if (!controls_.CanPlay->isHidden())
        Play();
}

void TPlaybackStrip::StopPlayback() {
    // The player stops before the panel is cleared, so that it does not draw over the blank
    // picture.
    if (player_) player_->Stop(true);
    ClearVideo();
    controls_.CanPlay->show();
    controls_.Process->setValue(0);
    ShowPlayPicture(kPlayImage);
    EnableControls(false);
    // Must follow EnableControls(false), which also disables play/pause when the window lists it
    // in Switched.
    controls_.PlayPause->setEnabled(true);
}

void TPlaybackStrip::EnableControls(bool enabled) {
    for (QWidget* control : controls_.Switched) control->setEnabled(enabled);
}

void TPlaybackStrip::ClearVideo() {
    controls_.Video->Clear();
}

void TPlaybackStrip::ShowPlayPicture(int index) {
    playPicture_ = index;
    controls_.PlayPause->setIcon(images_.Icon(index));
}

void TPlaybackStrip::PlayPauseClick() {
    if (!player_) return;
    // Slider at 0 with stop disabled is how StopPlayback leaves the strip, so the click starts the
    // file from the beginning. In other states it toggles pause, and playPicture_, not the player,
    // decides which picture comes next.
    if (controls_.Process->value() == 0 && !controls_.Stop->isEnabled()) {
        Play();
        return;
    }
    player_->TogglePause();
    if (playPicture_ == kPauseImage) {
        ShowPlayPicture(kPlayImage);
        if (rules_.PlayPauseEnablesStop) controls_.Stop->setEnabled(true);
    } else {
        ShowPlayPicture(kPauseImage);
    }
}

void TPlaybackStrip::SilentClick() {
    if (!player_) return;
    const bool mute = !player_->Mute();
    player_->SetMute(mute);
    controls_.Silent->setIcon(images_.Icon(mute ? kMutedImage : kSoundImage));
    controls_.Volume->setEnabled(!mute);
}

// Runs for every change of the slider's value, whoever made it. A set sliderEcho_ means
// PositionChanged moved the slider, so the flag is cleared and no seek follows; otherwise playback
// would keep seeking to its own position.
void TPlaybackStrip::ProcessChange(int position) {
    const int maximum = controls_.Process->maximum();
    if (sliderEcho_) {
        sliderEcho_ = false;
    } else {
        // After a user's move the flag makes the next position report leave the slider where it
        // was put.
        sliderEcho_ = true;
        // Multiplying before dividing keeps the precision: position 50 of 200 in a 60,000,000 µs
        // file seeks to 15,000,000 µs.
        if (player_ && maximum > 0) player_->Seek(0, false, durationUs_ * position / maximum);
    }
    // Applies to moves by playback as well as by the user; an empty slider range gives 0 instead
    // of a division by zero.
    if (rules_.ChangeComputesTime)
        currentTimeUs_ =
            maximum > 0 ? std::llround(double(position) / maximum * double(durationUs_)) : 0;
}

void TPlaybackStrip::FileOpened(int64_t duration, int frameWidth, int frameHeight, int& screenWidth,
                                int& screenHeight) {
    if (rules_.LogFileOpen) {
        hub_.LogLine(player_->Decoder().FileInfoText());
        hub_.LogLine(FormatText("Duration: %s, Resolution: %dx%d", StripTimeText(duration).c_str(),
                                frameWidth, frameHeight));
    }
    frameDurationUs_ = player_->Decoder().VideoFrameDuration();
    screenWidth = controls_.Video->width();
    screenHeight = controls_.Video->height();
    durationUs_ = duration;
    controls_.Duration->setText(QString::fromStdString(StripTimeText(duration)));
    controls_.Time->setText("00:00:00");
    if (rules_.EnableOnFileOpen) EnableControls(true);
    TSelectionSlider& slider = *controls_.Process;
    slider.setTickInterval(rules_.TickFrequency);
    const bool pictureSteps = rules_.SliderStepsPictures && frameDurationUs_ > 0 && duration > 0;
    slider.setMaximum(pictureSteps ? int(std::max<int64_t>(1, duration / frameDurationUs_))
                                   : slider.width());
    slider.SetSelStart(0);
    slider.SetSelEnd(0);
    slider.SetThumbShown(duration > 0);
    slider.setValue(0);
    sliderEcho_ = true;
}

bool TPlaybackStrip::StepPictures(int pictures) {
    TSelectionSlider& slider = *controls_.Process;
    if (!player_ || durationUs_ <= 0 || !slider.isEnabled()) return false;
    slider.setValue(std::clamp(slider.value() + pictures, 0, slider.maximum()));
    return true;
}

bool TPlaybackStrip::StepSeconds(int seconds) {
    const int maximum = controls_.Process->maximum();
    if (durationUs_ <= 0 || maximum <= 0) return false;
    // The steps of a second, at least one.
    const int steps = int(std::max<int64_t>(1, std::llround(maximum * 1e6 / double(durationUs_))));
    return StepPictures(seconds * steps);
}

void TPlaybackStrip::PositionChanged(int64_t pts) {
    controls_.Time->setText(QString::fromStdString(StripTimeText(pts)));
    if (pts >= 0 && durationUs_ > 0) {
        // When the flag is clear, it is set just before setValue so that ProcessChange takes the
        // move as playback's. If the value stays the same, Qt emits no signal and the next report
        // clears the flag instead.
        if (sliderEcho_) {
            sliderEcho_ = false;
        } else {
            sliderEcho_ = true;
            // pts is 64-bit, so the product is too: maximum 224 at 15 of 60 seconds gives 56.
            controls_.Process->setValue(int(controls_.Process->maximum() * pts / durationUs_));
        }
    }
    // Comparing the shown texts ends playback once both read the same second. The stop is queued
    // so that it runs after this callback, and is skipped if the player is gone or no longer
    // playing by then.
    if (controls_.Time->text() == controls_.Duration->text())
        QTimer::singleShot(0, this, [this] {
            if (player_ && player_->Playing()) StopPlayback();
        });
}
