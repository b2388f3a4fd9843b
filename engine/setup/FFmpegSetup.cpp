// The setup of a run: stream tables, sources, codecs, timestamps, headers and the mapping
// printout, in that order. Any failure raises and ends the run.
#include <cmath>

#include "FFUtils.h"
#include "TextFormat.h"
#include "job/FFmpeg.h"
#include "job/FFmpegException.h"
#include "options/OptionValues.h"

// The order matters: later steps read what earlier ones fill in, and the headers come after
// everything they describe.
void TCustomFFmpeg::SetUpTranscode() {
    BuildStreamTables();
    ChooseSources();
    StartCopiesAtKeyFrames();
    TTranscodeTables& run = *run_;
    for (size_t n = 0; n < run.OutputStreams.size(); ++n) {
        TOutputStream& output = run.OutputStreams[n];
        // Joined groups share their streams: the first group sets them up.
        const bool shared = joining_ && output.FileIndex > 0;
        if (!shared) CopyStreamMetadata(output);
        // A later joined group still passes through here for its encoder, with the last argument
        // false because its stream is already set up.
        if (!output.Entry->StreamCopy)
            PrepareEncoder(output, int(n), !shared);
        else if (!shared)
            CopyStreamParameters(output);
    }
    // Decoders first: a subtitle encoder starts from its decoder's style header.
    OpenDecoders();
    OpenEncoders();
    // Needs the encoders, which it hands to the audio and video paths and whose interlacing flags
    // decide on deinterlacing.
    CreateOutputPaths();
    for (TInputStream& input : run.InputStreams) {
        const AVRational rate = input.Stream->avg_frame_rate;
        // Decoding starts ahead of display by the pictures held for reordering: two at 25 fps give
        // -80000 microseconds. Without a known rate the clock starts at 0, which also avoids a
        // division by zero.
        input.Pts = rate.num && rate.den
                        ? -std::llround(input.Decoder()->has_b_frames * 1e6 / av_q2d(rate))
                        : 0;
        // Tells ProcessPacket to begin its prediction from Pts.
        input.NextPts = AV_NOPTS_VALUE;
        input.IsStart = true;
    }
    // Metadata, chapters and attachments must be in place before WriteHeaders, as the muxers write
    // them with the header.
    CopyMetadataMaps();
    CopyChapters(false);
    CopyAttachments();
    WriteHeaders();
    PrintStreamMapping();
    // Taken last, so the reported frame rate leaves out the time spent on setup.
    run.TimerStart = run.LastReport = FF.av_gettime_relative();
    for (TRunInputFile& file : run.Files) file.NoPacket = false;
}

// Does not return. The mapping is printed first, so the log shows how far the setup got before the
// error.
void TCustomFFmpeg::FailSetup(const std::string& message) {
    PrintStreamMapping();
    Log(llError, message);
    throw FFmpegException(message);
}

void TCustomFFmpeg::WriteHeaders() {
    TTranscodeTables& run = *run_;
    const int files = WrittenFileCount();
    for (int k = 0; k < files; ++k) {
        TOutputFile& file = *outputs_[size_t(k)];
        // The filters may change the codec parameters, and the header has to describe their
        // output, so they are set up first.
        for (TOutputStream& output : run.OutputStreams)
            if (output.FileIndex == k) InitBitstreamFilters(output);
        // Set before the attempt, since a failed header may already have left a partial file.
        // WriteTrailers clears it once a file with packets is complete.
        file.Unfinished = true;
        if (FF.avformat_write_header(file.Context.get(), nullptr) < 0)
            FailSetup(FormatText(
                "Could not write header for output file #%d (incorrect codec parameters ?)", k));
    }
    std::vector<AVFormatContext*> contexts;
    for (int k = 0; k < files; ++k) {
        AVFormatContext* context = outputs_[size_t(k)]->Context.get();
        // One session description covers all the files, so a single one of another format means
        // none is logged.
        if (std::string(context->oformat->name) != "rtp") return;
        contexts.push_back(context);
    }
    char sdp[2048] = {};
    FF.av_sdp_create(contexts.data(), int(contexts.size()), sdp, sizeof(sdp));
    Log(llInfo, "SDP:\r\n" + Trimmed(sdp));
}

// Also called by FailSetup, so it has to cope with tables that are only partly filled.
void TCustomFFmpeg::PrintStreamMapping() {
    const int files = WrittenFileCount();
    for (int k = 0; k < files; ++k) {
        AVFormatContext* context = outputs_[size_t(k)]->Context.get();
        FF.av_dump_format(context, k, context->url, 1);
    }
    if (opt_.Verbose < 0) return;
    Log(llVerbose, "Stream mapping:");
    for (const TOutputStream& output : run_->OutputStreams) {
        if (!output.Source) break;  // the sources are not chosen yet
        const std::string type = MediaTypeName(output.Type);
        // Joined groups all write to the first file, so its number is shown whatever the group.
        Log(llVerbose, FormatText("  Stream #%d.%d -> #%d.%d (%s)", output.Source->FileIndex,
                                  output.Source->StreamIndex, joining_ ? 0 : output.FileIndex,
                                  output.StreamIndex, type.c_str()));
        if (output.Sync != output.Source)
            Log(llVerbose, FormatText(" [sync #%d.%d (%s)]", output.Sync->FileIndex,
                                      output.Sync->StreamIndex, type.c_str()));
    }
}
