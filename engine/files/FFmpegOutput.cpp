// Creating an output file and its default streams.
#include "FFUtils.h"
#include "TemporaryOutput.h"
#include "TextFormat.h"
#include "UnicodeProtocol.h"
#include "files/EncoderPictureLimits.h"
#include "files/JobFiles.h"
#include "job/FFmpegException.h"

// Builds an output file from the job's options: AddOutput picks the container format, creates the
// default streams, sets the metadata, opens the target and configures the muxer, in that order.
// The file joins outputs_ only after all of this has succeeded; until then a local pointer owns
// it, and the destructor closes the target on an early return, except for formats that do their
// own I/O. When inputs are to be joined, JoinInputs finally switches the job to a state that
// refuses further outputs.
TOutputFile::~TOutputFile() {
    if (Context && !(Context->oformat->flags & AVFMT_NOFILE)) CloseOutputURL(&Context->pb);
}

namespace {

// ISO 8601 in UTC, the form muxers read their creation time from.
std::string CreationTime(int64_t secondsSince1970) {
    const time_t time = time_t(secondsSince1970);
    tm utc{};
    gmtime_r(&time, &utc);
    return FormatText("%04d-%02d-%02dT%02d:%02d:%02d.000000Z", utc.tm_year + 1900, utc.tm_mon + 1,
                      utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
}

// The refusal of a picture larger than its encoder makes, told while the task is queued and
// before the file is created; empty when every picture fits.
std::string OversizedPicture(const TOutputFile& file) {
    for (const TOutputFileStream& stream : file.Streams) {
        const AVCodecContext* encoder = stream.Encoder.get();
        if (stream.StreamCopy || !stream.Codec || encoder->codec_type != AVMEDIA_TYPE_VIDEO)
            continue;
        if (std::string refusal =
                PictureSizeRefusal(*stream.Codec, encoder->width, encoder->height);
            !refusal.empty())
            return refusal;
    }
    return {};
}

}  // namespace

int TJobFiles::AddOutput(const TPathFileName& fileName, bool join) {
    if (joining_) {
        lastErrorText_ = "Cannot join more than one output file.";
        return -1;
    }
    useFilters_ = !opt_.VideoFilters.empty();

    const AVOutputFormat* format = nullptr;
    if (!opt_.ForceFormat.empty()) {
        format = FF.av_guess_format(opt_.ForceFormat.c_str(), nullptr, nullptr);
        if (!format) {
            lastErrorText_ =
                FormatText("Requested output format '%s' is not a suitable output format",
                           opt_.ForceFormat.c_str());
            return -1;
        }
        opt_.ForceFormat.clear();
    } else if (!(format = FF.av_guess_format(nullptr, fileName.c_str(), nullptr))) {
        lastErrorText_ =
            FormatText("Unable to find a suitable output format for '%s'", fileName.c_str());
        return -1;
    }
    const std::string writingName = TemporaryOutputName(fileName);
    const std::string url = FileNameToURL(writingName);
    AVFormatContext* allocated = nullptr;
    if (FF.avformat_alloc_output_context2(&allocated, format, nullptr, url.c_str()) < 0)
        throw FFmpegException("avformat_alloc_context failed");
    auto file = std::make_unique<TOutputFile>();
    file->Context.reset(allocated);
    file->FileName = fileName;
    file->WritingName = writingName;
    AVFormatContext* context = allocated;
    KeepMuxerOpensLocal(context);

    if (!CreateDefaultStreams(*file, join && inputs_.size() > 1)) return -1;
    if (const std::string refusal = OversizedPicture(*file); !refusal.empty()) {
        lastErrorText_ = refusal;
        return -1;
    }

    if (opt_.RecordingTimestamp)
        FF.av_dict_set(&context->metadata, "creation_time",
                       CreationTime(opt_.RecordingTimestamp).c_str(), 0);
    // Given last to first, so that the first value given for a key stays.
    for (auto pair = opt_.Metadata.rbegin(); pair != opt_.Metadata.rend(); ++pair)
        FF.av_dict_set(&context->metadata, pair->first.c_str(), pair->second.c_str(), 0);
    opt_.Metadata.clear();
    file->CopyAttachments = opt_.CopyAttachments;
    opt_.CopyAttachments = false;
    file->CopyChapters = opt_.CopyChapters;
    opt_.CopyChapters = true;

    if ((format->flags & AVFMT_NEEDNUMBER) && !FF.av_filename_number_test(url.c_str())) {
        lastErrorText_ = FormatAVError(fileName, AVERROR(EDOM));
        return -1;
    }
    if (!(format->flags & AVFMT_NOFILE)) {
        if (const int result = OpenOutputURL(&context->pb, url.c_str(), AVIO_FLAG_WRITE, nullptr);
            result < 0) {
            lastErrorText_ = FormatAVError(fileName, result);
            return -1;
        }
    }

    context->max_delay = int(opt_.MuxMaxDelay * AV_TIME_BASE);
    if (void* muxer = context->priv_data) {
        if (FF.av_opt_find(muxer, "preload", nullptr, 0, 0))
            FF.av_opt_set_int(muxer, "preload", int64_t(opt_.MuxPreload * AV_TIME_BASE), 0);
        if (FF.av_opt_find(muxer, "loop", nullptr, 0, 0))
            FF.av_opt_set_int(muxer, "loop", opt_.LoopOutput, 0);
        // An image muxer takes the name as it is, never as a pattern ("%d") for a series.
        if (FF.av_opt_find(muxer, "update", nullptr, 0, 0))
            FF.av_opt_set_int(muxer, "update", 1, 0);
    }
    context->flags |= AVFMT_FLAG_NONBLOCK;
    options_.Context()->ApplyOptions(context, options_.Context()->FormatContext(),
                                     AV_OPT_FLAG_ENCODING_PARAM);
    options_.ApplyPrivateOptions(context->priv_data, kMuxerTarget);
    opt_.StreamIds = {};
    outputs_.push_back(std::move(file));

    if (join && inputs_.size() > 1) JoinInputs();
    return OutputCount();
}

bool TJobFiles::CreateDefaultStreams(TOutputFile& file, bool join) {
    const AVOutputFormat* format = file.Context->oformat;
    const AVCodecID defaults[kStreamKinds] = {format->video_codec, format->audio_codec,
                                              format->subtitle_codec};
    bool used[kStreamKinds];
    for (int kind = 0; kind < kStreamKinds; ++kind) {
        const TKindOptions& options = opt_.Kinds[kind];
        used[kind] =
            options.StreamCopy || defaults[kind] != AV_CODEC_ID_NONE || !options.CodecName.empty();
    }
    // Only the kinds the inputs have; joined inputs are taken to look like the first.
    if (!inputs_.empty()) {
        bool present[kStreamKinds] = {};
        const size_t looked = join ? 1 : inputs_.size();
        for (size_t i = 0; i < looked; ++i) {
            const AVFormatContext* input = inputs_[i]->Context.get();
            for (unsigned s = 0; s < input->nb_streams; ++s)
                for (int kind = 0; kind < kStreamKinds; ++kind)
                    if (input->streams[s]->codecpar->codec_type == MediaTypeOf(TStreamKind(kind)))
                        present[kind] = true;
        }
        for (int kind = 0; kind < kStreamKinds; ++kind) used[kind] = used[kind] && present[kind];
    }
    static const char* const failures[kStreamKinds] = {
        "new_video_stream fail: %s", "new_audio_stream fail: %s", "new_subtitle_stream fail: %s"};
    for (int kind = 0; kind < kStreamKinds; ++kind) {
        if (!used[kind] || opt_.Kinds[kind].Disable) continue;
        try {
            NewStream(file, TStreamKind(kind));
        } catch (const FFmpegException& error) {
            lastErrorText_ = FormatText(failures[kind], error.what());
            return false;
        }
    }
    return true;
}

void TJobFiles::JoinInputs() {
    joining_ = true;
    int64_t total = 0;
    for (const auto& input : inputs_)
        if (input->Context->duration != AV_NOPTS_VALUE) total += input->Context->duration;
    progressTotal_ = total == 0 ? -1 : total;
}
