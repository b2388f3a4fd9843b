// Opening and probing an input file.
#include <mutex>

#include "FFLoad.h"
#include "FFUtils.h"
#include "TextFormat.h"
#include "UnicodeProtocol.h"
#include "UnstatedDuration.h"
#include "files/JobFiles.h"
#include "job/FFmpegException.h"
#include "options/OptionValues.h"

// Opens input files and registers them with the job. OpenInput resolves the decoders, opens the
// URL, narrows the file to one program and probes it, while OpenProbedInput takes a file that is
// already open; both end in AcceptInput, which seeks, prepares a decoder context per stream and
// appends the file to inputs_. The shared state is opt_: it brings the settings for the next file,
// several of which are used up here, and receives the properties of the streams found.
void TInputFormatClose::operator()(AVFormatContext* context) const {
    CloseInputURL(&context);
}

namespace {

// Parameters for demuxers that cannot learn them from the file (raw formats, devices); a
// demuxer that has no such option ignores it.
void AddFormatParameters(const TJobOptions& opt, AVDictionary** parameters) {
    // With flags 0 the dictionary copies key and value, so the temporary strings passed in may die
    // after the call.
    const auto set = [parameters](const char* key, const std::string& value) {
        FF.av_dict_set(parameters, key, value.c_str(), 0);
    };
    if (opt.AudioSampleRate > 0) set("sample_rate", std::to_string(opt.AudioSampleRate));
    if (opt.AudioChannels > 0) set("channels", std::to_string(opt.AudioChannels));
    // The rate stays a fraction in the text, so 30000/1001 reaches the demuxer without rounding.
    if (opt.FrameRate.num > 0 && opt.FrameRate.den > 0)
        set("framerate", FormatText("%d/%d", opt.FrameRate.num, opt.FrameRate.den));
    if (opt.FrameWidth > 0 && opt.FrameHeight > 0)
        set("video_size", FormatText("%dx%d", opt.FrameWidth, opt.FrameHeight));
    if (opt.FramePixFmt != AV_PIX_FMT_NONE)
        set("pixel_format", FF.av_get_pix_fmt_name(opt.FramePixFmt));
    if (opt.VideoChannel != 0) set("channel", std::to_string(opt.VideoChannel));
    if (!opt.VideoStandard.empty()) set("standard", opt.VideoStandard);
    if (opt.LoopInput) set("loop", "1");
}

// The display aspect of a stream's pictures; pixels of unknown shape count as square, and so
// do those of a damaged file's shape without a height (x:0).
float DisplayAspect(const AVStream* stream, int width, int height) {
    const auto known = [](AVRational shape) { return shape.num > 0 && shape.den > 0; };
    AVRational sample = stream->sample_aspect_ratio;
    if (!known(sample)) sample = stream->codecpar->sample_aspect_ratio;
    if (!known(sample)) sample = {1, 1};
    float aspect = float(av_q2d(sample));
    if (width != 0 && height != 0) aspect *= float(width) / float(height);
    return aspect != 0 ? aspect : 4.0f / 3.0f;
}

// The refusal of a file that states a picture of a size no conversion makes; empty when none
// does.
std::string OversizedPicture(const AVFormatContext* context, int fileIndex) {
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVCodecParameters* parameters = context->streams[i]->codecpar;
        if (parameters->codec_type != AVMEDIA_TYPE_VIDEO) continue;
        if (const std::string refusal = FrameSizeRefusal(parameters->width, parameters->height);
            !refusal.empty())
            return FormatText("%s (input stream #%d.%u)", refusal.c_str(), fileIndex, i);
    }
    return {};
}

// Keeps only the streams of the selected program; false when the file has no such program.
bool SelectProgram(AVFormatContext* context, int programId) {
    // Everything is dropped first and the chosen program's streams are then restored, so a stream
    // shared with another program stays, and one that belongs to no program is dropped.
    for (unsigned i = 0; i < context->nb_streams; ++i) context->streams[i]->discard = AVDISCARD_ALL;
    bool found = false;
    for (unsigned p = 0; p < context->nb_programs; ++p) {
        AVProgram* program = context->programs[p];
        if (program->id != programId) {
            program->discard = AVDISCARD_ALL;
            continue;
        }
        // The loop goes on after a match, because the programs that follow still have to be marked
        // as discarded.
        found = true;
        for (unsigned s = 0; s < program->nb_stream_indexes; ++s)
            context->streams[program->stream_index[s]]->discard = AVDISCARD_DEFAULT;
    }
    return found;
}

}  // namespace

void TJobFiles::CleanUpInput() {
    for (TKindOptions& kind : opt_.Kinds) kind.CodecName.clear();
    opt_.VideoChannel = 0;
}

bool TJobFiles::OpenInput(const TPathFileName& fileName) {
    struct TConsumeNames {
        TJobFiles& Files;
        ~TConsumeNames() { Files.CleanUpInput(); }
    } consumeNames{*this};

    const AVInputFormat* format = nullptr;
    if (!opt_.ForceFormat.empty()) {
        const std::string name = std::move(opt_.ForceFormat);
        opt_.ForceFormat.clear();
        format = FF.av_find_input_format(name.c_str());
        if (!format)
            throw FFmpegException(FormatText("Unknown input format: \"%s\"", name.c_str()));
    }
    TFormatContextPtr building(FF.avformat_alloc_context());
    if (!building) throw FFmpegException("avformat_alloc_context failed");
    TDictionary parameters;
    AddFormatParameters(opt_, &parameters.Items);
    options_.Context()->ApplyOptions(building.get(), options_.Context()->FormatContext(),
                                     AV_OPT_FLAG_DECODING_PARAM);

    const AVCodec* decoders[kStreamKinds] = {};
    for (int kind = 0; kind < kStreamKinds; ++kind)
        if (!FindCodec(opt_.Kinds[kind].CodecName, MediaTypeOf(TStreamKind(kind)), false,
                       Strictness(TStreamKind(kind)), decoders[kind]))
            return false;
    building->video_codec = decoders[skVideo];
    building->audio_codec = decoders[skAudio];
    building->subtitle_codec = decoders[skSubtitle];
    building->video_codec_id = decoders[skVideo] ? decoders[skVideo]->id : AV_CODEC_ID_NONE;
    building->audio_codec_id = decoders[skAudio] ? decoders[skAudio]->id : AV_CODEC_ID_NONE;
    building->subtitle_codec_id =
        decoders[skSubtitle] ? decoders[skSubtitle]->id : AV_CODEC_ID_NONE;
    building->flags |= AVFMT_FLAG_NONBLOCK;
    if (opt_.PgmyuvCompat) building->video_codec_id = AV_CODEC_ID_PGMYUV;

    const std::string url = FileNameToURL(fileName);
    AVFormatContext* opened = building.release();
    if (const int result = OpenInputURL(&opened, url.c_str(), format, &parameters.Items);
        result < 0) {
        lastErrorText_ = FormatAVError(fileName, result);
        return false;
    }
    auto input = std::make_unique<TInputFile>();
    input->Context.reset(opened);
    AVFormatContext* context = opened;

    if (opt_.ProgramID != 0) {
        const bool found = SelectProgram(context, opt_.ProgramID);
        opt_.ProgramID = 0;
        if (!found) {
            lastErrorText_ = "Specified program id not found";
            return false;
        }
    }

    int probed;
    {
        std::lock_guard<std::mutex> lock(CodecLock());
        probed = FF.avformat_find_stream_info(context, nullptr);
    }
    if (probed < 0 && opt_.Verbose >= 0) {
        lastErrorText_ = FormatText("%s: could not find codec parameters", fileName.c_str());
        Log(llVerbose, lastErrorText_);
        return false;
    }
    return AcceptInput(std::move(input), fileName, url, decoders);
}

std::vector<AVRational> TJobFiles::InputVideoRates() const {
    std::vector<AVRational> rates;
    for (const auto& input : inputs_)
        for (unsigned i = 0; i < input->Context->nb_streams; ++i) {
            const AVStream* stream = input->Context->streams[i];
            if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
                rates.push_back(stream->avg_frame_rate);
        }
    return rates;
}

bool TJobFiles::OpeningOptionsSet(const AVFormatContext& opened) const {
    bool set = !opt_.ForceFormat.empty() || opt_.ProgramID != 0 || opt_.PgmyuvCompat;
    for (const TKindOptions& kind : opt_.Kinds) set = set || !kind.CodecName.empty();
    // The parameters always go to the opening; only a demuxer with such options takes them.
    TDictionary parameters;
    AddFormatParameters(opt_, &parameters.Items);
    const AVDictionaryEntry* entry = nullptr;
    while (opened.priv_data &&
           (entry = FF.av_dict_get(parameters.Items, "", entry, AV_DICT_IGNORE_SUFFIX)))
        set = set || FF.av_opt_find(opened.priv_data, entry->key, nullptr, 0, 0);
    return set || options_.Context()->AppliesAny(options_.Context()->FormatContext(),
                                                 AV_OPT_FLAG_DECODING_PARAM);
}

bool TJobFiles::OpenProbedInput(TInputFormatPtr probed) {
    struct TConsumeNames {
        TJobFiles& Files;
        ~TConsumeNames() { Files.CleanUpInput(); }
    } consumeNames{*this};
    if (!probed) throw FFmpegException("OpenProbedInput: no file");
    if (OpeningOptionsSet(*probed))
        throw FFmpegException(
            "OpenProbedInput: the file is open already, options for opening it "
            "come too late");
    auto input = std::make_unique<TInputFile>();
    const std::string url = probed->url ? probed->url : "";
    input->Context = std::move(probed);
    const AVCodec* const decoders[kStreamKinds] = {};
    return AcceptInput(std::move(input), URLToFileName(url), url, decoders);
}

bool TJobFiles::AcceptInput(std::unique_ptr<TInputFile> input, const TPathFileName& fileName,
                            const std::string& url,
                            const AVCodec* const (&decoders)[kStreamKinds]) {
    AVFormatContext* context = input->Context.get();
    if (std::string refusal = OversizedPicture(context, InputCount()); !refusal.empty()) {
        lastErrorText_ = std::move(refusal);
        return false;
    }
    // A streamable file states no length: its last packets tell it, for the progress.
    FillUnstatedDuration(context, fileName);
    int64_t start = opt_.StartTime;  // a damaged file may start near the end of all time
    if (context->start_time != AV_NOPTS_VALUE &&
        __builtin_add_overflow(start, context->start_time, &start))
        start = INT64_MAX;
    if (opt_.StartTime != 0) {
        if (FF.av_seek_frame(context, -1, start, AVSEEK_FLAG_BACKWARD) >= 0)
            input->SoughtTo = start;
        else if (opt_.Verbose > 0)
            Log(llVerbose, FormatText("%s: could not seek to position %0.3f", fileName.c_str(),
                                      double(start) / AV_TIME_BASE));
    }
    opt_.StartTime = 0;

    input->Streams.resize(context->nb_streams);
    for (unsigned i = 0; i < context->nb_streams; ++i)
        ReadStreamProperties(*input, int(i), decoders);

    if (context->duration != AV_NOPTS_VALUE && context->duration > progressTotal_)
        progressTotal_ = context->duration;
    input->TSOffset = opt_.InputTSOffset - (opt_.CopyTs ? 0 : start);
    input->TSScale = opt_.InputTSScale;
    opt_.InputTSScale = {};
    if (opt_.Verbose >= 0) FF.av_dump_format(context, InputCount(), url.c_str(), 0);
    inputs_.push_back(std::move(input));
    return true;
}

void TJobFiles::ReadStreamProperties(TInputFile& input, int index,
                                     const AVCodec* const (&decoders)[kStreamKinds]) {
    AVStream* stream = input.Context->streams[index];
    const AVCodecParameters* parameters = stream->codecpar;
    TInputFileStream& entry = input.Streams[size_t(index)];
    entry.Decoder.reset(FF.avcodec_alloc_context3(nullptr));
    if (!entry.Decoder) throw FFmpegException("avcodec_alloc_context failed");
    AVCodecContext* decoder = entry.Decoder.get();
    FF.avcodec_parameters_to_context(decoder, parameters);
    decoder->pkt_timebase = stream->time_base;

    switch (parameters->codec_type) {
        case AVMEDIA_TYPE_VIDEO: {
            options_.Context()->ApplyOptions(decoder,
                                             options_.Context()->CodecContext(AVMEDIA_TYPE_VIDEO),
                                             AV_OPT_FLAG_VIDEO_PARAM | AV_OPT_FLAG_DECODING_PARAM);
            opt_.FrameWidth = opt_.SourceWidth = decoder->width;
            opt_.FrameHeight = opt_.SourceHeight = decoder->height;
            opt_.FrameAspectRatio = DisplayAspect(stream, decoder->width, decoder->height);
            if (decoder->pix_fmt == AV_PIX_FMT_NONE) decoder->pix_fmt = AV_PIX_FMT_YUV420P;
            opt_.FramePixFmt = decoder->pix_fmt;
            opt_.FramePixFmtChosen = opt_.FrameAspectChosen = false;
            if (decoder->lowres) {
                opt_.FrameWidth >>= decoder->lowres;
                opt_.FrameHeight >>= decoder->lowres;
            }
            const AVRational codecRate = stream->avg_frame_rate, rate = stream->r_frame_rate;
            if (codecRate.den && rate.den &&
                (codecRate.num != rate.num || codecRate.den != rate.den) && opt_.Verbose >= 0)
                Log(llInfo,
                    FormatText("Seems stream %d codec frame rate differs from container frame "
                               "rate: %2.2f (%d/%d) -> %2.2f (%d/%d)",
                               index, av_q2d(codecRate), codecRate.num, codecRate.den, av_q2d(rate),
                               rate.num, rate.den));
            opt_.FrameRate = rate;
            entry.ForcedDecoder = decoders[skVideo];
            if (opt_.Kinds[skVideo].Disable)
                stream->discard = AVDISCARD_ALL;
            else if (opt_.VideoDiscard)
                stream->discard = AVDiscard(opt_.VideoDiscard);
            break;
        }
        case AVMEDIA_TYPE_AUDIO:
            options_.Context()->ApplyOptions(decoder,
                                             options_.Context()->CodecContext(AVMEDIA_TYPE_AUDIO),
                                             AV_OPT_FLAG_AUDIO_PARAM | AV_OPT_FLAG_DECODING_PARAM);
            opt_.AudioChannelMask = parameters->ch_layout.order == AV_CHANNEL_ORDER_NATIVE
                                        ? parameters->ch_layout.u.mask
                                        : 0;
            opt_.AudioChannels = parameters->ch_layout.nb_channels;
            opt_.AudioSampleRate = parameters->sample_rate;
            opt_.AudioSampleFmt = AVSampleFormat(parameters->format);
            entry.ForcedDecoder = decoders[skAudio];
            if (opt_.Kinds[skAudio].Disable) stream->discard = AVDISCARD_ALL;
            break;
        case AVMEDIA_TYPE_SUBTITLE:
            entry.ForcedDecoder = decoders[skSubtitle];
            if (opt_.Kinds[skSubtitle].Disable) stream->discard = AVDISCARD_ALL;
            break;
        case AVMEDIA_TYPE_DATA:
        case AVMEDIA_TYPE_ATTACHMENT:
        case AVMEDIA_TYPE_UNKNOWN:
            break;
        default:
            throw FFmpegException("invalid codec_type");
    }
}
