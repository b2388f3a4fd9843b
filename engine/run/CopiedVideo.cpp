#include "run/CopiedVideo.h"

#include <algorithm>

#include "FFUtils.h"
#include "job/FFmpegException.h"

namespace {

enum class TPicture { None, Reference, Bidirectional };

bool ReadsPictureTypes(int codec) {
    return codec == AV_CODEC_ID_MPEG1VIDEO || codec == AV_CODEC_ID_MPEG2VIDEO ||
           codec == AV_CODEC_ID_MPEG4;
}

// The type of the first picture header: an MPEG-4 Part 2 VOP (its first two bits) or an
// MPEG-1/2 picture (three bits after the ten of its temporal reference).
TPicture PictureOf(int codec, const AVPacket* packet) {
    const bool vop = codec == AV_CODEC_ID_MPEG4;
    const uint8_t* data = packet->data;
    for (int k = 0; k + 5 < packet->size; ++k) {
        if (data[k] != 0 || data[k + 1] != 0 || data[k + 2] != 1 || data[k + 3] != (vop ? 0xB6 : 0))
            continue;
        const int type = vop ? data[k + 4] >> 6 : (data[k + 5] >> 3) & 7;
        return type == (vop ? 2 : 3) ? TPicture::Bidirectional : TPicture::Reference;
    }
    return TPicture::None;
}

}  // namespace

TCopiedVideo::TCopiedVideo(const AVCodecParameters* source, AVRational timeBase)
    : codec_(source->codec_id),
      delay_(TCopyTiming::DelayOf(codec_, source->video_delay)),
      timing_(delay_),
      counted_(delay_) {
    if (codec_ == AV_CODEC_ID_H264)
        h264_ = std::make_unique<TH264Order>(source->extradata, source->extradata_size);
    if (codec_ != AV_CODEC_ID_MPEG4) return;
    AppendBitstreamFilter(unpack_, "mpeg4_unpack_bframes");
    AVBSFContext* filter = unpack_.front().get();
    if (FF.avcodec_parameters_copy(filter->par_in, source) < 0)
        throw FFmpegException("av_mallocz fail");
    filter->time_base_in = timeBase;
    if (const int result = FF.av_bsf_init(filter); result < 0)
        throw FFmpegException(FormatAVError(filter->filter->name, result));
}

void TCopiedVideo::Push(AVPacket* packet, const TWrite& write) {
    if (unpack_.empty()) {
        TPacketPtr owned(FF.av_packet_alloc());
        if (!owned) throw FFmpegException("Out of memory");
        FF.av_packet_move_ref(owned.get(), packet);
        Order(std::move(owned), write);
        return;
    }
    AVBSFContext* filter = unpack_.front().get();
    if (const int result = FF.av_bsf_send_packet(filter, packet); result < 0)
        throw FFmpegException(FormatAVError(filter->filter->name, result));
    for (;;) {
        TPacketPtr unpacked(FF.av_packet_alloc());
        if (!unpacked) throw FFmpegException("Out of memory");
        if (FF.av_bsf_receive_packet(filter, unpacked.get()) < 0) return;
        Order(std::move(unpacked), write);
    }
}

void TCopiedVideo::Flush(const TWrite& write) {
    if (h264_) {
        counted_.Flush(stamps_ == TStamps::Unknown, [&](AVPacket* packet) { Emit(packet, write); });
        return;
    }
    if (held_.empty()) return;
    if (stamps_ == TStamps::Unknown) {
        Release(Stamp(held_.front().get()), write);
        return;
    }
    // The last reference picture shows one picture after the last one held.
    const AVPacket* last = held_.back().get();
    Release(Stamp(last) + std::max<int64_t>(last->duration, 1), write);
}

void TCopiedVideo::Order(TPacketPtr packet, const TWrite& write) {
    if (first_) {
        first_ = false;
        if (!ReadsPictureTypes(codec_) && !h264_)
            stamps_ = TStamps::Presentation;
        else if (packet->pts == AV_NOPTS_VALUE)
            stamps_ = TStamps::Slots;
    }
    if (h264_ && stamps_ != TStamps::Presentation) {
        OrderByCount(std::move(packet), write);
        return;
    }
    const TPicture picture =
        stamps_ == TStamps::Presentation ? TPicture::None : PictureOf(codec_, packet.get());
    if (stamps_ == TStamps::Unknown && !held_.empty()) {
        // Until a B-frame comes the times of both kinds agree: the picture held shows at its
        // own time.
        if (picture == TPicture::Bidirectional)
            stamps_ = Stamp(packet.get()) > Stamp(held_.front().get()) ? TStamps::Decoding
                                                                       : TStamps::Presentation;
        if (stamps_ != TStamps::Decoding) Release(Stamp(held_.front().get()), write);
    }
    if (stamps_ == TStamps::Presentation) {
        Emit(packet.get(), write);
        return;
    }
    if (picture == TPicture::Reference) {
        if (!held_.empty()) Release(Stamp(packet.get()), write);
        held_.push_back(std::move(packet));
    } else if (held_.empty()) {
        held_.push_back(std::move(packet));
        Release(Stamp(held_.front().get()), write);
    } else {
        held_.push_back(std::move(packet));
    }
}

void TCopiedVideo::OrderByCount(TPacketPtr packet, const TWrite& write) {
    const auto emit = [&](AVPacket* ready) { Emit(ready, write); };
    const std::optional<TH264Order::TPlace> place = h264_->Read(packet->data, packet->size);
    const int64_t stamp = Stamp(packet.get());
    if (place && place->Restart) topCount_ = INT64_MIN;
    if (stamps_ == TStamps::Unknown && place && place->Count < topCount_)
        stamps_ = stamp > topStamp_ ? TStamps::Decoding : TStamps::Presentation;
    if (!place || stamps_ == TStamps::Presentation) {
        // Presentation times, or no order to read: the pictures keep the times they came with.
        counted_.Flush(stamps_ != TStamps::Slots && stamps_ != TStamps::Decoding, emit);
        stamps_ = TStamps::Presentation;
        Emit(packet.get(), write);
        return;
    }
    if (place->Count > topCount_) {
        topCount_ = place->Count;
        topStamp_ = stamp;
    }
    // A slot is a decoding time shifted to start at zero: the first picture shows as many
    // slots later as a decoder holds pictures back.
    const int64_t shown =
        stamps_ == TStamps::Slots ? stamp + delay_ * std::max<int64_t>(packet->duration, 1) : stamp;
    packet->pts = AV_NOPTS_VALUE;
    counted_.Push(std::move(packet), place->Count, place->Restart, shown,
                  stamps_ == TStamps::Unknown, emit);
}

void TCopiedVideo::Release(int64_t shownAt, const TWrite& write) {
    for (size_t k = 0; k < held_.size(); ++k) {
        AVPacket* packet = held_[k].get();
        const int64_t stamp = k == 0 ? shownAt : Stamp(packet);
        // Decoding times were shifted by one picture for the first one to keep its time.
        packet->pts = stamps_ == TStamps::Decoding ? stamp - packet->duration : stamp;
        Emit(packet, write);
    }
    held_.clear();
}

void TCopiedVideo::Emit(AVPacket* packet, const TWrite& write) {
    // A picture without a presentation time shows at its decoding time.
    const int64_t sourceDts = packet->dts;
    if (packet->pts == AV_NOPTS_VALUE) packet->pts = packet->dts;
    packet->dts = timing_.DecodingTime(packet->pts, sourceDts, packet->duration);
    write(packet);
    FF.av_packet_unref(packet);
}

int64_t TCopiedVideo::Stamp(const AVPacket* packet) const {
    return stamps_ == TStamps::Slots || packet->pts == AV_NOPTS_VALUE ? packet->dts : packet->pts;
}
