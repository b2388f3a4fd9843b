/*
 * Prepares jobs, observes their runs and measures the files they leave. A test typically takes a
 * path from FreshOutput, sets up the job with Describe, attaches a record with Record, runs the
 * job and then examines the result with ReadPackets. RemuxShifted makes variants of a file whose
 * timestamps start elsewhere. The file helpers return errors as text, while Describe also adds a
 * test failure.
 */
#include "TranscodeHelpers.h"

#include <filesystem>
#include <mutex>

#include "FFUtils.h"
#include "UnicodeProtocol.h"

// Gives the first match in stream order, or null. The pointer leads into Streams and is valid only
// while that vector is unchanged.
const TStreamPackets* TMediaPackets::Of(AVMediaType type) const {
    for (const TStreamPackets& stream : Streams)
        if (stream.Type == type) return &stream;
    return nullptr;
}

TMediaPackets ReadPackets(const std::string& path) {
    TMediaPackets media;
    AVFormatContext* context = nullptr;
    if (const int result = OpenInputURL(&context, path.c_str(), nullptr, nullptr); result < 0) {
        media.Error = FormatAVError(path, result);
        return media;
    }
    // Reading goes on after this error, so Error may be set while the streams still hold counts.
    if (FF.avformat_find_stream_info(context, nullptr) < 0) media.Error = "no stream info";
    media.Duration = context->duration;
    media.Streams.resize(context->nb_streams);
    for (unsigned s = 0; s < context->nb_streams; ++s)
        media.Streams[s].Type = context->streams[s]->codecpar->codec_type;
    // Kept per stream, because packets of different streams are interleaved in the file.
    std::vector<int64_t> lastDts(context->nb_streams, AV_NOPTS_VALUE);
    TPacketPtr packet(FF.av_packet_alloc());
    while (FF.av_read_frame(context, packet.get()) >= 0) {
        const AVRational timeBase = context->streams[packet->stream_index]->time_base;
        const auto micro = [timeBase](int64_t value) {
            // The missing-value marker is not a time and must not be scaled.
            return value == AV_NOPTS_VALUE ? value
                                           : FF.av_rescale_q(value, timeBase, AV_TIME_BASE_Q);
        };
        TStreamPackets& stream = media.Streams[size_t(packet->stream_index)];
        int64_t& last = lastDts[size_t(packet->stream_index)];
        const int64_t dts = micro(packet->dts);
        ++stream.Count;
        stream.Bytes += packet->size;
        if (stream.First == AV_NOPTS_VALUE) stream.First = dts;
        // For dts 0, 20000 and 90000 the largest gap is 70000. A step back gives a negative
        // difference, which cannot raise the gap but clears Monotonic; equal dts leave it set.
        if (dts != AV_NOPTS_VALUE && last != AV_NOPTS_VALUE) {
            stream.LargestGap = std::max(stream.LargestGap, dts - last);
            if (dts < last) stream.Monotonic = false;
        }
        if (dts != AV_NOPTS_VALUE) last = dts;
        // A packet without pts is placed by its dts, so it can still extend End.
        const int64_t pts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
        if (pts != AV_NOPTS_VALUE) {
            const int64_t end = micro(pts + packet->duration);
            if (stream.End == AV_NOPTS_VALUE || end > stream.End) stream.End = end;
        }
        FF.av_packet_unref(packet.get());
    }
    CloseInputURL(&context);
    return media;
}

std::string RemuxShifted(const std::string& input, const std::string& output, int64_t shift) {
    AVFormatContext* in = nullptr;
    if (const int result = OpenInputURL(&in, input.c_str(), nullptr, nullptr); result < 0)
        return FormatAVError(input, result);
    // Closes the input on every return below. It holds a reference, so it acts on the variable in
    // itself.
    struct TClose {
        AVFormatContext*& Context;
        ~TClose() { CloseInputURL(&Context); }
    } closeInput{in};
    FF.avformat_find_stream_info(in, nullptr);
    AVFormatContext* allocated = nullptr;
    if (FF.avformat_alloc_output_context2(&allocated, nullptr, nullptr, output.c_str()) < 0)
        return "no output format";
    TFormatContextPtr out(allocated);
    for (unsigned s = 0; s < in->nb_streams; ++s) {
        AVStream* stream = FF.avformat_new_stream(out.get(), nullptr);
        FF.avcodec_parameters_copy(stream->codecpar, in->streams[s]->codecpar);
        stream->time_base = in->streams[s]->time_base;
    }
    if (FF.avio_open2(&out->pb, output.c_str(), AVIO_FLAG_WRITE, nullptr, nullptr) < 0)
        return "cannot open " + output;
    std::string error;
    if (FF.avformat_write_header(out.get(), nullptr) < 0) error = "header";
    TPacketPtr packet(FF.av_packet_alloc());
    while (error.empty() && FF.av_read_frame(in, packet.get()) >= 0) {
        const AVRational from = in->streams[packet->stream_index]->time_base;
        // The shift is converted to each stream's own ticks: 500000 microseconds become 22050
        // ticks at 1/44100, but 500 at 1/1000.
        const int64_t moved = FF.av_rescale_q(shift, AV_TIME_BASE_Q, from);
        if (packet->pts != AV_NOPTS_VALUE) packet->pts += moved;
        if (packet->dts != AV_NOPTS_VALUE) packet->dts += moved;
        // Writing the header may have changed the output's time base, so the copied one cannot be
        // assumed here.
        FF.av_packet_rescale_ts(packet.get(), from, out->streams[packet->stream_index]->time_base);
        // The call takes over the packet's reference, so the loop needs no unref of its own.
        if (FF.av_interleaved_write_frame(out.get(), packet.get()) < 0) error = "write";
    }
    // Skipped after an earlier failure, so the first error is the one returned; the file is closed
    // either way.
    if (error.empty() && FF.av_write_trailer(out.get()) < 0) error = "trailer";
    FF.avio_closep(&out->pb);
    return error;
}

std::string FreshOutput(const std::string& name) {
    const std::string path = TestFolder() + name;
    std::error_code ignored;
    // The error code overload does not throw, and a file that was never there is the normal case.
    std::filesystem::remove(path, ignored);
    return path;
}

// Stops at the first refusal, leaving inputs that were already opened in the job. The options are
// set before AddOutput, in list order.
bool Describe(TCustomFFmpeg& job, const std::vector<std::string>& inputs,
              const TOptionList& outputOptions, const std::string& output, bool join) {
    for (const std::string& input : inputs)
        if (!job.OpenInput(input)) {
            ADD_FAILURE() << job.LastErrorText();
            return false;
        }
    for (const auto& [name, value] : outputOptions) job.SetEngineOption(name, value);
    if (job.AddOutput(output, join) < 0) {
        ADD_FAILURE() << job.LastErrorText();
        return false;
    }
    return true;
}

TOptionList CopyOptions(const TOptionList& more) {
    TOptionList options = {{"vcodec", "copy"}, {"acodec", "copy"}, {"scodec", "copy"}};
    // Names are not merged: a vcodec in more stands after the copy entry, and Describe sets it
    // second.
    options.insert(options.end(), more.begin(), more.end());
    return options;
}

// Replaces any handlers the job had. Terminations is counted rather than flagged, so a test can
// tell one call from two; the other results come from the latest call. Nothing is cleared here, so
// a reused record keeps its old reports.
void Record(TCustomFFmpeg& job, TRunRecord& record) {
    job.Control().OnTerminate = [&record](TCustomFFmpeg& ended) {
        ++record.Terminations;
        record.Finished = ended.Control().Finished;
        record.Failed = ended.Control().Failed;
        record.ErrorMessage = ended.Control().ErrorMessage;
    };
    job.Control().OnProgress = [&record](TCustomFFmpeg&, const TProgressReport& report) {
        record.Reports.push_back(report);
    };
}
