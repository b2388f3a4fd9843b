#include "ConvertedFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <numeric>

#include "CliRun.h"
#include "FFDecode.h"
#include "FFHandles.h"
#include "FFLoad.h"
#include "StreamFrames.h"
#include "TestMediaFiles.h"

namespace {

// Luma steps between lines against steps along them: combed pictures step far more
// between lines, where the two fields show different moments.
double CombingOf(const AVFrame* picture) {
    // Example: rows 10 12 14 and 20 22 24 give across = 10 + 10 and along = 2 + 2, so the result
    // is 5. The last row and column serve only as neighbours, which keeps every read inside the
    // picture. Samples are read as single bytes, so the caller must pass 8-bit pictures.
    double across = 0, along = 0;
    const uint8_t* luma = picture->data[0];
    // Rows are linesize bytes apart, which can be more than the width because of padding.
    const int stride = picture->linesize[0];
    for (int y = 0; y + 1 < picture->height; ++y)
        for (int x = 0; x + 1 < picture->width; ++x) {
            across += std::abs(luma[y * stride + x] - luma[(y + 1) * stride + x]);
            along += std::abs(luma[y * stride + x] - luma[y * stride + x + 1]);
        }
    // A picture without any step along its lines gives 0 instead of a division by zero.
    return along > 0 ? across / along : 0;
}

// The marker is the only small white shape of the pattern: the white bar is a quarter of
// the width, the marker an eighth of the height.
double MarkerOf(const AVFrame* picture) {
    const int step = picture->interlaced_frame ? 2 : 1;
    double sum = 0;
    int count = 0;
    for (int y = 0; y < picture->height; y += step) {
        const uint8_t* row = picture->data[0] + y * picture->linesize[0];
        int bright = 0, first = 0;
        for (int x = 0; x < picture->width; ++x)
            if (row[x] > 180 && bright++ == 0) first = x;
        if (bright == 0 || bright > picture->width / 6) continue;
        sum += first + bright / 2.0;
        ++count;
    }
    return count ? sum / count / picture->width : -1;
}

template <typename T>
std::optional<T> SideData(const uint8_t* data, size_t size) {
    if (!data || size < sizeof(T)) return std::nullopt;
    return *reinterpret_cast<const T*>(data);
}

void ReadPictureLight(const AVFrame* frame, TVideoFacts& video) {
    if (const AVFrameSideData* data =
            FF.av_frame_get_side_data(frame, AV_FRAME_DATA_MASTERING_DISPLAY_METADATA))
        video.PictureMastering = SideData<AVMasteringDisplayMetadata>(data->data, data->size);
    if (const AVFrameSideData* data =
            FF.av_frame_get_side_data(frame, AV_FRAME_DATA_CONTENT_LIGHT_LEVEL))
        video.PictureLightLevel = SideData<AVContentLightMetadata>(data->data, data->size);
}

void ReadPictures(const std::string& path, int index, TVideoFacts& video) {
    double combing = 0;
    DecodeStream(path, index, [&](const AVFrame* frame, int64_t pts) {
        ++video.Pictures;
        if (video.Pictures == 1) ReadPictureLight(frame, video);
        video.Times.push_back(pts);
        if (frame->interlaced_frame) ++video.InterlacedPictures;
        const AVPixFmtDescriptor* format = FF.av_pix_fmt_desc_get(AVPixelFormat(frame->format));
        if (!format || format->comp[0].depth != 8) return;
        combing += CombingOf(frame);
        video.Markers.push_back(MarkerOf(frame));
        if (video.Pictures != 1) return;
        video.CodedSampleAspect = frame->sample_aspect_ratio;
        video.ColumnLuma.assign(size_t(frame->width), 0.0);
        for (int y = 0; y < frame->height; ++y) {
            const uint8_t* row = frame->data[0] + y * frame->linesize[0];
            video.RowLuma.push_back(std::accumulate(row, row + frame->width, 0.0) / frame->width);
            for (int x = 0; x < frame->width; ++x)
                video.ColumnLuma[size_t(x)] += double(row[x]) / frame->height;
        }
    });
    if (video.Pictures > 0) video.Combing = combing / video.Pictures;
}

// One sample of any common decoded format, as a fraction of full scale.
double SampleValue(const AVFrame* block, int channel, int index) {
    const auto format = AVSampleFormat(block->format);
    const bool planar = FF.av_sample_fmt_is_planar(format);
    const int channels = block->ch_layout.nb_channels;
    // Planar formats keep one buffer per channel. Packed ones interleave all channels in buffer 0:
    // in stereo, sample 3 of channel 1 sits at 3 * 2 + 1 = 7.
    const uint8_t* data = block->extended_data[planar ? channel : 0];
    const int at = planar ? index : index * channels + channel;
    switch (FF.av_get_packed_sample_fmt(format)) {
        case AV_SAMPLE_FMT_FLT:
            return reinterpret_cast<const float*>(data)[at];
        case AV_SAMPLE_FMT_DBL:
            return reinterpret_cast<const double*>(data)[at];
        case AV_SAMPLE_FMT_S16:
            return reinterpret_cast<const int16_t*>(data)[at] / 32768.0;
        case AV_SAMPLE_FMT_S32:
            return reinterpret_cast<const int32_t*>(data)[at] / 2147483648.0;
        case AV_SAMPLE_FMT_U8:
            // Unsigned 8-bit audio is centred on 128: 128 gives 0 and 0 gives -1.
            return (data[at] - 128) / 128.0;
        default:
            // A format not listed here reads as silence, so ReadSounds finds nothing in it.
            return 0;
    }
}

// Channels that a file does not name are heard as the usual layout of their count.
void NameChannels(AVChannelLayout& layout) {
    if (layout.order != AV_CHANNEL_ORDER_UNSPEC) return;
    const int channels = layout.nb_channels;
    FF.av_channel_layout_uninit(&layout);
    FF.av_channel_layout_default(&layout, channels);
}

// The filter library's loudness meter, fed block by block.
class TLoudnessMeter {
  public:
    ~TLoudnessMeter() {
        FF.avfilter_graph_free(&graph_);
        FF.av_channel_layout_uninit(&layout_);
    }
    // Blocks unlike the first (a decoder's change of rate or channels) are not heard.
    void Push(const AVFrame* block) {
        if (!tried_) {
            tried_ = true;
            ready_ = Build(*block);
        }
        if (!ready_) return;
        if (block->sample_rate != rate_ || block->format != format_ ||
            FF.av_channel_layout_compare(&block->ch_layout, &layout_) != 0)
            return;
        TFramePtr copy(FF.av_frame_alloc());
        if (!copy || FF.av_frame_ref(copy.get(), block) < 0) return;
        copy->pts = AV_NOPTS_VALUE;
        NameChannels(copy->ch_layout);
        if (FF.av_buffersrc_add_frame_flags(source_, copy.get(), 0) < 0) ready_ = false;
        Drain();
    }
    double Integrated() {
        if (ready_ && FF.av_buffersrc_add_frame_flags(source_, nullptr, 0) < 0) ready_ = false;
        Drain();
        return ready_ ? integrated_ : std::nan("");  // a meter that failed measured nothing
    }

  private:
    bool Build(const AVFrame& block) {
        std::string error;
        if (!FFLoader().RequireLibrary(liAVFilter, error)) return false;
        AVChannelLayout named{};
        FF.av_channel_layout_copy(&named, &block.ch_layout);
        NameChannels(named);
        char layout[64] = {};
        FF.av_channel_layout_describe(&named, layout, sizeof layout);
        FF.av_channel_layout_uninit(&named);
        const std::string args =
            "sample_rate=" + std::to_string(block.sample_rate) +
            ":sample_fmt=" + FF.av_get_sample_fmt_name(AVSampleFormat(block.format)) +
            ":channel_layout=" + layout;
        graph_ = FF.avfilter_graph_alloc();
        rate_ = block.sample_rate;
        format_ = block.format;
        FF.av_channel_layout_copy(&layout_, &block.ch_layout);
        AVFilterContext* meter = nullptr;
        return graph_ &&
               FF.avfilter_graph_create_filter(&source_, FF.avfilter_get_by_name("abuffer"), "in",
                                               args.c_str(), nullptr, graph_) >= 0 &&
               FF.avfilter_graph_create_filter(&meter, FF.avfilter_get_by_name("ebur128"), "meter",
                                               "metadata=1", nullptr, graph_) >= 0 &&
               FF.avfilter_graph_create_filter(&sink_, FF.avfilter_get_by_name("abuffersink"),
                                               "out", nullptr, nullptr, graph_) >= 0 &&
               FF.avfilter_link(source_, 0, meter, 0) >= 0 &&
               FF.avfilter_link(meter, 0, sink_, 0) >= 0 &&
               FF.avfilter_graph_config(graph_, nullptr) >= 0;
    }
    void Drain() {
        if (!ready_) return;
        TFramePtr out(FF.av_frame_alloc());
        while (FF.av_buffersink_get_frame(sink_, out.get()) >= 0) {
            if (const AVDictionaryEntry* entry =
                    FF.av_dict_get(out->metadata, "lavfi.r128.I", nullptr, 0))
                integrated_ = std::strtod(entry->value, nullptr);
            FF.av_frame_unref(out.get());
        }
    }

    AVFilterGraph* graph_ = nullptr;
    AVFilterContext* source_ = nullptr;
    AVFilterContext* sink_ = nullptr;
    bool tried_ = false, ready_ = false;  // a graph was built, and it works
    int rate_ = 0, format_ = -1;
    AVChannelLayout layout_{};
    double integrated_ = -70;
};

void ReadSounds(const std::string& path, int index, TAudioFacts& audio) {
    constexpr int64_t kSilenceInside = 50000;
    int64_t lastSound = INT64_MIN;
    TLoudnessMeter meter;
    DecodeStream(path, index, [&](const AVFrame* block, int64_t pts) {
        meter.Push(block);
        if (pts == AV_NOPTS_VALUE) return;
        for (int i = 0; i < block->nb_samples; ++i) {
            if (std::fabs(SampleValue(block, 0, i)) < 0.01) continue;
            const int64_t at = pts + int64_t(i) * 1000000 / block->sample_rate;
            if (audio.Sounds.empty() || at - lastSound > kSilenceInside)
                audio.Sounds.push_back({at, at});
            audio.Sounds.back().second = lastSound = at;
        }
    });
    audio.Loudness = meter.Integrated();
}

}  // namespace

TFileFacts ReadFacts(const std::string& path) {
    TFileFacts facts;
    TFFDecoder probe;
    if (!probe.LoadFile(path)) {
        facts.Error = probe.LastErrMsg();
        return facts;
    }
    AVFormatContext* context = probe.FormatContext();
    int video = -1, audio = -1, subtitle = -1;
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVStream* stream = context->streams[i];
        const AVCodecParameters* p = stream->codecpar;
        if (p->codec_type == AVMEDIA_TYPE_VIDEO && video < 0) {
            video = int(i);
            TVideoFacts& v = facts.Video;
            v.Present = true;
            v.Width = p->width;
            v.Height = p->height;
            const char* name = FF.av_get_pix_fmt_name(AVPixelFormat(p->format));
            v.PixelFormat = name ? name : "none";
            v.FieldOrder = p->field_order;
            AVRational sample = stream->sample_aspect_ratio.num ? stream->sample_aspect_ratio
                                                                : p->sample_aspect_ratio;
            if (!sample.num) sample = {1, 1};
            v.DisplayAspect = p->height ? av_q2d(sample) * p->width / p->height : 0;
            v.FrameRate = stream->avg_frame_rate;
            v.Primaries = p->color_primaries;
            v.Transfer = p->color_trc;
            v.Matrix = p->color_space;
            v.Range = p->color_range;
            size_t size = 0;
            const uint8_t* data =
                FF.av_stream_get_side_data(stream, AV_PKT_DATA_MASTERING_DISPLAY_METADATA, &size);
            v.Mastering = SideData<AVMasteringDisplayMetadata>(data, size);
            data = FF.av_stream_get_side_data(stream, AV_PKT_DATA_CONTENT_LIGHT_LEVEL, &size);
            v.LightLevel = SideData<AVContentLightMetadata>(data, size);
        }
        if (p->codec_type == AVMEDIA_TYPE_SUBTITLE && subtitle < 0) {
            subtitle = int(i);
            facts.Subtitle.Present = true;
        }
        if (p->codec_type == AVMEDIA_TYPE_AUDIO && audio < 0) {
            audio = int(i);
            facts.Audio.Present = true;
        }
        const AVDictionaryEntry* tag = nullptr;
        while ((tag = FF.av_dict_get(stream->metadata, "", tag, AV_DICT_IGNORE_SUFFIX)))
            facts.StreamTags += std::string(tag->key) + "=" + tag->value + ";";
    }
    // Spans by the packets' timestamps.
    int64_t start[2] = {INT64_MAX, INT64_MAX}, end[2] = {INT64_MIN, INT64_MIN};
    TPacketPtr packet(FF.av_packet_alloc());
    while (FF.av_read_frame(context, packet.get()) >= 0) {
        const int kind = packet->stream_index == video ? 0 : packet->stream_index == audio ? 1 : -1;
        const int64_t pts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
        if (kind == 0 && packet->duration <= 0) ++facts.Video.PacketsWithoutDuration;
        if (packet->stream_index == subtitle && pts != AV_NOPTS_VALUE) {
            const AVRational base = context->streams[subtitle]->time_base;
            const int64_t start = FF.av_rescale_q(pts, base, AV_TIME_BASE_Q);
            if (facts.Subtitle.FirstEnd == 0 || start < facts.Subtitle.Start) {
                facts.Subtitle.Start = start;
                facts.Subtitle.FirstEnd =
                    FF.av_rescale_q(pts + packet->duration, base, AV_TIME_BASE_Q);
            }
        }
        if (kind >= 0 && pts != AV_NOPTS_VALUE) {
            const AVRational base = context->streams[packet->stream_index]->time_base;
            start[kind] = std::min(start[kind], FF.av_rescale_q(pts, base, AV_TIME_BASE_Q));
            end[kind] =
                std::max(end[kind], FF.av_rescale_q(pts + packet->duration, base, AV_TIME_BASE_Q));
        }
        FF.av_packet_unref(packet.get());
    }
    if (start[0] != INT64_MAX) facts.Video.Start = start[0], facts.Video.End = end[0];
    if (start[1] != INT64_MAX) facts.Audio.Start = start[1], facts.Audio.End = end[1];
    if (video >= 0) ReadPictures(path, video, facts.Video);
    if (audio >= 0) ReadSounds(path, audio, facts.Audio);
    return facts;
}

TFileFacts ConvertGenerated(const std::string& name, const TTestMediaSpec& spec,
                            const std::string& profile, const std::string& more) {
    std::string error;
    const std::string source = GeneratedFile(name, spec, error);
    // EXPECT is used because gtest's ASSERT macros need a function returning void; the early
    // returns below do the stopping.
    EXPECT_EQ(error, "");
    TFileFacts failed;
    failed.Error = "no source";
    if (source.empty()) return failed;
    const std::string folder = TestFolder() + "converted-" + profile;
    // The paths are quoted, while `more` goes in bare so that it can carry several words.
    const TCliRun run =
        RunCli("convert -p " + profile + " -o '" + folder + "' " + more + " '" + source + "'");
    EXPECT_EQ(run.Status, 0) << run.Output << run.Errors;
    failed.Error = "conversion failed";
    if (run.Status != 0) return failed;
    // The first output line is taken as the written file's path; without a newline the whole
    // output is used.
    return ReadFacts(run.Output.substr(0, run.Output.find('\n')));
}
