// Preparing the encoders of a run, and opening its encoders and decoders.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string_view>

#include "FFLoad.h"
#include "FFUtils.h"
#include "ProcessCores.h"
#include "TextFormat.h"
#include "files/EncoderPictureLimits.h"
#include "files/EncoderSpeed.h"
#include "job/FFmpegException.h"
#include "options/OptionValues.h"
#include "setup/RunSetup.h"
#include "video/VideoColour.h"

void TRunSetup::PrepareEncoder(TOutputStream& output, int index, bool withLog) {
    switch (output.Type) {
        case AVMEDIA_TYPE_AUDIO:
            PrepareAudioEncoder(output);
            break;
        case AVMEDIA_TYPE_VIDEO:
            PrepareVideoEncoder(output);
            break;
        case AVMEDIA_TYPE_SUBTITLE:
            break;
        default:
            throw FFmpegException("invalid codec_type of output stream");
    }
    output.EncodingNeeded = true;
    output.Source->DecodingNeeded = true;
    if (withLog && (output.Encoder()->flags & (AV_CODEC_FLAG_PASS1 | AV_CODEC_FLAG_PASS2)))
        OpenTwoPassLog(output, index);
}

void TRunSetup::PrepareAudioEncoder(TOutputStream& output) {
    // Samples without a rate have no place in time: every count of them would divide by it.
    // A rate far below any sound's (a damaged file's 1 Hz) makes each block last hours, and
    // the buffers that take it at the encoder's rate gigabytes.
    constexpr int kLowestSampleRate = 1000;
    const int rate = output.Source->Decoder()->sample_rate;
    if (rate <= 0)
        throw FFmpegException(FormatText(
            "Audio sample rate of input stream #%d.%d is unknown, stream cannot be encoded",
            output.Source->FileIndex, output.Source->StreamIndex));
    if (rate < kLowestSampleRate)
        throw FFmpegException(FormatText(
            "Audio sample rate %d Hz of input stream #%d.%d is "
            "below %d Hz, stream cannot be encoded",
            rate, output.Source->FileIndex, output.Source->StreamIndex, kLowestSampleRate));
    const AVCodecContext* encoder = output.Encoder();
    output.Fifo.reset(
        FF.av_audio_fifo_alloc(encoder->sample_fmt, encoder->ch_layout.nb_channels, 1024));
    if (!output.Fifo) throw FFmpegException("av_fifo_alloc fail");
}

namespace {

// Two filter descriptions one after the other; either may be empty.
std::string JoinedFilters(const std::string& first, const std::string& second) {
    if (first.empty() || second.empty()) return first + second;
    return first + "," + second;
}

}  // namespace

void TRunSetup::OpenFilters(TOutputStream& output, const TFilterChain& chain) {
    const AVCodecContext* decoder = output.Source->Decoder();
    try {
        output.Filters = std::make_unique<TVideoFilterGraph>(
            TFilterInput{decoder->width, decoder->height, decoder->pix_fmt,
                         decoder->sample_aspect_ratio},
            chain);
    } catch (const FFmpegException& error) {
        throw FFmpegException(*error.what() ? std::string("Error opening filters: ") + error.what()
                                            : std::string("Error opening filters!"));
    }
}

void TRunSetup::PrepareVideoEncoder(TOutputStream& output) {
    AVCodecContext* encoder = output.Encoder();
    const AVCodecContext* decoder = output.Source->Decoder();
    if (encoder->pix_fmt == AV_PIX_FMT_NONE)
        throw FFmpegException("Video pixel format is unknown, stream cannot be encoded");
    const TCropBands bands{opt_.FrameTopBand, opt_.FrameBottomBand, opt_.FrameLeftBand,
                           opt_.FrameRightBand};
    int64_t flags = SWS_BICUBIC;
    FF.av_opt_get_int(options_.Context()->ScalerContext(), "sws_flags", 0, &flags);
    const bool toneMapped = ToneMapped(*decoder, encoder->pix_fmt);
    const TSourceLight light = SourceLightOf(output.Source->Stream);
    TagEncoderColours(*decoder, toneMapped, *encoder);
    if (!toneMapped) KeepSourceLight(light, *encoder, *output.Stream());
    const std::string toSdr =
        toneMapped ? ToneMappingFilters(*decoder, light, encoder->pix_fmt) : std::string();
    if (files_.UseFilters()) {
        OpenFilters(output, {bands, encoder->width, encoder->height, int(flags),
                             JoinedFilters(opt_.VideoFilters, toSdr), encoder->pix_fmt});
        encoder->width = output.Filters->Width();
        encoder->height = output.Filters->Height();
        if (const std::string refusal = FrameSizeRefusal(encoder->width, encoder->height);
            !refusal.empty())
            throw FFmpegException(refusal);
        return;
    }
    if (const std::optional<TLetterbox> box = LetterboxOf(output)) {
        OpenFilters(output,
                    {bands, box->Width, box->Height, int(flags),
                     JoinedFilters(toSdr, FormatText("pad=%d:%d:%d:%d:black", encoder->width,
                                                     encoder->height, box->Left, box->Top)),
                     encoder->pix_fmt});
        encoder->sample_aspect_ratio = output.Stream()->sample_aspect_ratio = box->FrameAspect;
        output.PictureLeft = box->Left;
        output.PictureTop = box->Top;
        output.PictureWidth = box->Width;
        output.PictureHeight = box->Height;
        return;
    }
    if (toneMapped) {
        OpenFilters(output,
                    {bands, encoder->width, encoder->height, int(flags), toSdr, encoder->pix_fmt});
        return;
    }
    output.Scaler = std::make_unique<TVideoScaler>(
        bands, decoder->width, decoder->height, decoder->pix_fmt, encoder, int(flags),
        TScalerContext{output.Source->FileIndex, output.Source->StreamIndex, opt_.ExitOnError,
                       &job_});
    if (output.Scaler->ResampleNeeded()) encoder->bits_per_raw_sample = 0;
}

void TRunSetup::OpenTwoPassLog(TOutputStream& output, int index) {
    // Beside the output by default: jobs that run at once write other outputs, so they never
    // share a log, while both passes of one output find theirs.
    const std::string prefix = opt_.PassLogFileName.empty() ? output.File->FileName + "-ffmpeg2pass"
                                                            : opt_.PassLogFileName;
    const std::string name = FormatText("%s-%d.log", prefix.c_str(), index).substr(0, 1023);
    AVCodecContext* encoder = output.Encoder();
    // libx264 keeps its statistics itself, in the file its "stats" option names.
    if (encoder->priv_data && FF.av_opt_find(encoder->priv_data, "stats", nullptr, 0, 0))
        FF.av_opt_set(encoder->priv_data, "stats", name.c_str(), 0);
    if (encoder->flags & AV_CODEC_FLAG_PASS1) {
        output.TwoPassLog.reset(std::fopen(name.c_str(), "wb"));
        if (!output.TwoPassLog)
            throw FFmpegException(
                FormatText("Cannot write log file %s for pass-1 encoding", name.c_str()));
        return;
    }
    TFileBuffer log = ReadFileToBuffer(name);
    if (log.Status == AVERROR(ENOMEM))
        throw FFmpegException(FormatText(
            "Could not allocate file buffer: Error reading log file \"%s\" for pass-2 encoding",
            name.c_str()));
    if (log.Status != 0)
        throw FFmpegException(FormatText(
            "Cannot read file: Error reading log file \"%s\" for pass-2 encoding", name.c_str()));
    output.StatsIn = std::move(log.Data);
    encoder->stats_in = reinterpret_cast<char*>(output.StatsIn.get());
}

namespace {

// Subtitles are timed in microseconds; text subtitle encoders write the styles their
// decoder read.
void PrepareSubtitleEncoder(const TOutputStream& output) {
    const AVCodecContext* decoder = output.Source->Decoder();
    AVCodecContext* encoder = output.Encoder();
    if (encoder->time_base.num <= 0) encoder->time_base = AV_TIME_BASE_Q;
    // A header that was already set on the encoder wins over the decoder's.
    if (!decoder->subtitle_header || encoder->subtitle_header) return;
    // The extra zeroed byte ends the text but is not counted in the size: a 500-byte header takes
    // 501 bytes and reports 500. It comes from the library's allocator because the library frees
    // it along with the context.
    encoder->subtitle_header =
        static_cast<uint8_t*>(FF.av_mallocz(decoder->subtitle_header_size + 1));
    if (!encoder->subtitle_header) throw FFmpegException("av_mallocz fail");
    std::copy_n(decoder->subtitle_header, decoder->subtitle_header_size, encoder->subtitle_header);
    encoder->subtitle_header_size = decoder->subtitle_header_size;
}

int OpenCodec(AVCodecContext* context, const AVCodec* codec) {
    // Opening is serialized among all threads that take this lock; it is released as soon as the
    // call returns.
    std::lock_guard<std::mutex> lock(CodecLock());
    return FF.avcodec_open2(context, codec, nullptr);
}

}  // namespace

void TRunSetup::OpenEncoders() {
    TTranscodeTables& run = *run_;
    const size_t count = joining_ ? size_t(run.SegmentSize) : run.OutputStreams.size();
    for (size_t n = 0; n < count; ++n) {
        TOutputStream& output = run.OutputStreams[n];
        if (!output.EncodingNeeded) continue;
        AVCodecContext* encoder = output.Encoder();
        const AVCodec* codec =
            output.Entry->Codec ? output.Entry->Codec : FF.avcodec_find_encoder(encoder->codec_id);
        const std::string type = MediaTypeName(output.Type);
        if (!codec)
            FailSetup(FormatText("Encoder (codec id %d) not found for output stream #%d.%d (%s)",
                                 int(encoder->codec_id), output.FileIndex, output.StreamIndex,
                                 type.c_str()));
        if (output.Type == AVMEDIA_TYPE_SUBTITLE) PrepareSubtitleEncoder(output);
        // AVI holds no presentation times: its pictures must come in the order they show.
        if (output.Type == AVMEDIA_TYPE_VIDEO &&
            std::string_view(output.File->Context->oformat->name) == "avi")
            encoder->max_b_frames = 0;
        // The picture the filters made, which queueing the task could not know.
        if (output.Type == AVMEDIA_TYPE_VIDEO)
            if (const std::string refusal =
                    PictureSizeRefusal(*codec, encoder->width, encoder->height);
                !refusal.empty())
                FailSetup(refusal);
        SetCodecThreads(encoder, codec, threadShare_);
        if (OpenCodec(encoder, codec) < 0)
            FailSetup(FormatText(
                "Error while opening encoder for output stream #%d.%d (%s) - maybe incorrect "
                "parameters such as bit_rate, rate, width or height. Please check error log "
                "message to find out more detail information.",
                output.FileIndex, output.StreamIndex, type.c_str()));
        openEncoders_.push_back({&output.Entry->Encoder, std::move(output.StatsIn)});
        run.HeaderBytes += encoder->extradata_size;
        AVStream* stream = output.Stream();
        if (FF.avcodec_parameters_from_context(stream->codecpar, encoder) < 0)
            throw FFmpegException("av_mallocz fail");
        // Muxers read the encoder's buffer model and the like from the stream: the MPEG
        // program stream muxer sizes its buffers by it.
        for (int i = 0; i < encoder->nb_coded_side_data; ++i) {
            const AVPacketSideData& data = encoder->coded_side_data[i];
            if (uint8_t* copy = FF.av_stream_new_side_data(stream, data.type, data.size))
                std::memcpy(copy, data.data, data.size);
        }
        stream->time_base = encoder->time_base;
        if (output.Type == AVMEDIA_TYPE_VIDEO && ConstantRate(output))
            stream->avg_frame_rate = av_inv_q(encoder->time_base);
    }
}

// Whether the pictures come one per tick of the encoder's time base: the output keeps a
// fixed rate, or a source of constant rate keeps its own. Muxers then note the frame
// duration.
bool TRunSetup::ConstantRate(const TOutputStream& output) const {
    const int sync = opt_.VideoSyncMethod;
    const bool variable =
        sync == 2 || sync == 0 ||
        (sync == -1 && (output.File->Context->oformat->flags & AVFMT_VARIABLE_FPS));
    if (!variable) return true;
    const AVStream* source = output.Source->Stream;
    const AVRational rate = av_inv_q(output.Encoder()->time_base);
    return av_cmp_q(source->avg_frame_rate, source->r_frame_rate) == 0 &&
           av_cmp_q(source->r_frame_rate, rate) == 0;
}

int TRunSetup::DecodingThreads(const TInputStream& input) const {
    if (input.Type() != AVMEDIA_TYPE_VIDEO) return threadShare_;
    TDecodeLoad load;
    for (const TOutputStream& output : run_->OutputStreams)
        if (output.Source == &input && output.EncodingNeeded && output.Type == AVMEDIA_TYPE_VIDEO)
            load.OutputPixels =
                std::max(load.OutputPixels, output.Encoder()->width * output.Encoder()->height);
    const AVCodecParameters* source = input.Stream->codecpar;
    load.SourcePixels = source->width * source->height;
    load.SourceBitsPerPixel =
        SourceBitsPerPixel(input.Stream, files_.InputFile(input.FileIndex).Context.get());
    return DecoderThreads(load, threadShare_, CoresOfThisProcess());
}

// The threads the opened decoder really runs: a codec without threading runs one, whatever
// it was given.
void TRunSetup::LogDecoderThreads(const TInputStream& input) {
    const AVCodecContext* decoder = input.Decoder();
    const int kind = decoder->active_thread_type;
    Log(llVerbose, FormatText("Input stream #%d.%d decodes on %d threads (%s)", input.FileIndex,
                              input.StreamIndex, kind ? decoder->thread_count : 1,
                              kind & FF_THREAD_FRAME   ? "frames"
                              : kind & FF_THREAD_SLICE ? "slices"
                                                       : "one"));
}

void TRunSetup::OpenDecoders() {
    for (TInputStream& input : run_->InputStreams) {
        if (!input.DecodingNeeded) continue;
        AVCodecContext* decoder = input.Decoder();
        const AVCodec* codec = input.Entry->ForcedDecoder
                                   ? input.Entry->ForcedDecoder
                                   : FF.avcodec_find_decoder(decoder->codec_id);
        const std::string type = MediaTypeName(input.Type());
        if (!codec)
            FailSetup(FormatText("Decoder (codec id %d) not found for input stream #%d.%d (%s)",
                                 int(decoder->codec_id), input.FileIndex, input.StreamIndex,
                                 type.c_str()));
        SetCodecThreads(decoder, codec, DecodingThreads(input));
        if (OpenCodec(decoder, codec) < 0)
            FailSetup(FormatText("Error while opening decoder for input stream #%d.%d (%s)",
                                 input.FileIndex, input.StreamIndex, type.c_str()));
        if (input.Type() == AVMEDIA_TYPE_VIDEO) LogDecoderThreads(input);
        openDecoders_.push_back({&input.Entry->Decoder, nullptr});
    }
}
