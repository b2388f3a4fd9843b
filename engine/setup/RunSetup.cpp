// The setup of a run: stream tables, sources and codecs; then timestamps, headers and the
// mapping printout.
#include "setup/RunSetup.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "FFUtils.h"
#include "TextFormat.h"
#include "UiLanguage.h"
#include "job/FFmpegException.h"
#include "options/OptionValues.h"

void TRunSetup::PrepareStreams() {
    BuildStreamTables();
    ChooseSources();
    ChooseBurnedSubtitles();
    StartCopiesAtKeyFrames();
    StartAtFirstPicture();
    TTranscodeTables& run = *run_;
    for (size_t n = 0; n < run.OutputStreams.size(); ++n) {
        TOutputStream& output = run.OutputStreams[n];
        // Joined groups share their streams: the first group sets them up.
        const bool shared = joining_ && output.FileIndex > 0;
        if (!shared) CopyStreamMetadata(output);
        if (!output.Entry->StreamCopy)
            PrepareEncoder(output, int(n), !shared);
        else if (!shared)
            CopyStreamParameters(output);
    }
    MarkOneDefaultSound();
    // Decoders first: a subtitle encoder starts from its decoder's style header.
    OpenDecoders();
    OpenEncoders();
}

void TRunSetup::StartOutputs() {
    TTranscodeTables& run = *run_;
    for (TInputStream& input : run.InputStreams) {
        const AVRational rate = input.Stream->avg_frame_rate;
        input.Pts = rate.num && rate.den
                        ? -std::llround(input.Decoder()->has_b_frames * 1e6 / av_q2d(rate))
                        : 0;
        input.NextPts = AV_NOPTS_VALUE;
        input.IsStart = true;
    }
    CopyMetadataMaps();
    CopyChapters(false);
    CopyAttachments();
    WriteHeaders();
    PrintStreamMapping();
    run.TimerStart = run.LastReport = FF.av_gettime_relative();
    for (TRunInputFile& file : run.Files) file.NoPacket = false;
}

void TRunSetup::FailSetup(const std::string& message, const std::string& userText) {
    PrintStreamMapping();
    Log(userText.empty() ? llError : llVerbose, message);
    throw FFmpegException(userText.empty() ? message : userText);
}

// Each filter takes what the one before it gives; the stream then carries what the last one
// gives, so the header describes the filtered packets.
void TRunSetup::InitBitstreamFilters(TOutputStream& output) {
    TBsfChain& filters = output.Entry->Filters;
    AVStream* stream = output.Stream();
    if (output.Entry->StreamCopy)
        AppendContainerFilters(filters, output.File->Context->oformat, stream->codecpar);
    if (filters.empty()) return;
    const AVCodecParameters* parameters = stream->codecpar;
    AVRational timeBase = stream->time_base;
    for (TBsfPtr& filter : filters) {
        if (FF.avcodec_parameters_copy(filter->par_in, parameters) < 0)
            throw FFmpegException("av_mallocz fail");
        filter->time_base_in = timeBase;
        if (const int result = FF.av_bsf_init(filter.get()); result < 0)
            throw FFmpegException(FormatAVError(filter->filter->name, result));
        parameters = filter->par_out;
        timeBase = filter->time_base_out;
    }
    if (FF.avcodec_parameters_copy(stream->codecpar, parameters) < 0)
        throw FFmpegException("av_mallocz fail");
}

void TRunSetup::WriteHeaders() {
    TTranscodeTables& run = *run_;
    const int files = files_.WrittenFileCount();
    for (int k = 0; k < files; ++k) {
        TOutputFile& file = *outputs_[size_t(k)];
        for (TOutputStream& output : run.OutputStreams)
            if (output.FileIndex == k) InitBitstreamFilters(output);
        file.Unfinished = true;
        // A phone or a browser plays an MP4 or MOV file whose index comes first before it
        // has all of it ("fast start": the muxer moves the index there at the end), unless
        // the job sets the muxer's flags itself.
        TDictionary options;
        const bool ownFlags =
            std::any_of(opt_.PrivateOptions.begin(), opt_.PrivateOptions.end(),
                        [](const TPrivateOption& option) { return option.Name == "movflags"; });
        if (!ownFlags && (std::strcmp(file.Context->oformat->name, "mp4") == 0 ||
                          std::strcmp(file.Context->oformat->name, "mov") == 0))
            FF.av_dict_set(&options.Items, "movflags", "+faststart", 0);
        if (FF.avformat_write_header(file.Context.get(), &options.Items) < 0)
            FailSetup(
                FormatText(
                    "Could not write header for output file #%d (incorrect codec parameters ?)", k),
                FormatText(Say("%s: the %s format cannot hold these streams as they are: choose "
                               "another profile (remux-mkv copies every codec)",
                               "%s: %s 格式无法原样容纳这些流: 请选择其他配置 (remux-mkv "
                               "可复制任何编码)"),
                           file.FileName.c_str(), file.Context->oformat->name));
    }
    std::vector<AVFormatContext*> contexts;
    for (int k = 0; k < files; ++k) {
        AVFormatContext* context = outputs_[size_t(k)]->Context.get();
        if (std::string(context->oformat->name) != "rtp") return;
        contexts.push_back(context);
    }
    char sdp[2048] = {};
    FF.av_sdp_create(contexts.data(), int(contexts.size()), sdp, sizeof(sdp));
    Log(llInfo, "SDP:\r\n" + Trimmed(sdp));
}

void TRunSetup::PrintStreamMapping() {
    const int files = files_.WrittenFileCount();
    for (int k = 0; k < files; ++k) {
        AVFormatContext* context = outputs_[size_t(k)]->Context.get();
        FF.av_dump_format(context, k, context->url, 1);
    }
    if (opt_.Verbose < 0) return;
    Log(llVerbose, "Stream mapping:");
    for (const TOutputStream& output : run_->OutputStreams) {
        if (!output.Source) break;  // the sources are not chosen yet
        const std::string type = MediaTypeName(output.Type);
        Log(llVerbose, FormatText("  Stream #%d.%d -> #%d.%d (%s)", output.Source->FileIndex,
                                  output.Source->StreamIndex, joining_ ? 0 : output.FileIndex,
                                  output.StreamIndex, type.c_str()));
        if (output.Sync != output.Source)
            Log(llVerbose, FormatText(" [sync #%d.%d (%s)]", output.Sync->FileIndex,
                                      output.Sync->StreamIndex, type.c_str()));
    }
}
