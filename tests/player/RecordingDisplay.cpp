#include "RecordingDisplay.h"

#include <algorithm>
#include <cstring>

void TRecordingDisplay::ClientSize(int& width, int& height) {
    std::lock_guard lock(lock_);
    width = clientWidth_;
    height = clientHeight_;
}

bool TRecordingDisplay::OpenSurface(int width, int height) {
    std::lock_guard lock(lock_);
    surfaceWidth_ = width;
    surfaceHeight_ = height;
    // Reopening also clears earlier fills, even at an unchanged size.
    surface_.assign(size_t(width) * height, 0);
    return true;
}

void TRecordingDisplay::ShowPicture(const TYUVPicture& picture, const TDisplayRect& rect) {
    std::lock_guard lock(lock_);
    ++shown_.Count;
    shown_.Rect = rect;
    shown_.Width = picture.Width;
    shown_.Height = picture.Height;
    shown_.Subtitles = picture.Subtitles ? *picture.Subtitles : TSubtitleLayer();
    shown_.Luma.resize(size_t(picture.Width) * picture.Height);
    for (int row = 0; row < picture.Height; ++row)
        std::memcpy(shown_.Luma.data() + size_t(row) * picture.Width,
                    picture.Planes[0] + size_t(row) * picture.Linesizes[0], size_t(picture.Width));
}

void TRecordingDisplay::FillRect(const TDisplayRect& rect, uint32_t rgb) {
    std::lock_guard lock(lock_);
    // Clipped to the surface: X -4 with Width 10 fills columns 0 to 5.
    for (int y = std::max(rect.Y, 0); y < std::min(rect.Y + rect.Height, surfaceHeight_); ++y)
        for (int x = std::max(rect.X, 0); x < std::min(rect.X + rect.Width, surfaceWidth_); ++x)
            surface_[size_t(y) * surfaceWidth_ + x] = rgb;
}

void TRecordingDisplay::Update(const TDisplayRect&) {
    std::lock_guard lock(lock_);
    ++updates_;
}

void TRecordingDisplay::Resize(int width, int height) {
    {
        std::lock_guard lock(lock_);
        clientWidth_ = width;
        clientHeight_ = height;
    }
    // Called with the lock released: a handler that asks for ClientSize would otherwise block on
    // the same mutex.
    NotifyResized(width, height);
}

TRecordingDisplay::TShown TRecordingDisplay::LastShown() const {
    std::lock_guard lock(lock_);
    return shown_;
}

int TRecordingDisplay::SurfaceWidth() const {
    std::lock_guard lock(lock_);
    return surfaceWidth_;
}

int TRecordingDisplay::SurfaceHeight() const {
    std::lock_guard lock(lock_);
    return surfaceHeight_;
}

uint32_t TRecordingDisplay::Pixel(int x, int y) const {
    std::lock_guard lock(lock_);
    return surface_.at(size_t(y) * surfaceWidth_ + x);
}

int TRecordingDisplay::Updates() const {
    std::lock_guard lock(lock_);
    return updates_;
}

int PatternFrame(const TRecordingDisplay::TShown& shown) {
    if (shown.Width <= 0 || shown.Height <= 0) return -1;
    // The marker sits in the black strip below the bars, centred in it.
    const int barsBottom = (shown.Height * 3 / 4) & ~1;
    // For a height of 128 the bars end at 96, so row 112 is read.
    const int row = (barsBottom + shown.Height) / 2;
    const uint8_t* line = shown.Luma.data() + size_t(row) * shown.Width;
    // The first bright pixel is the marker's left edge. Adding 8 rounds to the nearest multiple of
    // 16, so an edge at 47 or 49 gives 3 either way.
    for (int x = 0; x < shown.Width; ++x)
        if (line[x] > 128) return (x + 8) / 16;
    return -1;
}
