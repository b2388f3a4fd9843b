// Writing packets: an encoded one counted (and its two-pass statistics logged), then every
// packet through the stream's bitstream filters into the interleaving muxer; under the run's
// WriteLock, from the loop or an encoder's thread.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <mutex>

#include "FFUtils.h"
#include "TemporaryOutput.h"
#include "TextFormat.h"
#include "UnicodeProtocol.h"
#include "job/FFmpegException.h"
#include "run/TranscodeLoop.h"

void TTranscodeLoop::EncodedPacket(TOutputStream& output, AVPacket* packet) {
    TTranscodeTables& run = *run_;
    const int size = packet->size;
    const bool video = output.Type == AVMEDIA_TYPE_VIDEO;
    if (video) {
        ReadQualityStats(output, packet);
        run.VideoBytes += size;
        const TOutputStream& owner = joining_ ? run.Output(output.StreamIndex) : output;
        if (owner.TwoPassLog && output.Encoder()->stats_out)
            std::fputs(output.Encoder()->stats_out, owner.TwoPassLog.get());
    } else {
        run.AudioBytes += size;
    }
    WritePacket(output, packet);
    if (video && size > 0) {
        ++output.EncodedPictures;
        WriteVideoStats(output, size);
    }
}

void TTranscodeLoop::WritePacket(TOutputStream& output, AVPacket* packet) {
    const auto failed = [&](const AVBSFContext* filter, int code) {
        const AVCodecContext* encoder = output.Encoder();
        const std::string text = FormatAVError(
            FormatText("%s failed for stream %d, codec %s", filter->filter->name,
                       packet->stream_index,
                       output.EncodingNeeded && encoder->codec ? encoder->codec->name : "copy"),
            code);
        if (opt_.ExitOnError) throw FFmpegException(text);
        Log(llError, text);
    };
    // A filter may hold packets back or give several for one.
    const auto pass = [&](auto& self, size_t index, AVPacket* current) -> void {
        TBsfChain& filters = output.Entry->Filters;
        if (index == filters.size()) {
            WriteFiltered(output, current);
            return;
        }
        AVBSFContext* filter = filters[index].get();
        if (const int result = FF.av_bsf_send_packet(filter, current); result < 0) {
            failed(filter, result);
            self(self, index + 1, current);  // the packet goes on unchanged
            return;
        }
        int result;
        while ((result = FF.av_bsf_receive_packet(filter, current)) >= 0)
            self(self, index + 1, current);
        if (result != AVERROR(EAGAIN) && result != AVERROR_EOF) failed(filter, result);
    };
    pass(pass, 0, packet);
}

void TTranscodeLoop::WriteFiltered(TOutputStream& output, AVPacket* packet) {
    const AVRational timeBase = output.Stream()->time_base;
    const int64_t last = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
    // A damaged block may state a duration of any size.
    const int64_t duration =
        std::clamp<int64_t>(packet->duration, 0, INT64_MAX - std::max<int64_t>(last, 0));
    if (last != AV_NOPTS_VALUE)
        output.Time =
            std::max(output.Time, FF.av_rescale_q(last + duration, timeBase, AV_TIME_BASE_Q));
    if (const int result = FF.av_interleaved_write_frame(output.File->Context.get(), packet);
        result < 0)
        FailWrite(output.File->FileName, "av_interleaved_write_frame()", result);
    ++output.File->Packets;
}

void TTranscodeLoop::FailWrite(const std::string& fileName, const char* call, int code) {
    Log(llVerbose, FormatAVError(call, code));
    throw FFmpegException(FormatAVError(fileName, code));
}

void TTranscodeLoop::WriteTrailers() {
    // Subtitles may end well before the pictures and the sound: they do not tell where the
    // output ends.
    {
        std::lock_guard written(run_->WriteLock);
        for (const TOutputStream& output : run_->OutputStreams)
            if (output.Type == AVMEDIA_TYPE_VIDEO || output.Type == AVMEDIA_TYPE_AUDIO)
                control_.OutputTime = std::max(control_.OutputTime, output.Time);
        control_.TotalTime = files_.ProgressTotal();
    }
    setup_.CopyChapters(true);
    const int files = files_.WrittenFileCount();
    for (int k = 0; k < files; ++k) {
        TOutputFile& file = *outputs_[size_t(k)];
        if (const int result = FF.av_write_trailer(file.Context.get()); result < 0)
            FailWrite(file.FileName, "av_write_trailer()", result);
        file.Unfinished = file.Packets == 0;
        WriteChapterNames(file);
        if (!file.Unfinished) CompleteFile(file);
    }
}

// Flushed, closed, checked, and only then under its final name; a failure to do so fails the
// run.
void TTranscodeLoop::CompleteFile(TOutputFile& file) {
    if (const int handle = FileHandleOf(file.Context->pb); handle >= 0 && fsync(handle) != 0)
        throw FFmpegException(FormatAVError(file.FileName, AVERROR(errno)));
    if (file.Context->pb) file.ClosedSize = FF.avio_size(file.Context->pb);
    if (const int result = CloseOutputURL(&file.Context->pb); result < 0)
        throw FFmpegException(FormatAVError(file.FileName, result));
    CheckCopiedVideo(file);
    if (const int error = RenameToFinalName(file.WritingName, file.FileName))
        throw FFmpegException(FormatAVError(file.FileName, AVERROR(error)));
}

// The names the muxer could not write, in every language; a file where they do not fit
// keeps one name per chapter.
void TTranscodeLoop::WriteChapterNames(const TOutputFile& file) {
    const bool any = std::any_of(file.ChapterNames.begin(), file.ChapterNames.end(),
                                 [](const TChapterNames& names) { return !names.empty(); });
    if (!any || (file.Context->oformat->flags & AVFMT_NOFILE)) return;
    if (!WriteMatroskaChapterNames(FileHandleOf(file.Context->pb), file.ChapterNames))
        Log(llWarning,
            FormatText("%s: the chapter names keep one language each", file.FileName.c_str()));
}
