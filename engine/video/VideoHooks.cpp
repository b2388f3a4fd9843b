#include "video/VideoHooks.h"

#include <exception>

#include "FFLog.h"

AVFrame* TPictureBuffer::CopyOf(const AVFrame* picture) {
    if (!frame_) frame_.reset(FF.av_frame_alloc());
    AVFrame* copy = frame_.get();
    if (!copy) return nullptr;
    // The buffer is reused only while nobody else refers to it. An encoder may still hold the
    // previous copy, and writing over it would change a picture already handed on.
    const bool fits = copy->data[0] && copy->width == picture->width &&
                      copy->height == picture->height && copy->format == picture->format &&
                      FF.av_frame_is_writable(copy);
    if (!fits) {
        FF.av_frame_unref(copy);
        copy->width = picture->width;
        copy->height = picture->height;
        copy->format = picture->format;
        if (FF.av_frame_get_buffer(copy, 0) < 0) return nullptr;
    }
    // Copies the pixels only; fields such as the timestamp or interlacing do not come along.
    if (FF.av_frame_copy(copy, picture) < 0) return nullptr;
    return copy;
}

bool CallVideoHook(TVideoHookHandler& hook, AVFrame* picture, TFrameBitmap& converter, int64_t pts,
                   int frameNumber, const void* sender) {
    const AVPixelFormat format = AVPixelFormat(picture->format);
    const int width = picture->width, height = picture->height;
    if (!converter.PictureToBitmap(picture->data, picture->linesize, format, height, width)) {
        GetLogger().Log(sender, llError, "Cannot initialize the toRGB conversion context");
        hook = nullptr;
        return false;
    }
    // Whether the bitmap is a conversion rather than the picture's own rows.
    const bool converted = format != converter.TargetFormat() || width % 2 || height % 2 ||
                           picture->linesize[0] != converter.Bitmap().Stride;
    bool detach = false, writeBack = true;
    try {
        hook(converter.Bitmap(), detach, writeBack, pts, frameNumber);
    } catch (const std::exception& error) {
        GetLogger().Log(sender, llError,
                        std::string("Error occurs VideoHook event: ") + error.what());
        writeBack = false;
    }
    if (writeBack) {
        converter.CopyBitmapToPicture();
        if (converted &&
            !converter.BitmapToPicture(picture->data, picture->linesize, format, height, width)) {
            GetLogger().Log(sender, llError, "Cannot initialize the fromRGB conversion context");
            detach = true;
        }
    }
    if (detach) hook = nullptr;
    return writeBack;
}

TVideoHooks::TVideoHooks(const TVideoHookLibraries& libraries, const void* sender)
    : Preview(sender), libraries_(libraries), sender_(sender) {}

void TVideoHooks::SetBitsPerPixel(int bits) {
    hookBitmap_.InitFrameBitmap(bits);
    previewBitmap_.InitFrameBitmap(bits);
}

const AVFrame* TVideoHooks::InputPicture(const AVFrame* picture, int64_t pts, int frameNumber) {
    if (!InputActive()) return picture;
    AVFrame* copy = inputBuffer_.CopyOf(picture);
    if (!copy) {
        GetLogger().Log(sender_, llError, "hook buf malloc error.");
        return picture;
    }
    // An input hook takes the place of the libraries; they run again once it is emptied.
    if (InputHook) {
        CallVideoHook(InputHook, copy, hookBitmap_, pts, frameNumber, sender_);
    } else {
        TVHookPicture layout{};
        for (int plane = 0; plane < 4; ++plane) {
            layout.data[plane] = copy->data[plane];
            layout.linesize[plane] = copy->linesize[plane];
        }
        // They run in list order on the same planes, each seeing what the ones before it drew.
        for (const auto& library : libraries_)
            library->Process(layout, copy->format, copy->width, copy->height, pts);
    }
    return copy;
}

const AVFrame* TVideoHooks::OutputPicture(const AVFrame* picture, int64_t pts, int frameNumber) {
    const AVFrame* out = picture;
    bool holdsPicture = false;
    if (OutputHook) {
        if (AVFrame* copy = outputBuffer_.CopyOf(picture)) {
            holdsPicture =
                CallVideoHook(OutputHook, copy, previewBitmap_, pts, frameNumber, sender_);
            out = copy;
        } else {
            GetLogger().Log(sender_, llError, "hook buf malloc error.");
        }
    }
    if (Preview.Flags()) Preview.Show(out, pts, frameNumber, previewBitmap_, holdsPicture);
    return out;
}
