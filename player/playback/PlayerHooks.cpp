// The host's hook on pictures, run on the video decode thread.

#include <cmath>
#include <exception>

#include "FFLog.h"
#include "Playback.h"
#include "PreviewPlayer.h"

void TPlayback::RunVideoHook(TOverlay& overlay, AVFrame* picture, double pts) {
    if (!player_.videoHook_ || !player_.onVideoHook_) return;
    TFrameBitmap& converter = player_.hookConverter_;
    if (!converter.PictureToBitmap(picture->data, picture->linesize, AVPixelFormat(picture->format),
                                   picture->height, picture->width)) {
        GetLogger().Log(&player_, llError, "Cannot initialize the toRGB conversion context");
        return;
    }
    bool update = true;
    try {
        player_.onVideoHook_(&player_, converter.Bitmap(),
                             std::llround(pts * 1e6) - input_.StartTime(), update);
    } catch (const std::exception& error) {
        GetLogger().Log(&player_, llError,
                        std::string("Error occurs OnVideoHook: ") + error.what());
        return;
    }
    if (!update) return;
    converter.CopyBitmapToPicture();
    uint8_t* const planes[4] = {overlay.Plane(0), overlay.Plane(1), overlay.Plane(2), nullptr};
    const int linesizes[4] = {overlay.Linesize(0), overlay.Linesize(1), overlay.Linesize(2), 0};
    if (!converter.BitmapToPicture(planes, linesizes, AV_PIX_FMT_YUV420P, overlay.Height(),
                                   overlay.Width()))
        GetLogger().Log(&player_, llError, "Cannot initialize the fromRGB conversion context");
}
