// Creating the streams of an output file, with their encoder contexts.
#include <algorithm>
#include <bit>
#include <cstdlib>

#include "TextFormat.h"
#include "files/EncoderSettings.h"
#include "files/EncoderSpeed.h"
#include "files/JobFiles.h"
#include "job/FFmpegException.h"
#include "options/OptionValues.h"

namespace {

// Adding a stream consumes the options set so far: NewStream settles the encoder, allocates the
// stream with its encoder context, fills the context from the library options and then runs the
// set-up for video or audio. That set-up comes last because it reads values the options may have
// put into the context, such as strictness and buffer size. The encoder is configured here but not
// opened. A stream copy takes the same path without an encoder, and its context then only carries
// settings such as size, aspect and sample rate. The one-shot options are cleared at the end, so
// the next stream starts without them.
constexpr int kQP2Lambda = FF_QP2LAMBDA;

// The sample aspect that shows pictures of this size at the display aspect.
AVRational SampleAspect(float aspect, int width, int height) {
    const double sample =
        width != 0 && height != 0 ? double(aspect) * height / width : aspect * 3.0 / 4.0;
    return FF.av_d2q(sample, 255);
}

// Searches a library list that ends with a marker value. A null list contains nothing, and the
// marker itself is never found, so asking for AV_PIX_FMT_NONE gives false.
template <class T>
bool Lists(const T* list, T value, T end) {
    for (; list && *list != end; ++list)
        if (*list == value) return true;
    return false;
}

// What everyday players and devices decode: 8-bit 4:2:0, whatever the source carries. HEVC
// and AV1 keep 10 bits of a deeper source (and with them HDR): their 10-bit profiles are what
// their players decode.
AVPixelFormat PlayableFormat(const AVCodec* codec, AVPixelFormat source) {
    const AVPixFmtDescriptor* format = FF.av_pix_fmt_desc_get(source);
    const bool deep = format && format->comp[0].depth > 8;
    if ((codec->id == AV_CODEC_ID_HEVC || codec->id == AV_CODEC_ID_AV1) && deep &&
        Lists(codec->pix_fmts, AV_PIX_FMT_YUV420P10, AV_PIX_FMT_NONE))
        return AV_PIX_FMT_YUV420P10;
    for (const AVPixelFormat playable : {AV_PIX_FMT_YUV420P, AV_PIX_FMT_YUVJ420P})
        if (Lists(codec->pix_fmts, playable, AV_PIX_FMT_NONE)) return playable;
    return AV_PIX_FMT_NONE;
}

// A frame dimension the pixel format's chroma subsampling divides, rounded down.
int Subsampled(int size, int log2Chroma) {
    return size - (size & ((1 << log2Chroma) - 1));
}

}  // namespace

void TJobFiles::AddStream(TStreamKind kind) {
    if (outputs_.empty()) throw FFmpegException("At least one output file must be specified");
    NewStream(*outputs_.at(size_t(OutputCount() - 1)), kind);
}

void TJobFiles::NewStream(TOutputFile& file, TStreamKind kind) {
    TKindOptions& options = opt_.Kinds[kind];
    const bool copy = options.StreamCopy;
    const TEncoderChoice choice = copy ? TEncoderChoice{} : ChooseEncoder(file, kind);

    AVStream* stream = FF.avformat_new_stream(file.Context.get(), nullptr);
    if (!stream) {
        options.CodecName.clear();
        throw FFmpegException("Could not alloc stream");
    }
    const int position = int(file.Context->nb_streams) - 1;
    stream->id = position < kMaxStreams ? opt_.StreamIds[size_t(position)] : 0;
    TOutputFileStream& entry = file.Streams.emplace_back();
    entry.Stream = stream;
    entry.StreamCopy = copy;
    entry.Codec = choice.Encoder;
    entry.Encoder.reset(FF.avcodec_alloc_context3(choice.Encoder));
    if (!entry.Encoder) throw FFmpegException("avcodec_alloc_context failed");
    AVCodecContext* context = entry.Encoder.get();
    context->codec_type = MediaTypeOf(kind);
    context->codec_id = choice.Id;
    entry.Filters = std::move(options.Filters);
    options.Filters.clear();
    if (options.CodecTag) context->codec_tag = options.CodecTag;

    if (!copy) {
        const AVMediaType type = MediaTypeOf(kind);
        const int flags = type == AVMEDIA_TYPE_VIDEO   ? AV_OPT_FLAG_VIDEO_PARAM
                          : type == AVMEDIA_TYPE_AUDIO ? AV_OPT_FLAG_AUDIO_PARAM
                                                       : AV_OPT_FLAG_SUBTITLE_PARAM;
        options_.Context()->ApplyOptions(context, options_.Context()->CodecContext(type),
                                         flags | AV_OPT_FLAG_ENCODING_PARAM);
        QuietEncoderConsole(context->priv_data);
        SetEncoderSpeed(context, choice.Encoder, opt_.FrameWidth * opt_.FrameHeight,
                        opt_.QualityFirst);
        options_.ApplyPrivateOptions(context->priv_data, PrivateTarget(type));
    }
    if (kind == skVideo) SetUpVideoStream(file, entry);
    if (kind == skAudio) SetUpAudioStream(file, entry);

    if (!options.Language.empty()) {
        FF.av_dict_set(&stream->metadata, "language", options.Language.c_str(), 0);
        options.Language.clear();
    }
    options.Disable = false;
    options.StreamCopy = false;
    options.CodecName.clear();
}

void TJobFiles::SetUpVideoStream(const TOutputFile& file, TOutputFileStream& entry) {
    AVCodecContext* context = entry.Encoder.get();
    context->width = opt_.FrameWidth;
    context->height = opt_.FrameHeight;
    if (!entry.StreamCopy) {
        const AVCodec* codec = entry.Codec;
        AVRational rate = opt_.FrameRate.num ? opt_.FrameRate : AVRational{25, 1};
        if (codec && codec->supported_framerates && !opt_.ForceFps)
            rate = codec->supported_framerates[FF.av_find_nearest_q_idx(
                rate, codec->supported_framerates)];
        context->time_base = av_inv_q(rate);
        context->pix_fmt = opt_.FramePixFmt;
        if (codec && codec->pix_fmts && !opt_.FramePixFmtChosen)
            if (const AVPixelFormat playable = PlayableFormat(codec, opt_.FramePixFmt);
                playable != AV_PIX_FMT_NONE)
                context->pix_fmt = playable;
        if (codec && codec->pix_fmts &&
            !Lists(codec->pix_fmts, context->pix_fmt, AV_PIX_FMT_NONE)) {
            // MJPEG takes limited-range YUV too when strictness allows it.
            const bool mjpegKeeps =
                codec->id == AV_CODEC_ID_MJPEG && context->strict_std_compliance < 0 &&
                (context->pix_fmt == AV_PIX_FMT_YUV420P || context->pix_fmt == AV_PIX_FMT_YUV422P);
            if (!mjpegKeeps) context->pix_fmt = codec->pix_fmts[0];
        }
        if (const AVPixFmtDescriptor* format = FF.av_pix_fmt_desc_get(context->pix_fmt)) {
            context->width = Subsampled(context->width, format->log2_chroma_w);
            context->height = Subsampled(context->height, format->log2_chroma_h);
        }
        if (opt_.IntraOnly) context->gop_size = 0;
        if (opt_.VideoQScale != 0 || opt_.SameQuality) {
            context->flags |= AV_CODEC_FLAG_QSCALE;
            context->global_quality = int(kQP2Lambda * opt_.VideoQScale);
        }
        if (opt_.IntraMatrix) context->intra_matrix = LibraryMatrix(*opt_.IntraMatrix);
        if (opt_.InterMatrix) context->inter_matrix = LibraryMatrix(*opt_.InterMatrix);
        if (!opt_.RcOverride.empty()) SetRateControlOverride(context, opt_.RcOverride);
        HoldVp9Bitrate(context, codec, opt_.DoPass != 0);
        if (context->rc_initial_buffer_occupancy == 0)
            context->rc_initial_buffer_occupancy = int(int64_t(context->rc_buffer_size) * 3 / 4);
        context->intra_dc_precision = opt_.IntraDcPrecision - 8;
        if (opt_.DoPsnr) context->flags |= AV_CODEC_FLAG_PSNR;
        if (opt_.DoPass == 1) context->flags |= AV_CODEC_FLAG_PASS1;
        if (opt_.DoPass == 2) context->flags |= AV_CODEC_FLAG_PASS2;
    }
    // The display aspect stays whatever size the encoder was given.
    const AVRational aspect = SampleAspect(opt_.FrameAspectRatio, context->width, context->height);
    entry.Stream->sample_aspect_ratio = aspect;
    context->sample_aspect_ratio = aspect;
    const int headers = opt_.VideoGlobalHeader;
    if ((headers & 1) || (headers == 0 && (file.Context->oformat->flags & AVFMT_GLOBALHEADER)))
        context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (headers & 2) context->flags2 |= AV_CODEC_FLAG2_LOCAL_HEADER;
    opt_.FramePixFmt = AV_PIX_FMT_NONE;
    opt_.FramePixFmtChosen = false;
}

void TJobFiles::SetUpAudioStream(const TOutputFile& file, TOutputFileStream& entry) {
    AVCodecContext* context = entry.Encoder.get();
    const AVCodec* codec = entry.Codec;
    FF.av_channel_layout_uninit(&context->ch_layout);
    const uint64_t mask = opt_.AudioChannelMask;
    if (mask && std::popcount(mask) == opt_.AudioChannels)
        FF.av_channel_layout_from_mask(&context->ch_layout, mask);
    else
        FF.av_channel_layout_default(&context->ch_layout, opt_.AudioChannels);
    context->sample_rate = opt_.AudioSampleRate;
    if (!entry.StreamCopy) {
        if (opt_.AudioQScale > -99999) {
            context->flags |= AV_CODEC_FLAG_QSCALE;
            context->global_quality = int(kQP2Lambda * opt_.AudioQScale);
        }
        context->sample_fmt = opt_.AudioSampleFmt;
        if (codec && codec->sample_fmts &&
            !Lists(codec->sample_fmts, context->sample_fmt, AV_SAMPLE_FMT_NONE))
            context->sample_fmt = codec->sample_fmts[0];
        if (codec && codec->supported_samplerates) {
            int nearest = codec->supported_samplerates[0];
            for (const int* rate = codec->supported_samplerates; *rate; ++rate)
                if (std::abs(*rate - opt_.AudioSampleRate) <
                    std::abs(nearest - opt_.AudioSampleRate))
                    nearest = *rate;
            if (nearest != opt_.AudioSampleRate)
                Log(llWarning,
                    FormatText("Requested sampling rate unsupported using closest supported (%d)",
                               nearest));
            context->sample_rate = nearest;
        }
    }
    context->time_base = {1, context->sample_rate};
    if (file.Context->oformat->flags & AVFMT_GLOBALHEADER)
        context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
}
