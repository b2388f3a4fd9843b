#pragma once
// The cues of the subtitle track burned into the pictures, as one kind of subtitles keeps
// them (text laid out by libass, or pictures), and where they go in the encoded frame.

#include <cstdint>

#include "TextSubtitleRenderer.h"
#include "video/PictureBlend.h"
#include "video/VideoScaler.h"

// What of the source picture the output keeps, and where it lies in the encoded frame.
// Subtitles are placed on the picture the user keeps, at the size it is encoded.
struct TBurnPlacement {
    int SourceWidth = 0, SourceHeight = 0;         // of the decoded pictures
    TCropBands Bands;                              // cut off them
    int Left = 0, Top = 0, Width = 0, Height = 0;  // the kept picture in the encoded frame

    int KeptWidth() const { return SourceWidth - Bands.Left - Bands.Right; }
    int KeptHeight() const { return SourceHeight - Bands.Top - Bands.Bottom; }
};

class TSubtitleCues {
  public:
    virtual ~TSubtitleCues() = default;
    // One decoded subtitle shown from `start` to `end`, microseconds of the output
    // (kUntilNextCue: until the next one).
    virtual void Add(const AVSubtitle& subtitle, int64_t start, int64_t end) = 0;
    // Whether anything is on screen at `time` (microseconds of the output, rising from call
    // to call); Draw then draws it.
    virtual bool Prepare(int64_t time) = 0;
    virtual void Draw(TPictureBlend& picture) = 0;
};
