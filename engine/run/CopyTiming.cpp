#include "run/CopyTiming.h"

#include <algorithm>

#include "FFApi.h"

int64_t TCopyTiming::DecodingTime(int64_t pts, int64_t sourceDts, int64_t duration) {
    if (!started_) {
        // Before the first picture, as many as may be held back, one duration apart, from
        // the source's own first decoding time when it precedes the picture; else earlier
        // still by the B-frames an open GOP shows before its key frame (two on a DVD).
        constexpr int kLeadingPictures = 2;
        const int64_t step = std::max<int64_t>(duration, 1);
        const bool trusted = sourceDts != AV_NOPTS_VALUE && sourceDts < pts;
        for (int k = delay_; k > 0; --k)
            latest_.push_back(trusted ? sourceDts - (k - 1) * step
                                      : pts - (k + kLeadingPictures) * step);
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
    if (videoDelay > 0) return videoDelay;
    // Their B-frames are held back one picture, which a demuxer that decoded nothing misses.
    return codecId == AV_CODEC_ID_MPEG1VIDEO || codecId == AV_CODEC_ID_MPEG2VIDEO ||
                   codecId == AV_CODEC_ID_MPEG4
               ? 1
               : 0;
}
