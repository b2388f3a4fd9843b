#include "PacketQueue.h"

namespace {

constexpr int64_t kNodeBytes = 72;
const uint8_t kFlushText[] = "FLUSH";

AVPacket MakeFlushMarker() {
    AVPacket marker{};
    marker.data = const_cast<uint8_t*>(kFlushText);
    marker.pts = marker.dts = AV_NOPTS_VALUE;
    return marker;
}

}  // namespace

const AVPacket* FlushMarker() {
    static const AVPacket marker = MakeFlushMarker();
    return &marker;
}

bool IsFlushMarker(const AVPacket* packet) {
    return packet->data == FlushMarker()->data;
}

int TPacketQueue::Put(AVPacket* packet) {
    AVPacket* kept = FF.av_packet_alloc();
    if (!kept) return -1;
    if (IsFlushMarker(packet))
        *kept = *packet;
    else
        FF.av_packet_move_ref(kept, packet);
    {
        std::lock_guard lock(lock_);
        packets_.push_back(kept);
        size_ += kNodeBytes + kept->size;
    }
    arrived_.notify_one();
    return 0;
}

int TPacketQueue::PutFlushMarker() {
    return Put(const_cast<AVPacket*>(FlushMarker()));
}

int TPacketQueue::Get(AVPacket* packet, bool block) {
    std::unique_lock lock(lock_);
    for (;;) {
        if (aborted_) return -1;
        if (!packets_.empty()) {
            AVPacket* front = packets_.front();
            packets_.pop_front();
            size_ -= kNodeBytes + front->size;
            if (IsFlushMarker(front)) {
                *packet = *front;
                *front = AVPacket{};
            } else {
                FF.av_packet_move_ref(packet, front);
            }
            FF.av_packet_free(&front);
            return 1;
        }
        if (!block) return 0;
        arrived_.wait(lock);
    }
}

void TPacketQueue::Flush() {
    std::lock_guard lock(lock_);
    for (AVPacket* packet : packets_) {
        if (IsFlushMarker(packet)) *packet = AVPacket{};
        FF.av_packet_free(&packet);
    }
    packets_.clear();
    size_ = 0;
}

void TPacketQueue::Abort() {
    {
        std::lock_guard lock(lock_);
        aborted_ = true;
    }
    arrived_.notify_all();
}

void TPacketQueue::Start() {
    std::lock_guard lock(lock_);
    aborted_ = false;
}

bool TPacketQueue::Aborted() const {
    std::lock_guard lock(lock_);
    return aborted_;
}

int TPacketQueue::Count() const {
    std::lock_guard lock(lock_);
    return int(packets_.size());
}

int64_t TPacketQueue::Size() const {
    std::lock_guard lock(lock_);
    return size_;
}
