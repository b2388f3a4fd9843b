#include "video/BurnedSubtitles.h"

#include <algorithm>

#include "FFLog.h"
#include "TextFormat.h"
#include "job/FFmpegException.h"
#include "video/PictureSubtitles.h"

TBurnedSubtitles::TBurnedSubtitles(const TBurnedSubtitlesSource& source,
                                   const TBurnPlacement& placement, const void* sender)
    : startTime_(source.StartTime), forcedCuesOnly_(source.ForcedCuesOnly), sender_(sender) {
    const AVCodecContext* decoder = source.Decoder;
    const bool bitmaps =
        decoder->codec_descriptor && (decoder->codec_descriptor->props & AV_CODEC_PROP_BITMAP_SUB);
    if (bitmaps) {
        const bool dvb = decoder->codec_id == AV_CODEC_ID_DVB_SUBTITLE;
        cues_ =
            std::make_unique<TPictureSubtitles>(decoder, placement, dvb ? 720 : 0, dvb ? 576 : 0);
        return;
    }
    const std::string header =
        decoder->subtitle_header
            ? std::string(reinterpret_cast<const char*>(decoder->subtitle_header),
                          size_t(decoder->subtitle_header_size))
            : std::string();
    cues_ = std::make_unique<TTextSubtitles>(header, source.Fonts, placement, sender);
}

void TBurnedSubtitles::Add(const AVSubtitle& subtitle, int64_t pts, int64_t duration) {
    if (pts == AV_NOPTS_VALUE) return;
    const TCueSpan span = CueSpan(subtitle, pts - startTime_, duration);
    if (!forcedCuesOnly_) {
        cues_->Add(subtitle, span.Start, span.End);
        return;
    }
    std::vector<AVSubtitleRect*> forced;
    for (unsigned i = 0; i < subtitle.num_rects; ++i)
        if (subtitle.rects[i]->flags & AV_SUBTITLE_FLAG_FORCED) forced.push_back(subtitle.rects[i]);
    AVSubtitle kept = subtitle;
    kept.rects = forced.data();
    kept.num_rects = unsigned(forced.size());
    cues_->Add(kept, span.Start, span.End);
}

const AVFrame* TBurnedSubtitles::Draw(const AVFrame* picture, int64_t time) {
    if (!cues_->Prepare(time)) return picture;
    if (!TPictureBlend::Supports(AVPixelFormat(picture->format))) {
        if (!formatWarned_)
            GetLogger().Log(sender_, llWarning,
                            FormatText("Subtitles cannot be burned into pictures of %s",
                                       FF.av_get_pix_fmt_name(AVPixelFormat(picture->format))));
        formatWarned_ = true;
        return picture;
    }
    AVFrame* burned = FreePicture(picture);
    if (FF.av_frame_copy(burned, picture) < 0) throw FFmpegException("Out of memory");
    burned->colorspace = picture->colorspace;
    burned->color_range = picture->color_range;
    burned->sample_aspect_ratio = picture->sample_aspect_ratio;
    TPictureBlend blend(burned);
    cues_->Draw(blend);
    return burned;
}

AVFrame* TBurnedSubtitles::FreePicture(const AVFrame* like) {
    constexpr size_t kMostKept = 16;  // more than the encoder's queue holds
    for (const TFramePtr& picture : pictures_)
        if (picture->format == like->format && picture->width == like->width &&
            picture->height == like->height && FF.av_frame_is_writable(picture.get()))
            return picture.get();
    if (pictures_.size() >= kMostKept) pictures_.erase(pictures_.begin());
    TFramePtr picture(FF.av_frame_alloc());
    if (!picture) throw FFmpegException("Out of memory");
    picture->format = like->format;
    picture->width = like->width;
    picture->height = like->height;
    if (FF.av_frame_get_buffer(picture.get(), 0) < 0) throw FFmpegException("Out of memory");
    return pictures_.emplace_back(std::move(picture)).get();
}
