#pragma once
// The job's video hooks: the input hook sees each decoded picture, the output hook and the
// preview each picture about to be encoded. A hook draws on a bitmap of the picture, which
// then goes back into the picture. Nothing is converted while no hook or preview is on.
// Used on the job's worker thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "FrameBitmap.h"
#include "video/Preview.h"
#include "video/VideoHookLibrary.h"

// The encoder component's hook: may draw on the bitmap, set `detach` to be called no more,
// and clear `writeBack` to leave the picture as it was. `pts` is in microseconds.
using TVideoHookHandler = std::function<void(TBitmap& bitmap, bool& detach, bool& writeBack,
                                             int64_t pts, int frameNumber)>;
using TVideoHookLibraries = std::vector<std::unique_ptr<TVideoHookLibrary>>;

// A copy of pictures that hooks may change, kept from picture to picture.
class TPictureBuffer {
  public:
    // Null when the memory cannot be had.
    AVFrame* CopyOf(const AVFrame* picture);

  private:
    TFramePtr frame_;
};

// Calls `hook` on a picture of the job's own through `converter`. A hook that fails to
// convert is detached; one that throws is logged and changes nothing. Returns whether the
// converter's bitmap shows the picture that goes on.
bool CallVideoHook(TVideoHookHandler& hook, AVFrame* picture, TFrameBitmap& converter, int64_t pts,
                   int frameNumber, const void* sender);

class TVideoHooks {
  public:
    // The frame-processing libraries are the job's ("vhook"); `sender` is whom the log lines
    // name.
    TVideoHooks(const TVideoHookLibraries& libraries, const void* sender);

    TVideoHookHandler InputHook;  // emptied when it detaches or fails
    TVideoHookHandler OutputHook;
    TPreview Preview;

    // HookBitsPixel: 8, 15, 16, 24 or 32; anything else means 24.
    void SetBitsPerPixel(int bits);

    // A decoded picture: the input hook, or without one the frame-processing libraries, on
    // a copy. Returns the picture that goes on.
    const AVFrame* InputPicture(const AVFrame* picture, int64_t pts, int frameNumber);
    // A picture about to be encoded: the output hook on a copy, then the preview.
    const AVFrame* OutputPicture(const AVFrame* picture, int64_t pts, int frameNumber);

    bool InputActive() const { return InputHook || !libraries_.empty(); }
    bool OutputActive() const { return OutputHook || Preview.Flags() != 0; }

  private:
    const TVideoHookLibraries& libraries_;
    const void* sender_;
    TFrameBitmap hookBitmap_, previewBitmap_;
    TPictureBuffer inputBuffer_, outputBuffer_;
};
