#include "UnstatedDuration.h"

#include <algorithm>

#include "FFLoad.h"
#include "UnicodeProtocol.h"

namespace {

constexpr int64_t kFirstTail = 1 << 20;

// The latest packet end from `position` to the end of the file, -1 for none. A byte seek
// lands inside a cluster; the demuxer finds the next one itself.
int64_t LatestEnd(AVFormatContext* context, int64_t position, AVPacket* packet) {
    if (FF.av_seek_frame(context, -1, position, AVSEEK_FLAG_BYTE) < 0) return -1;
    int64_t latest = -1;
    while (FF.av_read_frame(context, packet) >= 0) {
        const AVStream* stream = context->streams[packet->stream_index];
        const int64_t stamp = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
        if (stamp != AV_NOPTS_VALUE)
            latest =
                std::max(latest, FF.av_rescale_q(stamp + std::max<int64_t>(packet->duration, 0),
                                                 stream->time_base, AV_TIME_BASE_Q));
        FF.av_packet_unref(packet);
    }
    return latest;
}

}  // namespace

int64_t ScanEndTime(const std::string& fileName) {
    AVFormatContext* context = nullptr;
    if (OpenInputURL(&context, FileNameToURL(fileName).c_str(), nullptr, nullptr) < 0) return -1;
    TPacketPtr packet(FF.av_packet_alloc());
    const int64_t size = context->pb ? FF.avio_size(context->pb) : -1;
    int64_t end = -1;
    if (packet && size > 0)
        for (int64_t tail = kFirstTail; end < 0; tail *= 4) {
            end = LatestEnd(context, std::max<int64_t>(0, size - tail), packet.get());
            if (tail >= size) break;
        }
    CloseInputURL(&context);
    return end;
}

void FillUnstatedDuration(AVFormatContext* context, const std::string& fileName) {
    if (!context || context->duration != AV_NOPTS_VALUE) return;
    const int64_t end = ScanEndTime(fileName);
    const int64_t start = context->start_time != AV_NOPTS_VALUE ? context->start_time : 0;
    if (end > start) context->duration = end - start;
}
