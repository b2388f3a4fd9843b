#include "audio/AudioFilterGraph.h"

#include "FFLoad.h"
#include "FFUtils.h"
#include "TextFormat.h"
#include "job/FFmpegException.h"

namespace {

constexpr AVRational kMicroseconds{1, 1000000};

void Check(int result, const char* what) {
    if (result < 0) throw FFmpegException(FormatAVError(what, result));
}

AVFilterGraph* NewGraph() {
    std::string error;
    if (!FFLoader().RequireLibrary(liAVFilter, error)) throw FFmpegException(error);
    return FF.avfilter_graph_alloc();
}

// Channels that a file does not name go through the graph as the usual layout of their count:
// the filters take named layouts only.
void NameChannels(AVChannelLayout& layout) {
    if (layout.order != AV_CHANNEL_ORDER_UNSPEC) return;
    const int channels = layout.nb_channels;
    FF.av_channel_layout_uninit(&layout);
    FF.av_channel_layout_default(&layout, channels);
}

std::string LayoutOf(const AVFrame& block) {
    AVChannelLayout named{};
    if (FF.av_channel_layout_copy(&named, &block.ch_layout) < 0)
        throw FFmpegException("Out of memory");
    NameChannels(named);
    char layout[128] = {};
    const int described = FF.av_channel_layout_describe(&named, layout, sizeof layout);
    FF.av_channel_layout_uninit(&named);
    return described < 0 ? FormatText("%dc", block.ch_layout.nb_channels) : layout;
}

}  // namespace

TAudioFilterGraph::TAudioFilterGraph(const AVFrame& block, const std::string& description)
    : rate_(block.sample_rate),
      format_(block.format),
      graph_(NewGraph()),
      pulled_(FF.av_frame_alloc()) {
    if (!graph_ || !pulled_ || FF.av_channel_layout_copy(&layout_, &block.ch_layout) < 0)
        throw FFmpegException("Out of memory");
    AVFilterGraph* graph = graph_.get();
    const char* format = FF.av_get_sample_fmt_name(AVSampleFormat(block.format));
    if (!format || block.sample_rate <= 0) throw FFmpegException("Audio block of no known format");
    const std::string layout = LayoutOf(block);
    const std::string source =
        FormatText("time_base=%d/%d:sample_rate=%d:sample_fmt=%s:channel_layout=%s",
                   kMicroseconds.num, kMicroseconds.den, block.sample_rate, format, layout.c_str());
    // The layout is named: filters that take any count of channels leave it open otherwise.
    const std::string filters =
        FormatText("%s,aresample=%d,aformat=sample_fmts=%s:channel_layouts=%s", description.c_str(),
                   block.sample_rate, format, layout.c_str());
    Check(FF.avfilter_graph_create_filter(&source_, FF.avfilter_get_by_name("abuffer"), "src",
                                          source.c_str(), nullptr, graph),
          "abuffer");
    Check(FF.avfilter_graph_create_filter(&sink_, FF.avfilter_get_by_name("abuffersink"), "out",
                                          nullptr, nullptr, graph),
          "abuffersink");
    TFilterInOutPtr outputs(FF.avfilter_inout_alloc()), inputs(FF.avfilter_inout_alloc());
    if (!outputs || !inputs) throw FFmpegException("Out of memory");
    outputs->name = FF.av_strdup("in");
    outputs->filter_ctx = source_;
    inputs->name = FF.av_strdup("out");
    inputs->filter_ctx = sink_;
    AVFilterInOut* open = outputs.release();
    AVFilterInOut* closing = inputs.release();
    const int parsed =
        FF.avfilter_graph_parse_ptr(graph, filters.c_str(), &closing, &open, nullptr);
    FF.avfilter_inout_free(&closing);
    FF.avfilter_inout_free(&open);
    Check(parsed, description.c_str());
    Check(FF.avfilter_graph_config(graph, nullptr), "avfilter_graph_config");
}

bool TAudioFilterGraph::Takes(const AVFrame& block) const {
    return block.sample_rate == rate_ && block.format == format_ &&
           FF.av_channel_layout_compare(&block.ch_layout, &layout_) == 0;
}

TAudioFilterGraph::~TAudioFilterGraph() {
    FF.av_channel_layout_uninit(&layout_);
}

void TAudioFilterGraph::Push(const AVFrame* block, int64_t pts) {
    if (!block) {
        Check(FF.av_buffersrc_add_frame_flags(source_, nullptr, 0), "abuffer");
        return;
    }
    // The library's own resampler divides by the rate it was made for.
    if (!Takes(*block)) throw FFmpegException("The audio changed its rate, format or channels");
    TFramePtr pushed(FF.av_frame_alloc());
    if (!pushed || FF.av_frame_ref(pushed.get(), block) < 0) throw FFmpegException("Out of memory");
    pushed->pts = pts;
    NameChannels(pushed->ch_layout);
    Check(FF.av_buffersrc_add_frame_flags(source_, pushed.get(), 0), "abuffer");
}

AVFrame* TAudioFilterGraph::Pull(int64_t& pts) {
    AVFrame* pulled = pulled_.get();
    FF.av_frame_unref(pulled);
    const int result = FF.av_buffersink_get_frame(sink_, pulled);
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return nullptr;
    Check(result, "abuffersink");
    pts = pulled->pts == AV_NOPTS_VALUE
              ? AV_NOPTS_VALUE
              : FF.av_rescale_q(pulled->pts, FF.av_buffersink_get_time_base(sink_), kMicroseconds);
    return pulled;
}
