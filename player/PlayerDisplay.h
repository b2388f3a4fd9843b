#pragma once
// Where the player draws: a surface inside a window that the host application owns. The
// player calls it from its play thread only; the host repaints on its own thread.

#include <cstdint>
#include <mutex>

#include "SubtitleLayer.h"

struct TDisplayRect {
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
    bool operator==(const TDisplayRect&) const = default;
};

// A planar YUV 4:2:0 picture (luma, Cb, Cr), limited range; valid only during the call.
struct TYUVPicture {
    const uint8_t* Planes[3] = {};
    int Linesizes[3] = {};
    int Width = 0;
    int Height = 0;
    // The text subtitles due with the picture, laid out at the size of the rectangle it is
    // shown in and placed in it, for the host to draw over the scaled picture; none when null.
    // Picture subtitles are already blended into the planes.
    const TSubtitleLayer* Subtitles = nullptr;
};

// What the host tells the player about its window. Safe to call from any thread.
class TDisplayListener {
  public:
    virtual ~TDisplayListener() = default;
    virtual void DisplayResized(int width, int height) = 0;
};

class TPlayerDisplay {
  public:
    virtual ~TPlayerDisplay() = default;

    // The size of the host window's drawing area, taken when the player needs a size.
    virtual void ClientSize(int& width, int& height) = 0;
    // Makes the surface width x height, keeping nothing of the old contents; false when it
    // cannot be made.
    virtual bool OpenSurface(int width, int height) = 0;
    // Scales the picture into the rectangle of the surface.
    virtual void ShowPicture(const TYUVPicture& picture, const TDisplayRect& rect) = 0;
    virtual void FillRect(const TDisplayRect& rect, uint32_t rgb) = 0;
    // Makes what was drawn into the rectangle visible.
    virtual void Update(const TDisplayRect& rect) = 0;

    // The player attaches itself while it plays into this display.
    void SetListener(TDisplayListener* listener) {
        std::lock_guard lock(listenerLock_);
        listener_ = listener;
    }

  protected:
    // For the host: pass a size change on to the attached player, if any. The host keeps
    // what was drawn and repaints it itself when its window is exposed.
    void NotifyResized(int width, int height) {
        std::lock_guard lock(listenerLock_);
        if (listener_) listener_->DisplayResized(width, height);
    }

  private:
    std::mutex listenerLock_;
    TDisplayListener* listener_ = nullptr;
};
