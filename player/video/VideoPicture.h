#pragma once
// The pictures between the decoders and the display: the YUV 4:2:0 overlay a picture is
// copied into, the two slots of the picture queue and the four of the subtitle queue.

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "FFApi.h"
#include "PlayerDisplay.h"

class TOverlay {
  public:
    TOverlay(int width, int height);  // even sizes

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Luma, Cb, Cr.
    uint8_t* Plane(int index) { return planes_[index].data(); }
    int Linesize(int index) const { return index == 0 ? width_ : width_ / 2; }
    TYUVPicture Picture();
    // Held while the planes are written or read.
    std::mutex& Lock() { return lock_; }

  private:
    int width_;
    int height_;
    std::vector<uint8_t> planes_[3];
    std::mutex lock_;
};

struct TVideoPicture {
    double PTS = 0;         // seconds
    double TargetTime = 0;  // seconds, when the picture is due
    int64_t Position = -1;  // byte position of its packet
    std::unique_ptr<TOverlay> Overlay;
    int Width = 0;  // even
    int Height = 0;
    AVRational SampleAspect{0, 1};
    bool Allocated = false;
};

struct TSubPicture {
    double PTS = 0;  // seconds
    AVSubtitle Subtitle{};
};

// Graphic subtitle palettes as the blend wants them: each RGBA entry becomes Y'CbCr (BT.601
// studio range) with the same alpha, packed as A, Y, Cb, Cr from the top byte down.
void ConvertPaletteToYUV(AVSubtitleRect& rect);
// Blends a rectangle with a converted palette into the overlay, clipped to it.
void BlendSubtitleRect(TOverlay& overlay, const AVSubtitleRect& rect);
