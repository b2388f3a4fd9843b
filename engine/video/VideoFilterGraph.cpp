#include "video/VideoFilterGraph.h"

#include <algorithm>

#include "FFLoad.h"
#include "FFUtils.h"
#include "TextFormat.h"
#include "job/FFmpegException.h"

namespace {

// The source's time base, so the pts given to Push goes in without conversion.
constexpr AVRational kMicroseconds{1, 1000000};

void Check(int result, const char* what) {
    if (result < 0) throw FFmpegException(FormatAVError(what, result));
}

// Creates a filter and links the chain's end to it; it becomes the chain's end.
AVFilterContext* Append(AVFilterGraph* graph, AVFilterContext*& end, const char* filter,
                        const char* name, const std::string& args) {
    AVFilterContext* made = nullptr;
    Check(FF.avfilter_graph_create_filter(&made, FF.avfilter_get_by_name(filter), name,
                                          args.c_str(), nullptr, graph),
          filter);
    // Only the source comes with no end before it; later filters are joined pad 0 to pad 0.
    if (end) Check(FF.avfilter_link(end, 0, made, 0), filter);
    end = made;
    return made;
}

// The filter library is loaded with the first graph.
AVFilterGraph* NewGraph() {
    std::string error;
    if (!FFLoader().RequireLibrary(liAVFilter, error)) throw FFmpegException(error);
    return FF.avfilter_graph_alloc();
}

}  // namespace

TVideoFilterGraph::TVideoFilterGraph(const TFilterInput& input, const TFilterChain& chain)
    : graph_(NewGraph()), pushed_(FF.av_frame_alloc()), pulled_(FF.av_frame_alloc()) {
    if (!graph_ || !pushed_ || !pulled_) throw FFmpegException("Out of memory");
    AVFilterGraph* graph = graph_.get();
    const AVRational aspect = input.SampleAspect.num > 0 ? input.SampleAspect : AVRational{0, 1};
    AVFilterContext* end = nullptr;
    source_ = Append(graph, end, "buffer", "src",
                     FormatText("video_size=%dx%d:pix_fmt=%d:time_base=%d/%d:pixel_aspect=%d/%d",
                                input.Width, input.Height, int(input.Format), kMicroseconds.num,
                                kMicroseconds.den, aspect.num, std::max(aspect.den, 1)));
    sink_ = nullptr;
    Check(FF.avfilter_graph_create_filter(&sink_, FF.avfilter_get_by_name("buffersink"), "out",
                                          nullptr, nullptr, graph),
          "buffersink");
    if (chain.SinkFormat != AV_PIX_FMT_NONE)
        Check(FF.av_opt_set_bin(sink_, "pix_fmts",
                                reinterpret_cast<const uint8_t*>(&chain.SinkFormat),
                                sizeof(chain.SinkFormat), AV_OPT_SEARCH_CHILDREN),
              "buffersink");

    const TCropBands& crop = chain.Crop;
    const int width = input.Width - crop.Left - crop.Right;
    const int height = input.Height - crop.Top - crop.Bottom;
    if (crop.Any())
        Append(graph, end, "crop", "crop",
               FormatText("w=%d:h=%d:x=%d:y=%d", width, height, crop.Left, crop.Top));
    if (chain.Width > 0 && chain.Height > 0 && (width != chain.Width || height != chain.Height))
        Append(graph, end, "scale", "scale",
               FormatText("w=%d:h=%d:flags=0x%X", chain.Width, chain.Height,
                          unsigned(chain.ScalerFlags)));
    graph->scale_sws_opts =
        FF.av_strdup(FormatText("flags=0x%X", unsigned(chain.ScalerFlags)).c_str());

    if (chain.Description.empty()) {
        Check(FF.avfilter_link(end, 0, sink_, 0), "buffersink");
    } else {
        TFilterInOutPtr outputs(FF.avfilter_inout_alloc()), inputs(FF.avfilter_inout_alloc());
        if (!outputs || !inputs) throw FFmpegException("Out of memory");
        outputs->name = FF.av_strdup("in");
        outputs->filter_ctx = end;
        outputs->pad_idx = 0;
        inputs->name = FF.av_strdup("out");
        inputs->filter_ctx = sink_;
        inputs->pad_idx = 0;
        AVFilterInOut* open = outputs.release();
        AVFilterInOut* closing = inputs.release();
        const int parsed =
            FF.avfilter_graph_parse_ptr(graph, chain.Description.c_str(), &closing, &open, nullptr);
        FF.avfilter_inout_free(&closing);
        FF.avfilter_inout_free(&open);
        Check(parsed, chain.Description.c_str());
    }
    Check(FF.avfilter_graph_config(graph, nullptr), "avfilter_graph_config");
}

int TVideoFilterGraph::Width() const {
    return FF.av_buffersink_get_w(sink_);
}
int TVideoFilterGraph::Height() const {
    return FF.av_buffersink_get_h(sink_);
}

void TVideoFilterGraph::Push(const AVFrame* picture, int64_t pts) {
    if (!picture) {
        Check(FF.av_buffersrc_add_frame_flags(source_, nullptr, 0), "buffer");
        return;
    }
    AVFrame* pushed = pushed_.get();
    Check(FF.av_frame_ref(pushed, picture), "buffer");
    pushed->pts = pts;
    // The source takes the reference over and leaves the frame empty.
    Check(FF.av_buffersrc_add_frame_flags(source_, pushed, 0), "buffer");
}

const AVFrame* TVideoFilterGraph::Pull(int64_t& pts) {
    AVFrame* pulled = pulled_.get();
    FF.av_frame_unref(pulled);
    const int result = FF.av_buffersink_get_frame(sink_, pulled);
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return nullptr;
    Check(result, "buffersink");
    pts = pulled->pts == AV_NOPTS_VALUE
              ? AV_NOPTS_VALUE
              : FF.av_rescale_q(pulled->pts, FF.av_buffersink_get_time_base(sink_), kMicroseconds);
    return pulled;
}
