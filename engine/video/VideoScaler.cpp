#include "video/VideoScaler.h"

#include "FFLog.h"
#include "TextFormat.h"
#include "job/FFmpegException.h"

namespace {

// A band for the new size in proportion to the first one, kept even for subsampled chroma.
int FollowBand(int band, int size, int firstSize) {
    // A band of 10 at a first height of 480 becomes 720 * 10 / 480 = 15 at height 720, and
    // clearing the lowest bit makes it 14. The product is taken in 64 bits so that it cannot
    // overflow.
    return firstSize > 0 ? int(int64_t(size) * band / firstSize) & ~1 : band;
}

// A picture of the encoder's own that nothing else refers to.
bool MakeOwnPicture(AVFrame* picture, int width, int height, AVPixelFormat format) {
    // A reused buffer is not checked against the size asked for, so every call for one picture
    // must pass the same size and format, as both callers do.
    if (picture->data[0] && FF.av_frame_is_writable(picture)) return true;
    // Gives up only this reference: an encoder still holding the old buffer keeps it intact. It
    // also clears the size and format, which must be set again before the buffer is allocated.
    FF.av_frame_unref(picture);
    picture->width = width;
    picture->height = height;
    picture->format = format;
    return FF.av_frame_get_buffer(picture, 0) >= 0;
}

}  // namespace

TVideoScaler::TVideoScaler(const TCropBands& bands, int inputWidth, int inputHeight,
                           AVPixelFormat inputFormat, const AVCodecContext* encoder, int flags,
                           const TScalerContext& context)
    : requested_(bands),
      bands_(bands),
      firstWidth_(inputWidth),
      firstHeight_(inputHeight),
      cropNeeded_(bands.Any()),
      builtWidth_(inputWidth - bands.Left - bands.Right),
      builtHeight_(inputHeight - bands.Top - bands.Bottom),
      builtFormat_(inputFormat),
      outputWidth_(encoder->width),
      outputHeight_(encoder->height),
      outputFormat_(encoder->pix_fmt),
      flags_(flags),
      context_(context),
      cropped_(FF.av_frame_alloc()),
      scaled_(FF.av_frame_alloc()) {
    // Decided once, from the first size after cropping: 720x576 less 8 lines at top and bottom is
    // 720x560, which needs scaling for a 720x576 encoder.
    resampleNeeded_ = builtWidth_ != outputWidth_ || builtHeight_ != outputHeight_ ||
                      builtFormat_ != outputFormat_;
    if (!cropped_ || !scaled_) throw FFmpegException("Out of memory");
    if (!resampleNeeded_) return;
    if (!MakeOwnPicture(scaled_.get(), outputWidth_, outputHeight_, outputFormat_))
        throw FFmpegException("Cannot allocate temp picture, check pix fmt");
    BuildScaler();
}

void TVideoScaler::BuildScaler() {
    scaler_.reset(FF.sws_getCachedContext(scaler_.release(), builtWidth_, builtHeight_,
                                          builtFormat_, outputWidth_, outputHeight_, outputFormat_,
                                          flags_, nullptr, nullptr, nullptr));
    if (!scaler_) throw FFmpegException("Cannot get resampling context");
}

void TVideoScaler::FollowSizeChange(const AVFrame* decoded) {
    const AVPixelFormat format = AVPixelFormat(decoded->format);
    const char* name = FF.av_get_pix_fmt_name(format);
    GetLogger().Log(
        context_.Sender, llQuiet,
        FormatText("Input Stream #%d.%d frame size changed to %dx%d, %s", context_.InputFile,
                   context_.InputStream, decoded->width, decoded->height, name ? name : "none"));
    if (!resampleNeeded_)
        throw FFmpegException(
            "Assertion failure: the picture size changed in a stream that is "
            "not scaled");
    bands_.Top = FollowBand(requested_.Top, decoded->height, firstHeight_);
    bands_.Bottom = FollowBand(requested_.Bottom, decoded->height, firstHeight_);
    bands_.Left = FollowBand(requested_.Left, decoded->width, firstWidth_);
    bands_.Right = FollowBand(requested_.Right, decoded->width, firstWidth_);
    builtWidth_ = decoded->width - bands_.Left - bands_.Right;
    builtHeight_ = decoded->height - bands_.Top - bands_.Bottom;
    builtFormat_ = format;
    BuildScaler();
}

const AVFrame* TVideoScaler::Apply(const AVFrame* decoded) {
    if (decoded->width - bands_.Left - bands_.Right != builtWidth_ ||
        decoded->height - bands_.Top - bands_.Bottom != builtHeight_ ||
        decoded->format != builtFormat_)
        FollowSizeChange(decoded);
    const AVFrame* picture = decoded;
    if (cropNeeded_) {
        AVFrame* view = cropped_.get();
        FF.av_frame_unref(view);
        int result = FF.av_frame_ref(view, decoded);
        if (result >= 0) {
            view->crop_top = size_t(bands_.Top);
            view->crop_bottom = size_t(bands_.Bottom);
            view->crop_left = size_t(bands_.Left);
            view->crop_right = size_t(bands_.Right);
            result = FF.av_frame_apply_cropping(view, AV_FRAME_CROP_UNALIGNED);
        }
        if (result < 0) {
            if (context_.ExitOnError) throw FFmpegException("error cropping picture");
            GetLogger().Log(context_.Sender, llError, "error cropping picture");
            return nullptr;
        }
        picture = view;
    }
    if (!resampleNeeded_) return picture;
    AVFrame* scaled = scaled_.get();
    // The encoder may still hold the last one.
    if (!MakeOwnPicture(scaled, outputWidth_, outputHeight_, outputFormat_))
        throw FFmpegException("Cannot allocate temp picture, check pix fmt");
    FF.sws_scale(scaler_.get(), picture->data, picture->linesize, 0, picture->height, scaled->data,
                 scaled->linesize);
    return scaled;
}
