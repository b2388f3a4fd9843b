#pragma once
// A display for the player's tests: it keeps what it was asked to show. Thread-safe.

#include <cstdint>
#include <mutex>
#include <vector>

#include "PlayerDisplay.h"

class TRecordingDisplay : public TPlayerDisplay {
  public:
    TRecordingDisplay(int width, int height) : clientWidth_(width), clientHeight_(height) {}

    void ClientSize(int& width, int& height) override;
    bool OpenSurface(int width, int height) override;
    void ShowPicture(const TYUVPicture& picture, const TDisplayRect& rect) override;
    void FillRect(const TDisplayRect& rect, uint32_t rgb) override;
    void Update(const TDisplayRect&) override;

    // As the host window does when it changes.
    void Resize(int width, int height);

    struct TShown {
        int Count = 0;  // pictures shown so far
        TDisplayRect Rect;
        int Width = 0, Height = 0;
        std::vector<uint8_t> Luma;  // Width x Height
        TSubtitleLayer Subtitles;   // the text laid over it, placed in Rect
    };
    TShown LastShown() const;
    int SurfaceWidth() const;
    int SurfaceHeight() const;
    // The surface's pixel (0xRRGGBB) as the fills left it.
    uint32_t Pixel(int x, int y) const;
    int Updates() const;

  private:
    mutable std::mutex lock_;
    int clientWidth_, clientHeight_;
    int surfaceWidth_ = 0, surfaceHeight_ = 0;
    std::vector<uint32_t> surface_;
    TShown shown_;
    int updates_ = 0;
};

// The frame number the generated pattern encodes in a picture's marker square, modulo the
// marker's cycle of width / 32 frames; -1 when no marker is found.
int PatternFrame(const TRecordingDisplay::TShown& shown);
