#include "TestMedia.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "FFHandles.h"
#include "FFLoad.h"
#include "HdrPattern.h"
#include "MatroskaChapters.h"
#include "TestMediaVariants.h"
#include "TestPattern.h"
#include "TextFormat.h"

namespace {

class TMediaError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

void Check(int code, const char* what) {
    if (code >= 0) return;
    char reason[AV_ERROR_MAX_STRING_SIZE] = {};
    FF.av_strerror(code, reason, sizeof reason);
    throw TMediaError(FormatText("%s failed: %s (%d)", what, reason, code));
}

// After an early error the file may not have been opened yet. avio_closep accepts a null pb and
// clears the pointer, so a file that Run closed itself is not closed twice.
struct TOutputFree {
    void operator()(AVFormatContext* context) const {
        if (!(context->oformat->flags & AVFMT_NOFILE)) FF.avio_closep(&context->pb);
        FF.avformat_free_context(context);
    }
};
using TOutputPtr = std::unique_ptr<AVFormatContext, TOutputFree>;

// One output stream and what feeds it; subtitle streams have no encoder.
struct TOutStream {
    AVStream* Stream = nullptr;
    TCodecContextPtr Encoder;
    TFramePtr Frame;
    int64_t Next = 0;   // next frame, sample or cue, in the encoder's (or 1/1000) time base
    int64_t Total = 0;  // end in the same units
    double Frequency = 0;
    TTestSubtitleTrack SubtitleTrack;  // subtitles: their track
    TCodecContextPtr PictureCues;      // picture subtitles: their encoder
    int Cue = 0;                       // subtitles: the next cue's number
    bool Done = false;
    std::unique_ptr<TVideoTiming> Timing;       // video only
    std::unique_ptr<TPictureMaker> Pictures;    // video in another format or interlaced
    int64_t DecodeStampShift = AV_NOPTS_VALUE;  // with decode time stamps: pts - dts of the first

    // Next counts pictures for video, and Timing turns the count into a timestamp; for audio and
    // cues the count is the timestamp itself.
    int64_t NextPts() const { return Timing ? Timing->Pts(Next) : Next; }
    // Puts streams with different time bases on one scale, so that Run can compare them: audio
    // sample 22050 at 1/44100 and cue time 500 at 1/1000 both give 0.5.
    double NextSeconds() const {
        const AVRational base = Encoder ? Encoder->time_base : AVRational{1, 1000};
        return double(NextPts()) * base.num / base.den;
    }
};

class TWriter {
  public:
    TWriter(const TTestMediaSpec& spec, const std::string& path) : spec_(spec), path_(path) {}
    void Run();

  private:
    void OpenOutput();
    void AddVideo();
    void AddAudio(int index);
    void AddSubtitles(const TTestSubtitleTrack& track);
    void AddAttachment(const TTestAttachment& attachment);
    void AddChapters();
    TChapterNames NamesOf(int chapter) const;
    void OpenEncoder(TOutStream& out, const AVCodec* codec,
                     const std::vector<std::pair<std::string, std::string>>& options);
    void WriteNext(TOutStream& out);
    void WriteCue(TOutStream& out);
    void EncodePictureCue(TOutStream& out, int64_t length, bool forced);
    void Drain(TOutStream& out, const AVFrame* frame);
    void Jump(const TOutStream& out);
    void SetVfwFourcc();
    void StampDecodeTime(TOutStream& out);

    const TTestMediaSpec& spec_;
    const std::string& path_;
    // Declared before streams_, so it is destroyed after the encoders; the Stream pointers in
    // streams_ point into it.
    TOutputPtr output_;
    std::vector<TOutStream> streams_;
    TPacketPtr packet_{FF.av_packet_alloc()};
};

void SetTags(AVStream* stream, const TTestTrackTags& tags) {
    if (!tags.Language.empty())
        FF.av_dict_set(&stream->metadata, "language", tags.Language.c_str(), 0);
    if (!tags.Title.empty()) FF.av_dict_set(&stream->metadata, "title", tags.Title.c_str(), 0);
    stream->disposition =
        (tags.Default ? AV_DISPOSITION_DEFAULT : 0) | (tags.Forced ? AV_DISPOSITION_FORCED : 0);
}

// The style header of the ASS track: one style, and the order of the fields in each cue.
const char kAssHeader[] =
    "[Script Info]\r\nScriptType: v4.00+\r\nPlayResX: 384\r\nPlayResY: 288\r\n\r\n"
    "[V4+ Styles]\r\nFormat: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, "
    "OutlineColour, BackColour, Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, "
    "Angle, BorderStyle, Outline, Shadow, Alignment, MarginL, MarginR, MarginV, Encoding\r\n"
    "Style: Default,%s,16,&Hffffff,&Hffffff,&H0,&H0,0,0,0,0,100,100,0,0,1,1,0,2,10,10,"
    "10,0\r\n\r\n[Events]\r\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, "
    "MarginV, Effect, Text\r\n";

// Codec parameters own their extradata, which the library frees.
void SetExtradata(AVCodecParameters* parameters, const std::string& bytes) {
    // The library's readers may run a little past the end of the data, so zeroed padding follows
    // it; extradata_size leaves the padding out.
    parameters->extradata =
        static_cast<uint8_t*>(FF.av_mallocz(bytes.size() + AV_INPUT_BUFFER_PADDING_SIZE));
    if (!parameters->extradata) throw TMediaError("Out of memory");
    std::memcpy(parameters->extradata, bytes.data(), bytes.size());
    parameters->extradata_size = int(bytes.size());
}

const AVCodec* FindEncoder(const std::string& name) {
    const AVCodec* codec = FF.avcodec_find_encoder_by_name(name.c_str());
    if (!codec) throw TMediaError(FormatText("Unknown encoder: %s", name.c_str()));
    return codec;
}

void TWriter::OpenOutput() {
    AVFormatContext* context = nullptr;
    Check(FF.avformat_alloc_output_context2(&context, nullptr,
                                            spec_.Format.empty() ? nullptr : spec_.Format.c_str(),
                                            path_.c_str()),
          "Choosing the output format");
    output_.reset(context);
    // Same input, same bytes: no random identifiers, no library version in the tags.
    context->flags |= AVFMT_FLAG_BITEXACT;
    for (const auto& [key, value] : spec_.Metadata)
        FF.av_dict_set(&context->metadata, key.c_str(), value.c_str(), 0);
}

void TWriter::OpenEncoder(TOutStream& out, const AVCodec* codec,
                          const std::vector<std::pair<std::string, std::string>>& options) {
    AVCodecContext* encoder = out.Encoder.get();
    encoder->flags |= AV_CODEC_FLAG_BITEXACT;
    const bool compatible = !spec_.VfwFourcc.empty() && codec->type == AVMEDIA_TYPE_VIDEO;
    if ((output_->oformat->flags & AVFMT_GLOBALHEADER) && !compatible)
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    TDictionary dictionary;
    for (const auto& [key, value] : options)
        FF.av_dict_set(&dictionary.Items, key.c_str(), value.c_str(), 0);
    {
        std::lock_guard lock(CodecLock());
        Check(FF.avcodec_open2(encoder, codec, &dictionary.Items), "Opening the encoder");
    }
    if (const AVDictionaryEntry* left =
            FF.av_dict_get(dictionary.Items, "", nullptr, AV_DICT_IGNORE_SUFFIX))
        throw TMediaError(FormatText("Unknown option %s for %s", left->key, codec->name));
    Check(FF.avcodec_parameters_from_context(out.Stream->codecpar, encoder),
          "Copying the encoder parameters");
    out.Stream->time_base = encoder->time_base;
    // A codec that Matroska has no name for is written in compatibility mode; its tag is
    // set to the wanted one once the file is written.
    if (compatible) {
        out.Stream->codecpar->codec_id = AV_CODEC_ID_H263;
        out.Stream->codecpar->codec_tag = MKTAG('H', '2', '6', '3');
    }
    if (!spec_.Language.empty())
        FF.av_dict_set(&out.Stream->metadata, "language", spec_.Language.c_str(), 0);
}

void TWriter::AddVideo() {
    const AVCodec* codec = FindEncoder(spec_.VideoCodec);
    const bool evenOnly = spec_.PixelFormat.empty();
    if (spec_.Width <= 0 || spec_.Height <= 0 ||
        (evenOnly && (spec_.Width % 2 || spec_.Height % 2)))
        throw TMediaError(FormatText("Frame size %dx%d is not even", spec_.Width, spec_.Height));
    const bool boxed = spec_.PictureWidth > 0 || spec_.PictureHeight > 0;
    if (boxed && (!evenOnly || spec_.PictureWidth <= 0 || spec_.PictureHeight <= 0 ||
                  spec_.PictureWidth % 2 || spec_.PictureHeight % 2 ||
                  spec_.PictureWidth > spec_.Width || spec_.PictureHeight > spec_.Height))
        throw TMediaError(FormatText("Picture %dx%d does not fit an 8-bit 4:2:0 frame of %dx%d",
                                     spec_.PictureWidth, spec_.PictureHeight, spec_.Width,
                                     spec_.Height));
    TOutStream& out = streams_.emplace_back();
    out.Stream = FF.avformat_new_stream(output_.get(), nullptr);
    out.Encoder.reset(FF.avcodec_alloc_context3(codec));
    AVCodecContext* encoder = out.Encoder.get();
    encoder->width = spec_.Width;
    encoder->height = spec_.Height;
    encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    if (codec->pix_fmts && codec->pix_fmts[0] == AV_PIX_FMT_YUVJ420P)
        encoder->pix_fmt = AV_PIX_FMT_YUVJ420P;
    if (!spec_.PixelFormat.empty()) {
        encoder->pix_fmt = FF.av_get_pix_fmt(spec_.PixelFormat.c_str());
        if (encoder->pix_fmt == AV_PIX_FMT_NONE)
            throw TMediaError("Unknown pixel format: " + spec_.PixelFormat);
    }
    std::vector<std::pair<std::string, std::string>> options = spec_.VideoOptions;
    if (spec_.Hdr != TTestHdr::None) {
        encoder->pix_fmt = AV_PIX_FMT_YUV420P10;
        TagHdrEncoder(encoder, spec_.Hdr);
        for (auto& option : HdrEncoderOptions(spec_.Hdr)) options.push_back(std::move(option));
    } else {
        encoder->color_primaries = spec_.ColourPrimaries;
        encoder->color_trc = spec_.ColourTransfer;
        encoder->colorspace = spec_.ColourMatrix;
    }
    if (spec_.Interlaced) {
        encoder->flags |= AV_CODEC_FLAG_INTERLACED_DCT | AV_CODEC_FLAG_INTERLACED_ME;
        encoder->field_order = AV_FIELD_TT;
    }
    out.Timing = std::make_unique<TVideoTiming>(spec_);
    if (!spec_.PixelFormat.empty() || spec_.Interlaced)
        out.Pictures = std::make_unique<TPictureMaker>(spec_);
    encoder->time_base = out.Timing->TimeBase;
    encoder->framerate = spec_.FrameRate;
    encoder->gop_size = std::max(1, spec_.FrameRate.num / std::max(1, spec_.FrameRate.den));
    encoder->thread_count = 0;
    OpenEncoder(out, codec, options);
    AddHdrSideData(out.Stream, spec_.Hdr);
    out.Stream->avg_frame_rate = spec_.FrameRate;
    out.Stream->sample_aspect_ratio = spec_.SampleAspect;
    out.Frame.reset(FF.av_frame_alloc());
    out.Frame->format = encoder->pix_fmt;
    out.Frame->width = spec_.Width;
    out.Frame->height = spec_.Height;
    Check(FF.av_frame_get_buffer(out.Frame.get(), 0), "Allocating a picture");
    out.Total = out.Timing->Frames;
}

void TWriter::AddAudio(int index) {
    const AVCodec* codec = FindEncoder(spec_.AudioCodec);
    TOutStream& out = streams_.emplace_back();
    out.Stream = FF.avformat_new_stream(output_.get(), nullptr);
    out.Encoder.reset(FF.avcodec_alloc_context3(codec));
    AVCodecContext* encoder = out.Encoder.get();
    encoder->sample_rate = spec_.SampleRate;
    FF.av_channel_layout_default(&encoder->ch_layout, spec_.Channels);
    encoder->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
    encoder->time_base = {1, spec_.SampleRate};
    OpenEncoder(out, codec, {});
    out.Frame.reset(FF.av_frame_alloc());
    out.Frame->format = encoder->sample_fmt;
    out.Frame->sample_rate = encoder->sample_rate;
    // frame_size is known only once the encoder is open. Encoders that take any number of samples
    // report 0 and get blocks of 1024.
    out.Frame->nb_samples = encoder->frame_size > 0 ? encoder->frame_size : 1024;
    FF.av_channel_layout_copy(&out.Frame->ch_layout, &encoder->ch_layout);
    Check(FF.av_frame_get_buffer(out.Frame.get(), 0), "Allocating samples");
    // The end is an absolute position, so a late AudioStart shortens the sound: 2 s at 44100 Hz
    // end at sample 88200, whether the first sample is 0 or 22050.
    out.Total = std::llround(spec_.Duration * spec_.SampleRate);
    out.Next = FirstAudioSample(spec_);
    out.Frequency = 440.0 * (index + 1);
    if (size_t(index) < spec_.AudioTags.size()) SetTags(out.Stream, spec_.AudioTags[size_t(index)]);
}

void TWriter::AddSubtitles(const TTestSubtitleTrack& track) {
    const bool styled = track.Codec == "ass";
    const bool pictures = track.Codec == "dvd_subtitle" || track.Codec == "dvb_subtitle";
    if (!styled && !pictures && track.Codec != "subrip")
        throw TMediaError(FormatText("Unknown subtitle format: %s", track.Codec.c_str()));
    TOutStream& out = streams_.emplace_back();
    out.Stream = FF.avformat_new_stream(output_.get(), nullptr);
    out.Stream->codecpar->codec_type = AVMEDIA_TYPE_SUBTITLE;
    out.Stream->codecpar->codec_id = styled ? AV_CODEC_ID_ASS : AV_CODEC_ID_SUBRIP;
    if (styled) SetExtradata(out.Stream->codecpar, FormatText(kAssHeader, track.Font.c_str()));
    if (pictures) {
        const AVCodec* codec = FindEncoder(track.Codec == "dvd_subtitle" ? "dvdsub" : "dvbsub");
        out.PictureCues.reset(FF.avcodec_alloc_context3(codec));
        out.PictureCues->width = spec_.Width;
        out.PictureCues->height = spec_.Height;
        out.PictureCues->time_base = {1, 1000};
        {
            std::lock_guard lock(CodecLock());
            Check(FF.avcodec_open2(out.PictureCues.get(), codec, nullptr),
                  "Opening the picture subtitle encoder");
        }
        Check(FF.avcodec_parameters_from_context(out.Stream->codecpar, out.PictureCues.get()),
              "Describing the picture subtitles");
    }
    out.Stream->time_base = {1, 1000};
    out.SubtitleTrack = track;
    out.Next = track.Cues.empty() ? 0 : std::llround(track.Cues.front().first * 1000);
    TTestTrackTags tags = track.Tags;
    if (tags.Language.empty()) tags.Language = spec_.Language;
    SetTags(out.Stream, tags);
    out.Total = std::llround((track.End > 0 ? track.End : spec_.Duration) * 1000);
}

// The bytes travel as extradata and no packets follow, so the stream stays out of streams_ and the
// write loop does not see it.
void TWriter::AddAttachment(const TTestAttachment& attachment) {
    AVStream* stream = FF.avformat_new_stream(output_.get(), nullptr);
    if (!stream) throw TMediaError("Out of memory");
    stream->codecpar->codec_type = AVMEDIA_TYPE_ATTACHMENT;
    stream->codecpar->codec_id = AV_CODEC_ID_TTF;
    SetExtradata(stream->codecpar, attachment.Bytes);
    FF.av_dict_set(&stream->metadata, "filename", attachment.FileName.c_str(), 0);
    FF.av_dict_set(&stream->metadata, "mimetype", attachment.MimeType.c_str(), 0);
}

void TWriter::AddChapters() {
    const int count = spec_.Chapters;
    auto** chapters = static_cast<AVChapter**>(FF.av_mallocz(count * sizeof(AVChapter*)));
    if (!chapters) throw TMediaError("Out of memory");
    output_->chapters = chapters;  // freed with the context from here on
    const int64_t length = std::llround(spec_.Duration * 1000);
    for (int i = 0; i < count; ++i) {
        auto* chapter = static_cast<AVChapter*>(FF.av_mallocz(sizeof(AVChapter)));
        if (!chapter) throw TMediaError("Out of memory");
        chapters[i] = chapter;
        output_->nb_chapters = i + 1;
        chapter->id = i + 1;
        chapter->time_base = {1, 1000};
        chapter->start = length * i / count;
        chapter->end = length * (i + 1) / count;
        const std::string title = spec_.ChapterNames.empty() ? FormatText("Chapter %d", i + 1)
                                                             : ChapterTitleWithRoom(NamesOf(i));
        FF.av_dict_set(&chapter->metadata, "title", title.c_str(), 0);
    }
}

// The index counts from 0 and the names from 1: the pair (eng, Part) gives "Part 1" for chapter 0.
// Both the titles in AddChapters and the names Run adds later come from here.
TChapterNames TWriter::NamesOf(int chapter) const {
    TChapterNames names;
    for (const auto& [language, word] : spec_.ChapterNames)
        names.push_back({language, FormatText("%s %d", word.c_str(), chapter + 1)});
    return names;
}

// The bitmap header names the stand-in codec's tag: the first one in the file is it.
void TWriter::SetVfwFourcc() {
    if (spec_.VfwFourcc.size() != 4)
        throw TMediaError("A VfW tag has four letters: " + spec_.VfwFourcc);
    if (!(output_->oformat->flags & AVFMT_NOFILE)) FF.avio_closep(&output_->pb);
    std::fstream file(path_, std::ios::in | std::ios::out | std::ios::binary);
    std::string head(4096, '\0');
    file.read(head.data(), std::streamsize(head.size()));
    const size_t at = head.find("H263");
    if (at == std::string::npos) throw TMediaError("No bitmap header to tag");
    file.clear();
    file.seekp(std::streamoff(at));
    file.write(spec_.VfwFourcc.data(), 4);
    if (!file) throw TMediaError("Cannot set the VfW tag");
}

// Needs packet_ already rescaled to the stream's time base. It tests dts, which rises from packet
// to packet, so once the jump has begun no later packet falls back. With JumpAt 1, JumpBy 5 and a
// base of 1/1000, dts 960 stays and 1000 becomes 6000.
void TWriter::Jump(const TOutStream& out) {
    if (spec_.JumpBy == 0 || packet_->dts * av_q2d(out.Stream->time_base) < spec_.JumpAt) return;
    // In the stream's own units, which hold far larger jumps than microseconds do.
    const int64_t by = std::llround(spec_.JumpBy / av_q2d(out.Stream->time_base));
    packet_->pts += by;
    packet_->dts += by;
}

void TWriter::StampDecodeTime(TOutStream& out) {
    if (out.DecodeStampShift == AV_NOPTS_VALUE) out.DecodeStampShift = packet_->pts - packet_->dts;
    packet_->pts = packet_->dts += out.DecodeStampShift;
}

// Hands every packet the encoder has ready to the muxer; `frame` null flushes it.
void TWriter::Drain(TOutStream& out, const AVFrame* frame) {
    Check(FF.avcodec_send_frame(out.Encoder.get(), frame), "Encoding");
    for (;;) {
        const int result = FF.avcodec_receive_packet(out.Encoder.get(), packet_.get());
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return;
        Check(result, "Encoding");
        FF.av_packet_rescale_ts(packet_.get(), out.Encoder->time_base, out.Stream->time_base);
        if (spec_.DecodeTimeStamps && out.Timing) StampDecodeTime(out);
        Jump(out);
        packet_->stream_index = out.Stream->index;
        Check(FF.av_interleaved_write_frame(output_.get(), packet_.get()), "Writing a packet");
    }
}

// The next cue: by default one a second, 800 ms long.
void TWriter::WriteCue(TOutStream& out) {
    const TTestSubtitleTrack& track = out.SubtitleTrack;
    const int cue = out.Cue++;
    const int64_t length = std::min<int64_t>(
        track.Cues.empty() ? 800 : std::llround(track.Cues[size_t(cue)].second * 1000),
        out.Total - out.Next);
    const std::string words = track.Text.empty() ? FormatText("Subtitle %d", cue + 1) : track.Text;
    if (out.PictureCues) {
        EncodePictureCue(out, length,
                         std::find(track.ForcedCues.begin(), track.ForcedCues.end(), cue) !=
                             track.ForcedCues.end());
    } else {
        const std::string text =
            track.Codec == "ass"
                ? FormatText("%d,0,Default,,0,0,0,,%s", cue,
                             (track.Text.empty() ? "{\\b1}" + words : words).c_str())
                : words;
        Check(FF.av_new_packet(packet_.get(), int(text.size())), "Allocating a packet");
        std::memcpy(packet_->data, text.data(), text.size());
    }
    packet_->pts = packet_->dts = out.Next;
    packet_->duration = length;
    packet_->flags |= AV_PKT_FLAG_KEY;
    packet_->stream_index = out.Stream->index;
    FF.av_packet_rescale_ts(packet_.get(), {1, 1000}, out.Stream->time_base);
    Jump(out);
    Check(FF.av_interleaved_write_frame(output_.get(), packet_.get()), "Writing a cue");
    if (track.Cues.empty())
        out.Next += 1000;
    else
        out.Next = size_t(out.Cue) < track.Cues.size()
                       ? std::llround(track.Cues[size_t(out.Cue)].first * 1000)
                       : out.Total;
}

// A yellow bar with a dark edge, a quarter of the frame wide, low in the middle (below the
// pattern's time marker, which the pictures are told apart by).
void TWriter::EncodePictureCue(TOutStream& out, int64_t length, bool forced) {
    const int width = (spec_.Width / 4) & ~1, height = (spec_.Height / 10) & ~1;
    std::vector<uint8_t> indices(size_t(width) * height, 1);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (x < 2 || y < 2 || x >= width - 2 || y >= height - 2)
                indices[size_t(y) * width + x] = 2;
    uint32_t palette[4] = {0x00000000, 0xFFFFFF00, 0xFF000000, 0x00000000};
    AVSubtitleRect rect{};
    rect.x = (spec_.Width - width) / 2;
    rect.y = spec_.Height * 17 / 20;
    rect.w = width;
    rect.h = height;
    rect.nb_colors = 4;
    rect.type = SUBTITLE_BITMAP;
    rect.data[0] = indices.data();
    rect.linesize[0] = width;
    rect.data[1] = reinterpret_cast<uint8_t*>(palette);
    rect.flags = forced ? AV_SUBTITLE_FLAG_FORCED : 0;
    AVSubtitleRect* rects[] = {&rect};
    AVSubtitle subtitle{};
    subtitle.num_rects = 1;
    subtitle.rects = rects;
    subtitle.end_display_time = uint32_t(length);
    subtitle.pts = FF.av_rescale_q(out.Next, {1, 1000}, {1, 1000000});
    std::vector<uint8_t> buffer(1 << 16);
    const int size = FF.avcodec_encode_subtitle(out.PictureCues.get(), buffer.data(),
                                                int(buffer.size()), &subtitle);
    Check(size, "Encoding a picture cue");
    Check(FF.av_new_packet(packet_.get(), size), "Allocating a packet");
    std::memcpy(packet_->data, buffer.data(), size_t(size));
}

void TWriter::WriteNext(TOutStream& out) {
    if (out.Next >= out.Total) {
        if (out.Encoder) Drain(out, nullptr);
        out.Done = true;
        return;
    }
    AVFrame* frame = out.Frame.get();
    if (!out.Encoder) {
        WriteCue(out);
        return;
    }
    Check(FF.av_frame_make_writable(frame), "Preparing a frame");
    frame->pts = out.NextPts();
    if (out.Encoder->codec_type == AVMEDIA_TYPE_VIDEO) {
        const auto draw = spec_.Calm       ? DrawCalmFrame
                          : spec_.Detailed ? DrawDetailedFrame
                                           : DrawPatternFrame;
        if (spec_.Hdr != TTestHdr::None)
            DrawHdrGreySteps(frame, spec_.Hdr);
        else if (!out.Pictures && spec_.PictureWidth > 0)
            DrawBoxedFrame(frame, int(out.Next), spec_.PictureWidth, spec_.PictureHeight, draw);
        else if (!out.Pictures)
            draw(frame, int(out.Next));
        else if (!out.Pictures->Draw(frame, int(out.Next)))
            throw TMediaError("Cannot draw pictures in " + spec_.PixelFormat);
        out.Next += 1;
    } else {
        frame->nb_samples =
            int(std::min<int64_t>(out.Encoder->frame_size > 0 ? out.Encoder->frame_size : 1024,
                                  NextAudioHole(spec_, out.Next, out.Total) - out.Next));
        if (!DrawToneFrame(frame, out.Next, out.Frequency, spec_.ToneLevel))
            throw TMediaError("Unsupported sample format of the audio encoder");
        MuteAudio(spec_, frame, out.Next);
        out.Next = SkipAudioHole(spec_, out.Next + frame->nb_samples);
    }
    Drain(out, frame);
}

void TWriter::Run() {
    if (!packet_) throw TMediaError("Out of memory");
    OpenOutput();
    if (!spec_.VideoCodec.empty())
        for (int i = 0; i < spec_.VideoStreams; ++i) AddVideo();
    if (!spec_.AudioCodec.empty())
        for (int i = 0; i < spec_.AudioStreams; ++i) AddAudio(i);
    if (spec_.Subtitles) AddSubtitles({});
    for (const TTestSubtitleTrack& track : spec_.SubtitleTracks) AddSubtitles(track);
    if (streams_.empty()) throw TMediaError("No stream to write");
    for (const TTestAttachment& attachment : spec_.Attachments) AddAttachment(attachment);
    for (TOutStream& out : streams_)
        for (const auto& [key, value] : spec_.StreamMetadata)
            FF.av_dict_set(&out.Stream->metadata, key.c_str(), value.c_str(), 0);
    if (spec_.Chapters > 0) AddChapters();
    if (!(output_->oformat->flags & AVFMT_NOFILE))
        Check(FF.avio_open2(&output_->pb, path_.c_str(), AVIO_FLAG_WRITE, nullptr, nullptr),
              "Creating the file");
    TDictionary muxerOptions;
    for (const auto& [key, value] : spec_.MuxerOptions)
        FF.av_dict_set(&muxerOptions.Items, key.c_str(), value.c_str(), 0);
    Check(FF.avformat_write_header(output_.get(), &muxerOptions.Items), "Writing the header");
    // Always feed the stream that is furthest behind, so the muxer buffers little.
    for (;;) {
        TOutStream* behind = nullptr;
        for (TOutStream& out : streams_)
            if (!out.Done && (!behind || out.NextSeconds() < behind->NextSeconds())) behind = &out;
        if (!behind) break;
        WriteNext(*behind);
    }
    Check(FF.av_write_trailer(output_.get()), "Writing the trailer");
    if (!spec_.VfwFourcc.empty()) SetVfwFourcc();
    if (spec_.ChapterNames.empty() || spec_.Chapters <= 0) return;
    // The library writes one name per chapter: the others go in after it.
    if (!(output_->oformat->flags & AVFMT_NOFILE)) FF.avio_closep(&output_->pb);
    std::vector<TChapterNames> names;
    for (int i = 0; i < spec_.Chapters; ++i) names.push_back(NamesOf(i));
    if (!WriteMatroskaChapterNames(path_, names))
        throw TMediaError("Chapter names in several languages need a Matroska file");
}

}  // namespace

std::string GenerateTestMedia(const TTestMediaSpec& spec, const std::string& path) {
    TFFLoader& loader = FFLoader();
    if (!loader.AreLibrariesLoaded(EncoderLibraries) && !loader.LoadLibraries(EncoderLibraries))
        return loader.LastError();
    try {
        // The writer lives for this one statement, so its destructor has run before the function
        // returns. A partly written file is not removed on failure.
        TWriter(spec, path).Run();
    } catch (const TMediaError& error) {
        return path + ": " + error.what();
    }
    return {};
}
