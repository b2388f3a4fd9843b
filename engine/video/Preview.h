#pragma once
// Previews of the pictures a job encodes: bitmaps for the encoder component's handler, and
// the engine's own preview window, each at most every 0.1 s. The window itself belongs to
// the windowing side, which installs a factory for it.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "FrameBitmap.h"

inline constexpr int kPreviewWindowFlag = 1;
inline constexpr int kPreviewBitmapFlag = 2;
inline constexpr int64_t kPreviewInterval = 100000;  // microseconds

// The window of a previewer: made, used and destroyed on the main thread.
class TPreviewWindow {
  public:
    virtual ~TPreviewWindow() = default;
    // Shows the bitmap with the time as caption; false once the user has closed the window.
    virtual bool Paint(const TBitmap& bitmap, int64_t pts) = 0;
};
using TPreviewWindowFactory = std::function<std::unique_ptr<TPreviewWindow>()>;

// How previewers make their window; without a factory none can be made and the preview
// window switches itself off.
void SetPreviewWindowFactory(TPreviewWindowFactory factory);

// Keeps the last picture and has it painted on the main thread while the worker waits.
class TPreviewer {
  public:
    TPreviewer() = default;
    TPreviewer(const TPreviewer&) = delete;
    TPreviewer& operator=(const TPreviewer&) = delete;
    ~TPreviewer();  // closes the window, on the main thread

    // False once the window is closed.
    bool ShowFrame(const TBitmap& bitmap, int frameNumber, int64_t pts);

  private:
    TBitmap bitmap_;
    int frameNumber_ = 0;
    int64_t pts_ = 0;
    bool closed_ = false;
    std::unique_ptr<TPreviewWindow> window_;
};

using TPreviewBitmapHandler =
    std::function<void(const TBitmap& bitmap, int64_t pts, int frameNumber)>;

// The preview of one job. Flags and previews of all jobs share one process-wide lock.
class TPreview {
  public:
    explicit TPreview(const void* sender) : sender_(sender) {}

    TPreviewBitmapHandler BitmapHandler;  // the encoder component's; empty: none

    // kPreviewWindowFlag | kPreviewBitmapFlag. Switching the window off frees the previewer.
    void SetFlags(int flags);
    int Flags() const { return flags_.load(std::memory_order_relaxed); }

    // Offers a picture about to be encoded; `bitmap` already holds it when `holdsPicture`.
    void Show(const AVFrame* picture, int64_t pts, int frameNumber, TFrameBitmap& bitmap,
              bool holdsPicture);
    // Frees the previewer, closing its window.
    void Release();

  private:
    bool Convert(const AVFrame* picture, TFrameBitmap& bitmap, bool holdsPicture);

    const void* sender_;
    std::atomic<int> flags_{0};
    bool changed_ = false;
    int64_t last_ = INT64_MIN / 2;
    std::unique_ptr<TPreviewer> previewer_;
};
