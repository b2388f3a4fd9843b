#pragma once
// Copied pictures on their way to the muxer: in decoding order, with both times, in the
// standard form of their codec.
//
// Packed B-frames (each B-frame inside the packet of the picture before it, a workaround of
// AVI files) are unpacked. A Matroska file in compatibility mode (V_MS/VFW/FOURCC) stores one
// time a picture slot in decoding order and no presentation time, and some writers stamp the
// blocks of a stream with B-frames with its decoding times (shifted by one picture, so that
// the first picture keeps its time). Such pictures get their presentation times back as a
// decoder shows them: a reference picture is held until the next one comes and shows at that
// one's time, a B-frame at its own. H.264 pictures are put in display order by their order
// counts instead (run/H264Order.h, run/CountedOrder.h). The decoding times then follow from
// the presentation times (run/CopyTiming.h).

#include <deque>
#include <functional>
#include <memory>

#include "FFHandles.h"
#include "run/BitstreamFilters.h"
#include "run/CopyTiming.h"
#include "run/CountedOrder.h"
#include "run/H264Order.h"

class TCopiedVideo {
  public:
    using TWrite = std::function<void(AVPacket*)>;

    // `source`: the copied stream's parameters; `timeBase`: that of the packets given.
    TCopiedVideo(const AVCodecParameters* source, AVRational timeBase);

    // The next packet in decoding order, whose data it takes over: its presentation time
    // (AV_NOPTS_VALUE: none), decoding time and duration in the time base. `write` gets each
    // packet that is ready.
    void Push(AVPacket* packet, const TWrite& write);
    // What is held back, at the stream's end.
    void Flush(const TWrite& write);

  private:
    // What the source's times are: presentation times, slots of the decoding order, or
    // decoding times (told by the first B-frame stamped after the picture before it, or
    // the first H.264 picture counted before one decoded earlier).
    enum class TStamps { Unknown, Presentation, Slots, Decoding };

    void Order(TPacketPtr packet, const TWrite& write);
    void OrderByCount(TPacketPtr packet, const TWrite& write);
    // The held pictures, the reference one shown at `shownAt` (in stamps).
    void Release(int64_t shownAt, const TWrite& write);
    void Emit(AVPacket* packet, const TWrite& write);
    int64_t Stamp(const AVPacket* packet) const;

    int codec_;
    int delay_;         // pictures a decoder holds back before it shows one
    TBsfChain unpack_;  // MPEG-4 Part 2 only
    TCopyTiming timing_;
    TStamps stamps_ = TStamps::Unknown;
    bool first_ = true;
    std::deque<TPacketPtr> held_;  // a reference picture and what follows it
    // H.264 only: its headers, the pictures held, and since the last restart the highest
    // count and that picture's stamp.
    std::unique_ptr<TH264Order> h264_;
    TCountedOrder counted_;
    int64_t topCount_ = INT64_MIN, topStamp_ = 0;
};
