#include "run/CopyTiming.h"

#include <algorithm>

#include "FFApi.h"

int64_t TCopyTiming::DecodingTime(int64_t pts, int64_t duration) {
    if (!started_) {
        // Before the first picture, as many as may be held back, one duration apart; earlier
        // still by the B-frames an open GOP shows before its key frame (two on a DVD).
        constexpr int kLeadingPictures = 2;
        const int64_t step = std::max<int64_t>(duration, 1);
        for (int k = delay_; k > 0; --k) latest_.push_back(pts - (k + kLeadingPictures) * step);
        started_ = true;
    }
    latest_.insert(std::upper_bound(latest_.begin(), latest_.end(), pts), pts);
    if (latest_.size() > size_t(delay_) + 1) latest_.erase(latest_.begin());
    // A presentation time that runs back (a damaged stream) leaves no room: the decoding
    // time then still rises, and the muxer judges the picture.
    last_ = std::max(std::min(latest_.front(), pts), last_ + 1);
    return last_;
}

int TCopyTiming::DelayOf(int codecId, int videoDelay) {
    const AVCodecDescriptor* codec = FF.avcodec_descriptor_get(AVCodecID(codecId));
    const bool reorders = codec && (codec->props & AV_CODEC_PROP_REORDER);
    return std::max(videoDelay, reorders ? 1 : 0);
}
