#pragma once
// The playback strip shared by the effects editor and the preview panel: a player drawing into
// the strip's video panel, the big play button, play/pause, stop, mute, volume, the seek
// slider and the time texts. Each window places the controls; the strip runs them by the
// rules they share, with the differences the window names.

#include <QObject>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "PreviewPlayer.h"
#include "editing/playback/StripControls.h"
#include "shell/kit/ImageList.h"

class TPfDataAdapter;

// Where the strips differ.
struct TStripRules {
    int TickFrequency = 10;
    bool LogFileOpen = false;          // the file's information and size go to the log
    bool EnableOnFileOpen = false;     // else the controls are enabled after a successful open
    bool PlayPauseEnablesStop = true;  // pausing by play/pause also enables stop
    bool ChangeComputesTime = true;    // a slider move also sets the current time
    bool SliderStepsPictures = false;  // one slider step is one picture, else one pixel
};

// The time texts the strips show: hours, minutes and seconds.
std::string StripTimeText(int64_t microseconds);

class TPlaybackStrip : public QObject {
    Q_OBJECT
  public:
    // The 16-pixel control pictures: 0 stop, 1 pause, 2 play, 4 muted, 5 sound.
    enum { kStopImage = 0, kPauseImage = 1, kPlayImage = 2, kMutedImage = 4, kSoundImage = 5 };

    // The window releases the player before its controls go.
    TPlaybackStrip(const TStripControls& controls, const TStripRules& rules, TPfDataAdapter& hub,
                   QObject* parent);

    // A new player with the strip's handlers; the libraries are loaded when they are not.
    void CreatePlayer();
    // Stops and frees the player; the strip then does nothing until the next one.
    void ReleasePlayer();
    TPreviewPlayer* Player() const { return player_.get(); }

    // The file that play opens.
    // The file played from now on; until it opens, the times read zero and play/pause shows
    // play, whatever the last one did.
    void SetFile(const std::string& path);
    const std::string& File() const { return file_; }
    // Opens the file into the video panel; a failure goes to the log.
    bool Open();
    // Opens as play does: the pause picture shown, the big play button hidden; after a failed
    // open the big play button stays for another try.
    void Play();
    // The play/pause key: play/pause when it is enabled, else the big play button.
    void PlayPauseKey();
    // The stopped state: big play button shown, slider at 0, play/pause enabled alone.
    void StopPlayback();
    void EnableControls(bool enabled);
    // Blanks the video panel.
    void ClearVideo();

    // Moves the slider by `pictures` (negative: back); false when nothing is open.
    bool StepPictures(int pictures);
    // Moves the slider by whole seconds.
    bool StepSeconds(int seconds);
    int64_t FrameDurationUs() const { return frameDurationUs_; }

    int64_t DurationUs() const { return durationUs_; }
    int64_t CurrentTimeUs() const { return currentTimeUs_; }

  private:
    void Connect();
    void ShowPlayPicture(int index);
    void PlayPauseClick();
    void SilentClick();
    void ProcessChange(int position);
    void FileOpened(int64_t duration, int frameWidth, int frameHeight, int& screenWidth,
                    int& screenHeight);
    void PositionChanged(int64_t pts);

    TStripControls controls_;
    TStripRules rules_;
    TPfDataAdapter& hub_;
    TImageList images_;
    std::unique_ptr<TPreviewPlayer> player_;
    std::string file_;
    int playPicture_ = kPlayImage;
    int64_t durationUs_ = 0;
    int64_t currentTimeUs_ = 0;
    int64_t frameDurationUs_ = 0;
    bool sliderEcho_ = false;
};
