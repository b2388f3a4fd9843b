#pragma once
// Owning handles for media library objects: each frees its object with the library's own
// free function through the function table.

#include <memory>

#include "FFApi.h"

struct TCodecContextFree {
    void operator()(AVCodecContext* context) const { FF.avcodec_free_context(&context); }
};
struct TFrameFree {
    void operator()(AVFrame* frame) const { FF.av_frame_free(&frame); }
};
struct TPacketFree {
    void operator()(AVPacket* packet) const { FF.av_packet_free(&packet); }
};
struct TScalerFree {
    void operator()(SwsContext* context) const { FF.sws_freeContext(context); }
};
struct TFormatContextFree {
    void operator()(AVFormatContext* context) const { FF.avformat_free_context(context); }
};
struct TResamplerFree {
    void operator()(SwrContext* context) const { FF.swr_free(&context); }
};
struct TAudioFifoFree {
    void operator()(AVAudioFifo* fifo) const { FF.av_audio_fifo_free(fifo); }
};
struct TFilterGraphFree {
    void operator()(AVFilterGraph* graph) const { FF.avfilter_graph_free(&graph); }
};
struct TFilterInOutFree {
    void operator()(AVFilterInOut* inOut) const { FF.avfilter_inout_free(&inOut); }
};
struct TLibraryMemoryFree {
    void operator()(void* memory) const { FF.av_free(memory); }
};

using TCodecContextPtr = std::unique_ptr<AVCodecContext, TCodecContextFree>;
using TFramePtr = std::unique_ptr<AVFrame, TFrameFree>;
using TPacketPtr = std::unique_ptr<AVPacket, TPacketFree>;
using TFormatContextPtr = std::unique_ptr<AVFormatContext, TFormatContextFree>;
using TScalerPtr = std::unique_ptr<SwsContext, TScalerFree>;
using TResamplerPtr = std::unique_ptr<SwrContext, TResamplerFree>;
using TAudioFifoPtr = std::unique_ptr<AVAudioFifo, TAudioFifoFree>;
using TFilterGraphPtr = std::unique_ptr<AVFilterGraph, TFilterGraphFree>;
using TFilterInOutPtr = std::unique_ptr<AVFilterInOut, TFilterInOutFree>;
// Releases raw memory without running destructors, so T should be plain data.
template <class T>
using TLibraryBuffer = std::unique_ptr<T, TLibraryMemoryFree>;

// A dictionary the library fills through AVDictionary**.
struct TDictionary {
    TDictionary() = default;
    // Two copies would free the same dictionary twice.
    TDictionary(const TDictionary&) = delete;
    TDictionary& operator=(const TDictionary&) = delete;
    ~TDictionary() { FF.av_dict_free(&Items); }
    AVDictionary* Items = nullptr;
};
