#include "run/CountedOrder.h"

void TCountedOrder::Push(TPacketPtr packet, int64_t count, bool restart, int64_t time, bool ownTime,
                         const TWrite& write) {
    if (restart)
        while (waiting_ > 0) ShowFirst(ownTime);
    held_.push_back({std::move(packet), count, time});
    times_.insert(time);
    ++waiting_;
    while (waiting_ > (ownTime ? delay_ : kMostWaiting)) ShowFirst(ownTime);
    Write(write);
}

void TCountedOrder::Flush(bool ownTime, const TWrite& write) {
    while (waiting_ > 0) ShowFirst(ownTime);
    Write(write);
}

void TCountedOrder::ShowFirst(bool ownTime) {
    const auto first = std::min_element(
        held_.begin(), held_.end(),
        [](const THeld& a, const THeld& b) { return !a.Shown && (b.Shown || a.Count < b.Count); });
    const auto time = ownTime ? times_.find(first->Time) : times_.begin();
    first->Packet->pts = *time;
    times_.erase(time);
    first->Shown = true;
    --waiting_;
}

void TCountedOrder::Write(const TWrite& write) {
    while (!held_.empty() && held_.front().Shown) {
        write(held_.front().Packet.get());
        held_.pop_front();
    }
}
