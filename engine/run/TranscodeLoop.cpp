// The packet loop over the inputs, the end of the inputs and of each joined segment.
#include "run/TranscodeLoop.h"

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "FFUtils.h"
#include "TextFormat.h"
#include "job/FFmpegException.h"

namespace {

// A time moved by `by`, kept within the times there are: a damaged file's may stand at the
// very edge of them. A missing time stays missing.
int64_t Moved(int64_t time, int64_t by) {
    int64_t moved = 0;
    if (time == AV_NOPTS_VALUE) return time;
    if (__builtin_add_overflow(time, by, &moved)) return by > 0 ? INT64_MAX : INT64_MIN + 1;
    return moved == AV_NOPTS_VALUE ? INT64_MIN + 1 : moved;
}

}  // namespace

void TTranscodeLoop::Run() {
    MainLoop();
    for (TInputStream& input : run_->InputStreams) {
        if (input.DecodingNeeded && !input.Flushed) ProcessPacket(input, nullptr);
        FlushCopiedVideo(input);
    }
    DrainEncoders();
    WriteTrailers();
    Report(true, -1);
}

void TTranscodeLoop::MainLoop() {
    TTranscodeTables& run = *run_;
    AVPacket* packet = run.Packet.get();
    while (!control_.StopRequested && !run.TimelineBroken) {
        if (control_.Worker) {
            control_.Worker->WaitWhileSuspended(control_.StopRequested);
            if (control_.StopRequested) break;
        }
        const int chosen = ChooseInput();
        if (chosen < 0) {
            bool waiting = false;
            for (TRunInputFile& file : run.Files) waiting = waiting || file.NoPacket;
            if (joining_ || !waiting) break;
            for (TRunInputFile& file : run.Files) file.NoPacket = false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        if (opt_.LimitFileSize > 0) {
            std::unique_lock<std::mutex> written(run.WriteLock);
            AVIOContext* pb = outputs_.front()->Context->pb;
            if (pb && FF.avio_seek(pb, 0, SEEK_CUR) > opt_.LimitFileSize) break;
        }
        TRunInputFile& file = run.Files[size_t(chosen)];
        AVFormatContext* context = inputs_[size_t(chosen)]->Context.get();
        const int result = FF.av_read_frame(context, packet);
        if (result == AVERROR(EAGAIN)) {
            file.NoPacket = true;
            continue;
        }
        if (result < 0) {
            file.EndOfFile = true;
            if (opt_.Shortest && !joining_) break;
            if (joining_ && EndSegment()) break;
            continue;
        }
        for (TRunInputFile& each : run.Files) each.NoPacket = false;
        if (opt_.PacketDump && unsigned(packet->stream_index) < context->nb_streams)
            FF.av_pkt_dump_log2(nullptr, AV_LOG_DEBUG, packet, opt_.HexDump,
                                context->streams[packet->stream_index]);
        const bool handled = HandlePacket(chosen, packet);
        FF.av_packet_unref(packet);
        if (!handled) continue;
        const int64_t now = FF.av_gettime_relative();
        if (now - run.LastReport > control_.ReportInterval) {
            Report(false, chosen);
            run.LastReport = now;
        }
    }
}

namespace {

// Microseconds of the output that the loop has handed on: for a stream it encodes, what went
// to the encoder; for the others, what was written.
int64_t HandedTime(const TOutputStream& output) {
    if (!output.Audio && !output.Video) return output.Time;
    return FF.av_rescale_q(output.SyncPts, output.Encoder()->time_base, AV_TIME_BASE_Q);
}

}  // namespace

// The input whose output is furthest behind; -1 when none is to be read now.
int TTranscodeLoop::ChooseInput() {
    TTranscodeTables& run = *run_;
    for (const TOutputStream& output : run.OutputStreams)
        if ((!joining_ || output.FileIndex == run.CurrentInput) && FrameLimitReached(output))
            return -1;
    if (joining_) return run.CurrentInput;
    double smallest = 1e100;
    int chosen = -1;
    for (const TOutputStream& output : run.OutputStreams) {
        const TInputStream& source = *output.Source;
        const TRunInputFile& file = run.Files[size_t(source.FileIndex)];
        if (source.PastRecordingTime || file.NoPacket || file.EndOfFile) continue;
        const double time = (opt_.InputSync ? source.Pts : HandedTime(output)) / 1e6;
        if (time < smallest) {
            smallest = time;
            chosen = source.FileIndex;
        }
    }
    return chosen;
}

bool TTranscodeLoop::FrameLimitReached(const TOutputStream& output) const {
    switch (output.Type) {
        case AVMEDIA_TYPE_VIDEO:
            return output.FrameNumber >= opt_.MaxVideoFrames;
        case AVMEDIA_TYPE_AUDIO:
            return output.FrameNumber >= opt_.MaxAudioFrames;
        case AVMEDIA_TYPE_DATA:
            return output.FrameNumber >= opt_.MaxDataFrames;
        default:
            return false;
    }
}

// False when the packet failed to decode.
bool TTranscodeLoop::HandlePacket(int fileIndex, AVPacket* packet) {
    TTranscodeTables& run = *run_;
    if (packet->stream_index >= run.Files[size_t(fileIndex)].StreamCount) return true;
    TInputStream& input = run.Input(fileIndex, packet->stream_index);
    if (input.Unused) return true;
    AdjustTimestamps(input, packet);
    if (LeapsAhead(input, packet)) return true;
    if (opt_.RecordingTime != kNoLimit && packet->dts != AV_NOPTS_VALUE &&
        FF.av_rescale_q(packet->dts, input.Stream->time_base, AV_TIME_BASE_Q) >=
            opt_.RecordingTime + opt_.StartTime) {
        input.PastRecordingTime = true;
        return true;
    }
    if (ProcessPacket(input, packet)) return true;
    const std::string text = FormatText("Error while decoding stream #%d.%d (%s)", input.FileIndex,
                                        input.StreamIndex, MediaTypeName(input.Type()).c_str());
    if (opt_.ExitOnError) throw FFmpegException(text);
    if (opt_.Verbose >= 0) Log(llVerbose, text);
    return false;
}

// The input's offset and scale; a jump in a format that allows them is taken out of the
// offset, so the output's timestamps run on.
void TTranscodeLoop::AdjustTimestamps(TInputStream& input, AVPacket* packet) {
    TInputFile& file = *inputs_[size_t(input.FileIndex)];
    const AVRational timeBase = input.Stream->time_base;
    const int64_t offset = FF.av_rescale_q(file.TSOffset, AV_TIME_BASE_Q, timeBase);
    packet->dts = Moved(packet->dts, offset);
    packet->pts = Moved(packet->pts, offset);
    if (input.StreamIndex < kMaxStreams) {
        if (const double scale = file.TSScale[size_t(input.StreamIndex)]; scale != 0) {
            if (packet->dts != AV_NOPTS_VALUE) packet->dts = std::llround(packet->dts * scale);
            if (packet->pts != AV_NOPTS_VALUE) packet->pts = std::llround(packet->pts * scale);
        }
    }
    if (packet->dts == AV_NOPTS_VALUE || input.NextPts == AV_NOPTS_VALUE ||
        !(file.Context->iformat->flags & AVFMT_TS_DISCONT) || opt_.CopyTs)
        return;
    const int64_t dts = FF.av_rescale_q(packet->dts, timeBase, AV_TIME_BASE_Q);
    const int64_t delta = dts - input.NextPts;
    if (std::llabs(delta) <= int64_t(opt_.DtsDeltaThreshold * AV_TIME_BASE) && dts + 1 >= input.Pts)
        return;
    file.TSOffset -= delta;
    if (opt_.Verbose >= 3)
        Log(llVerbose, FormatText("timestamp discontinuity %" PRId64 ", new offset= %" PRId64,
                                  delta, file.TSOffset));
    const int64_t shift = FF.av_rescale_q(delta, AV_TIME_BASE_Q, timeBase);
    packet->dts -= shift;
    if (packet->pts != AV_NOPTS_VALUE) packet->pts -= shift;
}

// A leap forward longer than the source, or than an hour, is no pause: the outputs would be
// filled across it for ever. Nor is a time past any microsecond count, which the library
// rescales to its no-time value, or one more than an hour before the start: a damaged
// file's times wrapped round from the end of the range.
bool TTranscodeLoop::LeapsAhead(const TInputStream& input, const AVPacket* packet) {
    const AVMediaType type = input.Type();
    if (packet->dts == AV_NOPTS_VALUE || (type != AVMEDIA_TYPE_AUDIO && type != AVMEDIA_TYPE_VIDEO))
        return false;
    const int64_t from = input.NextPts != AV_NOPTS_VALUE ? input.NextPts : opt_.StartTime;
    return LeapsAhead(input, from,
                      FF.av_rescale_q(packet->dts, input.Stream->time_base, AV_TIME_BASE_Q));
}

bool TTranscodeLoop::LeapsAhead(const TInputStream& input, int64_t from, int64_t to) {
    constexpr int64_t kShortestLimit = 10 * int64_t(AV_TIME_BASE);
    constexpr int64_t kLongestPause = 3600 * int64_t(AV_TIME_BASE);
    const int64_t duration = inputs_[size_t(input.FileIndex)]->Context->duration;
    const int64_t longest =
        duration > 0 ? std::clamp(duration, kShortestLimit, kLongestPause) : kLongestPause;
    const bool timeless = to == AV_NOPTS_VALUE || to < -kLongestPause;
    if (!timeless && (to <= from || uint64_t(to) - uint64_t(from) <= uint64_t(longest)))
        return false;
    if (!run_->TimelineBroken)
        Log(llWarning,
            FormatText("Timestamps of stream #%d.%d leap from %s to %s: the conversion ends there",
                       input.FileIndex, input.StreamIndex, DurationToText(from).c_str(),
                       timeless ? "beyond any time" : DurationToText(to).c_str()));
    run_->TimelineBroken = true;
    return true;
}

// The current segment's input has ended: its decoders are flushed, and the next group of
// output streams carries on where this one stopped, with the same encoders once this group's
// are done with them. True after the last input.
bool TTranscodeLoop::EndSegment() {
    TTranscodeTables& run = *run_;
    const int segment = run.CurrentInput;
    for (TInputStream& input : run.InputStreams) {
        if (input.FileIndex != segment) continue;
        FlushCopiedVideo(input);
        if (!input.DecodingNeeded) continue;
        ProcessPacket(input, nullptr);
        FF.avcodec_flush_buffers(input.Decoder());
        input.Flushed = true;
    }
    if (segment + 1 >= files_.InputCount()) return true;
    int64_t end = 0;
    for (int j = 0; j < run.SegmentSize; ++j) {
        TOutputStream& done = run.Output(segment * run.SegmentSize + j);
        TOutputStream& next = run.Output((segment + 1) * run.SegmentSize + j);
        if (done.Video) {
            done.Video->EndPictures();
            done.Video->Wait();
        }
        if (done.Audio) done.Audio->Wait();
        next.SyncPts = done.SyncPts;
        next.FrameNumber = done.FrameNumber;
        next.EncodedPictures = done.EncodedPictures;
        next.Time = done.Time;
        std::swap(next.Fifo, done.Fifo);  // the samples still waiting for a whole frame
        end = std::max(end, done.Time);
        done.Active = false;
    }
    inputs_[size_t(segment + 1)]->TSOffset += end;
    run.CurrentInput = segment + 1;
    return false;
}
