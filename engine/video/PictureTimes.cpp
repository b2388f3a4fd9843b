#include "video/PictureTimes.h"

#include "job/FFmpegException.h"

namespace {

// Pictures held after the one whose time is given: deep enough for the runs of B pictures
// that encoders make (a P picture's time arrives as many pictures late as B pictures precede
// it in display order).
constexpr size_t kReorderDepth = 4;

}  // namespace

void TPictureTimes::Push(const AVFrame* picture, int64_t time) {
    TFramePtr held(FF.av_frame_alloc());
    if (!held || FF.av_frame_ref(held.get(), picture) < 0) throw FFmpegException("Out of memory");
    held_.emplace_back(std::move(held), time);
    times_.insert(time);
}

const AVFrame* TPictureTimes::Pop(int64_t& time, bool draining) {
    if (held_.empty() || (!draining && held_.size() <= kReorderDepth)) return nullptr;
    auto& [picture, own] = held_.front();
    // A timeline that steps back (a damaged or joined source) keeps its own times.
    const int64_t earliest = *times_.begin();
    time = earliest >= last_ ? earliest : own;
    times_.erase(times_.find(time));
    last_ = time;
    out_ = std::move(picture);
    held_.pop_front();
    return out_.get();
}
