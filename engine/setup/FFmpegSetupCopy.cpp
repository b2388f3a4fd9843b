// What an output stream takes from its source: metadata and disposition, and for a stream
// copy all the parameters.
#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "job/FFmpegException.h"
#include "setup/RunSetup.h"

namespace {

// The source's tag stays when the output format has no tag table, maps the tag to the same
// codec, or has no tag for the codec at all; otherwise the muxer chooses one.
uint32_t CopiedTag(const AVOutputFormat* format, const AVCodecParameters* source) {
    const AVCodecTag* const* table = format->codec_tag;
    if (!table || FF.av_codec_get_id(table, source->codec_tag) == source->codec_id)
        return source->codec_tag;
    return FF.av_codec_get_tag(table, source->codec_id) ? 0 : source->codec_tag;
}

// Tags a muxer wrote about the source stream's length, size and maker: they would describe
// another stream.
bool IsStatisticsTag(const std::string& key) {
    static const char* const kStatistics[] = {
        "BPS",     "BITSPS",      "DURATION", "NUMBER_OF_FRAMES", "NUMBER_OF_BYTES",
        "ENCODER", "_STATISTICS_"};
    for (const char* name : kStatistics) {
        const size_t length = std::strlen(name);
        // Also the language-suffixed forms ("BPS-eng").
        if (key.compare(0, length, name) == 0 &&
            (name[length - 1] == '_' || key.size() == length || key[length] == '-'))
            return true;
    }
    return false;
}

}  // namespace

void TRunSetup::CopyStreamMetadata(TOutputStream& output) {
    const AVStream* source = output.Source->Stream;
    AVStream* stream = output.Stream();
    const AVDictionaryEntry* tag = nullptr;
    while ((tag = FF.av_dict_get(source->metadata, "", tag, AV_DICT_IGNORE_SUFFIX)))
        if (!IsStatisticsTag(tag->key))
            FF.av_dict_set(&stream->metadata, tag->key, tag->value, AV_DICT_DONT_OVERWRITE);
    stream->disposition = source->disposition;
    AVCodecContext* context = output.Encoder();
    context->bits_per_raw_sample = source->codecpar->bits_per_raw_sample;
    context->chroma_sample_location = source->codecpar->chroma_location;
}

void TRunSetup::MarkOneDefaultSound() {
    for (int k = 0; k < files_.WrittenFileCount(); ++k) {
        std::vector<AVStream*> sounds;
        for (TOutputStream& output : run_->OutputStreams)
            if (output.FileIndex == k && output.Type == AVMEDIA_TYPE_AUDIO)
                sounds.push_back(output.Stream());
        if (sounds.empty()) continue;
        const auto flagged = std::find_if(sounds.begin(), sounds.end(), [](const AVStream* sound) {
            return sound->disposition & AV_DISPOSITION_DEFAULT;
        });
        const AVStream* chosen = flagged != sounds.end() ? *flagged : sounds.front();
        for (AVStream* sound : sounds)
            sound->disposition = sound == chosen ? sound->disposition | AV_DISPOSITION_DEFAULT
                                                 : sound->disposition & ~AV_DISPOSITION_DEFAULT;
    }
}

void TRunSetup::CopyStreamParameters(TOutputStream& output) {
    const AVStream* source = output.Source->Stream;
    const AVCodecParameters* in = source->codecpar;
    if (in->extradata_size > INT_MAX - 8)
        throw FFmpegException("icodec.extradata_size is invalid (too large)");
    switch (output.Type) {
        case AVMEDIA_TYPE_AUDIO:
            if (opt_.AudioVolume != 256)
                throw FFmpegException(
                    "-acodec copy and -vol are incompatible (frames are not decoded)");
            if (opt_.AudioHook)
                throw FFmpegException(
                    "-acodec copy and AudioHook are incompatible (frames are not decoded)");
            break;
        case AVMEDIA_TYPE_VIDEO:
            if (opt_.VideoInputHook || opt_.VideoOutputHook)
                throw FFmpegException(
                    "-vcodec copy and VideoHook are incompatible (frames are not decoded)");
            if (!opt_.VideoHooks.empty())
                throw FFmpegException(
                    "-vcodec copy and -vhook are incompatible (frames are not decoded)");
            if (videoHooks_.Preview.Flags() & (kPreviewWindowFlag | kPreviewBitmapFlag))
                throw FFmpegException(
                    "-vcodec copy and PostHooks are incompatible (frames are not decoded)");
            // Cropping and scaling would otherwise be dropped without a word.
            if (opt_.FrameTopBand || opt_.FrameBottomBand || opt_.FrameLeftBand ||
                opt_.FrameRightBand)
                throw FFmpegException(
                    "-vcodec copy and -crop are incompatible (frames are not decoded)");
            if (opt_.FrameWidth != in->width || opt_.FrameHeight != in->height)
                throw FFmpegException(
                    "-vcodec copy and -s are incompatible (frames are not decoded)");
            break;
        case AVMEDIA_TYPE_SUBTITLE:
            break;
        default:
            throw FFmpegException("invalid codec_type of output stream");
    }

    AVStream* stream = output.Stream();
    AVCodecParameters* out = stream->codecpar;
    const uint32_t ownTag = output.Encoder()->codec_tag;  // "vtag", "atag", "stag"
    if (FF.avcodec_parameters_copy(out, in) < 0) throw FFmpegException("av_mallocz fail");
    out->codec_tag = ownTag ? ownTag : CopiedTag(output.File->Context->oformat, in);
    // The packets keep their timing: the muxer is offered the source's time base.
    stream->time_base = source->time_base;
    stream->avg_frame_rate = source->avg_frame_rate;
    stream->r_frame_rate = source->r_frame_rate;
    if (output.Type == AVMEDIA_TYPE_AUDIO &&
        ((out->codec_id == AV_CODEC_ID_MP3 && out->block_align == 1) ||
         out->codec_id == AV_CODEC_ID_AC3))
        out->block_align = 0;
    // The stream was given its sample aspect when it was created; both layers must agree.
    if (output.Type == AVMEDIA_TYPE_VIDEO) out->sample_aspect_ratio = stream->sample_aspect_ratio;
}
