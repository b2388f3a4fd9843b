#pragma once
// Picture subtitles (PGS, VobSub, DVB): each cue's bitmaps in their palette, moved from the
// subtitle's canvas onto the picture the user keeps and scaled with it. A bitmap that the
// crop would cut is moved inside the kept picture when it fits there.

#include <cstdint>
#include <deque>
#include <vector>

#include "video/SubtitleCues.h"

class TPictureSubtitles : public TSubtitleCues {
  public:
    // The canvas the bitmaps are placed on: the decoder's size, else `defaultWidth` x
    // `defaultHeight` (DVB's 720x576), else the source picture.
    TPictureSubtitles(const AVCodecContext* decoder, const TBurnPlacement& placement,
                      int defaultWidth, int defaultHeight);

    void Add(const AVSubtitle& subtitle, int64_t start, int64_t end) override;
    bool Prepare(int64_t time) override;
    void Draw(TPictureBlend& picture) override;

  private:
    // One bitmap at the encoded frame's scale: palette indices and the palette (0xAARRGGBB).
    struct TBitmap {
        int Left = 0, Top = 0, Width = 0, Height = 0;
        std::vector<uint8_t> Indices;
        uint32_t Palette[256] = {};
    };
    struct TCue {
        int64_t Start = 0, End = kUntilNextCue;
        std::vector<TBitmap> Bitmaps;
    };
    TBitmap Place(const AVSubtitleRect& rect) const;

    const AVCodecContext* decoder_;
    TBurnPlacement placement_;
    int defaultWidth_, defaultHeight_;
    std::deque<TCue> cues_;  // in the order of their start
    std::vector<const TCue*> shown_;
};
