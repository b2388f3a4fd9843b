// What a Matroska file carries survives a conversion as far as the output container can hold
// it: every audio track with its language, subtitles, chapters, the title and attachments.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "CliRun.h"
#include "FFApi.h"
#include "FFDecode.h"
#include "MatroskaChapters.h"
#include "TestMediaFiles.h"
#include "TextFormat.h"

namespace fs = std::filesystem;

namespace {

// Two languages of sound, an SRT and a styled ASS track with its font, three chapters of a
// second each named in two languages, and a title.
TTestMediaSpec TracksSpec() {
    TTestMediaSpec spec = ClipSpec(320, 180, 3);
    spec.AudioStreams = 2;
    spec.AudioTags = {{"eng", "English", true, false}, {"ger", "Deutsch", false, false}};
    spec.SubtitleTracks = {{"subrip", {"eng", "English", true, false}},
                           {"ass", {"ger", "Deutsch", false, true}}};
    spec.Attachments = {{"TestSans.ttf", "application/x-truetype-font", std::string(2048, 'F')}};
    spec.Chapters = 3;
    spec.ChapterNames = {{"eng", "Chapter"}, {"ger", "Kapitel"}};
    spec.Metadata = {{"title", "Tracks fixture"}};
    return spec;
}

// The facts of one output that the tests compare.
struct TFacts {
    std::vector<std::string> Audio;      // "codec:language" in stream order
    std::vector<std::string> Subtitles;  // "codec:language"
    int Attachments = 0;
    std::vector<int64_t> ChapterStarts;          // milliseconds
    std::vector<std::string> FirstChapterNames;  // "language:name" of a Matroska output
    std::string Title;
    int64_t Duration = -1;  // microseconds
};

std::string Tag(const AVDictionary* metadata, const char* key) {
    const AVDictionaryEntry* entry = FF.av_dict_get(metadata, key, nullptr, 0);
    return entry ? entry->value : "";
}

TFacts FactsOf(const std::string& path) {
    TFacts facts;
    TFFDecoder probe;
    if (!probe.LoadFile(path)) return facts;
    const AVFormatContext* context = probe.FormatContext();
    for (unsigned s = 0; s < context->nb_streams; ++s) {
        const AVStream* stream = context->streams[s];
        const std::string entry = std::string(FF.avcodec_get_name(stream->codecpar->codec_id)) +
                                  ":" + Tag(stream->metadata, "language");
        switch (stream->codecpar->codec_type) {
            case AVMEDIA_TYPE_AUDIO:
                facts.Audio.push_back(entry);
                break;
            case AVMEDIA_TYPE_SUBTITLE:
                facts.Subtitles.push_back(entry);
                break;
            case AVMEDIA_TYPE_ATTACHMENT:
                ++facts.Attachments;
                break;
            default:
                break;
        }
    }
    for (unsigned c = 0; c < context->nb_chapters; ++c) {
        const AVChapter* chapter = context->chapters[c];
        facts.ChapterStarts.push_back(
            FF.av_rescale_q(chapter->start, chapter->time_base, {1, 1000}));
    }
    facts.Title = Tag(context->metadata, "title");
    const auto names = ReadMatroskaChapterNames(path);
    if (!names.empty())
        for (const TChapterName& name : names.begin()->second)
            facts.FirstChapterNames.push_back(name.Language + ":" + name.Text);
    facts.Duration = probe.FileStreamInfo().Duration;
    return facts;
}

// The cues of each subtitle track as "start-end text" in milliseconds from the first picture,
// the text without its style overrides ({\b1} and the like), as a player's decoder gives them.
std::vector<std::vector<std::string>> CuesOf(const std::string& path) {
    std::vector<std::vector<std::string>> tracks;
    TFFDecoder probe;
    if (!probe.LoadFile(path)) return tracks;
    AVFormatContext* context = probe.FormatContext();
    std::map<int, std::pair<TCodecContextPtr, size_t>> decoders;  // stream: decoder, track
    for (unsigned s = 0; s < context->nb_streams; ++s) {
        const AVCodecParameters* parameters = context->streams[s]->codecpar;
        if (parameters->codec_type != AVMEDIA_TYPE_SUBTITLE) continue;
        TCodecContextPtr decoder(
            FF.avcodec_alloc_context3(FF.avcodec_find_decoder(parameters->codec_id)));
        if (!decoder || FF.avcodec_parameters_to_context(decoder.get(), parameters) < 0 ||
            FF.avcodec_open2(decoder.get(), decoder->codec, nullptr) < 0)
            return {};
        decoders[int(s)] = {std::move(decoder), tracks.size()};
        tracks.emplace_back();
    }
    const AVStream* video = context->streams[0];
    const int64_t pictures = FF.av_rescale_q(video->start_time, video->time_base, {1, 1000});
    TPacketPtr packet(FF.av_packet_alloc());
    while (FF.av_read_frame(context, packet.get()) >= 0) {
        const auto found = decoders.find(packet->stream_index);
        AVSubtitle cue{};
        int got = 0;
        if (found != decoders.end() &&
            FF.avcodec_decode_subtitle2(found->second.first.get(), &cue, &got, packet.get()) >= 0 &&
            got) {
            std::string text;
            for (unsigned r = 0; r < cue.num_rects; ++r) {
                // "ReadOrder,Layer,Style,Name,MarginL,MarginR,MarginV,Effect,Text"
                std::string line = cue.rects[r]->ass ? cue.rects[r]->ass : "";
                for (int field = 0; field < 8 && line.find(',') != std::string::npos; ++field)
                    line.erase(0, line.find(',') + 1);
                for (size_t open; (open = line.find('{')) != std::string::npos;)
                    line.erase(open, line.find('}', open) - open + 1);
                text += line;
            }
            const AVRational base = context->streams[packet->stream_index]->time_base;
            const int64_t start = FF.av_rescale_q(packet->pts, base, {1, 1000}) - pictures;
            const int64_t end = start + FF.av_rescale_q(packet->duration, base, {1, 1000});
            tracks[found->second.second].push_back(
                FormatText("%lld-%lld %s", (long long)start, (long long)end, text.c_str()));
            FF.avsubtitle_free(&cue);
        }
        FF.av_packet_unref(packet.get());
    }
    return tracks;
}

// Where the pictures end, in milliseconds; a subtitle cue may run on past them.
int64_t PicturesEnd(const std::string& path) {
    TFFDecoder probe;
    if (!probe.LoadFile(path)) return -1;
    AVFormatContext* context = probe.FormatContext();
    TPacketPtr packet(FF.av_packet_alloc());
    int64_t end = -1;
    while (FF.av_read_frame(context, packet.get()) >= 0) {
        const AVStream* stream = context->streams[packet->stream_index];
        if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && packet->pts != AV_NOPTS_VALUE)
            end = std::max(
                end, FF.av_rescale_q(packet->pts + packet->duration, stream->time_base, {1, 1000}));
        FF.av_packet_unref(packet.get());
    }
    return end;
}

class Tracks : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(LoadEncoderLibraries(error)) << error;
        source_ = GeneratedFile("tracks.mkv", TracksSpec(), error);
        ASSERT_EQ(error, "");
    }
    // Converts the fixture; the output's path, or empty after a failed test assertion.
    std::string Convert(const std::string& options, TCliRun& run) {
        const fs::path folder = TestFolder() + "tracks-out";
        run = RunCli("convert " + options + " -o '" + folder.string() + "' '" + source_ + "'");
        if (run.Status != 0) return {};
        return run.Output.substr(0, run.Output.find('\n'));
    }
    std::string source_;
};

const std::vector<std::string> kBothAudio = {"aac:eng", "aac:ger"};
const std::vector<int64_t> kThreeChapters = {0, 1000, 2000};

TEST_F(Tracks, EachContainerKeepsWhatItCanHold) {
    const struct {
        const char* Profile;
        std::vector<std::string> Audio, Subtitles;
        int Attachments;
        std::vector<int64_t> Chapters;
        const char* Title = "Tracks fixture";
    } cases[] = {
        {"mkv-h264", kBothAudio, {"subrip:eng", "ass:ger"}, 1, kThreeChapters},
        {"mp4-h264", kBothAudio, {"mov_text:eng", "mov_text:ger"}, 0, kThreeChapters},
        {"webm-vp9", {"opus:eng", "opus:ger"}, {"webvtt:eng", "webvtt:ger"}, 0, kThreeChapters},
        {"avi-xvid", {"mp3:", "mp3:"}, {}, 0, {}},  // AVI keeps no languages
        {"audio-mp3", {"mp3:"}, {}, 0, kThreeChapters},
        {"remux-mp4", kBothAudio, {"mov_text:eng", "mov_text:ger"}, 0, kThreeChapters},
        {"remux-mkv", kBothAudio, {"subrip:eng", "ass:ger"}, 1, kThreeChapters},
        {"remux-mov", kBothAudio, {"mov_text:eng", "mov_text:ger"}, 0, kThreeChapters},
        {"remux-ts", kBothAudio, {}, 0, {}, ""},  // MPEG-TS names services, not files
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Profile);
        TCliRun run;
        const std::string path = Convert(std::string("-p ") + c.Profile, run);
        ASSERT_FALSE(path.empty()) << run.Output << run.Errors;
        const TFacts facts = FactsOf(path);
        EXPECT_EQ(facts.Audio, c.Audio);
        EXPECT_EQ(facts.Subtitles, c.Subtitles);
        EXPECT_EQ(facts.Attachments, c.Attachments);
        EXPECT_EQ(facts.ChapterStarts, c.Chapters);
        if (std::string(c.Profile).find("mkv") != std::string::npos) {
            EXPECT_EQ(facts.FirstChapterNames,
                      (std::vector<std::string>{"eng:Chapter 1", "ger:Kapitel 1"}));
        }
        EXPECT_EQ(facts.Title, c.Title);
        EXPECT_NEAR(double(facts.Duration), 3e6, 0.2e6);
        // Left-out subtitles are told once.
        const bool leftOut = c.Subtitles.empty();
        EXPECT_EQ(run.Errors.find("subtitle track(s) left out") != std::string::npos, leftOut)
            << run.Errors;
    }
}

// "title[ default][ forced]" of each audio, or else each subtitle, track.
std::vector<std::string> TrackFlags(const std::string& path, AVMediaType type) {
    std::vector<std::string> found;
    TFFDecoder probe;
    if (!probe.LoadFile(path)) return found;
    const AVFormatContext* context = probe.FormatContext();
    for (unsigned s = 0; s < context->nb_streams; ++s) {
        const AVStream* stream = context->streams[s];
        if (stream->codecpar->codec_type != type) continue;
        found.push_back(Tag(stream->metadata, "title") +
                        (stream->disposition & AV_DISPOSITION_DEFAULT ? " default" : "") +
                        (stream->disposition & AV_DISPOSITION_FORCED ? " forced" : ""));
    }
    return found;
}

// Titles and the default and forced flags go along with every track.
// Every cue reaches each container that holds text, with its text and times; what timed text
// and WebVTT lose of the styled track is told once.
TEST_F(Tracks, TextCuesKeepTheirTextAndTimes) {
    const auto cues = CuesOf(source_);
    ASSERT_EQ(cues.size(), 2u);
    ASSERT_EQ(cues[1], (std::vector<std::string>{"0-800 Subtitle 1", "1000-1800 Subtitle 2",
                                                 "2000-2800 Subtitle 3"}));
    for (const char* profile :
         {"mkv-h264", "mp4-h264", "webm-vp9", "remux-mkv", "remux-mp4", "remux-mov"}) {
        SCOPED_TRACE(profile);
        TCliRun run;
        const std::string path = Convert(std::string("-p ") + profile, run);
        ASSERT_FALSE(path.empty()) << run.Output << run.Errors;
        EXPECT_EQ(CuesOf(path), cues);
        const std::string ext = fs::path(path).extension().string();
        const std::string lost = "subtitle stream #4 (ass) becomes " +
                                 std::string(ext == ".webm" ? "webvtt" : "mov_text") + " in " +
                                 ext + ": its text is kept, its styles, positions and effects " +
                                 "are lost\n";
        const size_t told = run.Errors.find(lost);
        EXPECT_EQ(told != std::string::npos, ext != ".mkv") << run.Errors;
        if (told != std::string::npos) {
            EXPECT_EQ(run.Errors.find(lost, told + 1), std::string::npos) << run.Errors;
        }
    }
}

TEST_F(Tracks, TrackTagsAndFlagsAreKept) {
    const auto tags = [](const std::string& path) {
        std::vector<std::string> found = TrackFlags(path, AVMEDIA_TYPE_AUDIO);
        for (const std::string& subtitle : TrackFlags(path, AVMEDIA_TYPE_SUBTITLE))
            found.push_back(subtitle);
        return found;
    };
    const std::vector<std::string> expected = {"English default", "Deutsch", "English default",
                                               "Deutsch forced"};
    ASSERT_EQ(tags(source_), expected);
    TCliRun run;
    const std::string path = Convert("-p mkv-h264", run);
    ASSERT_FALSE(path.empty()) << run.Output << run.Errors;
    EXPECT_EQ(tags(path), expected);
}

// Leaving out the source's default sound makes the first kept one the default, in every
// container that tells; a kept default stays the only one.
TEST_F(Tracks, TheFirstKeptSoundIsTheDefaultWhenTheDefaultIsLeftOut) {
    const struct {
        const char* Profile;
        const char* Audio;
        std::vector<std::string> Flags;  // MP4 and MOV keep no track titles
    } cases[] = {
        {"mkv-h264", "2", {"Deutsch default"}}, {"remux-mkv", "2", {"Deutsch default"}},
        {"webm-vp9", "2", {"Deutsch default"}}, {"mp4-h264", "2", {" default"}},
        {"remux-mov", "2", {" default"}},       {"mkv-h264", "2,1", {"Deutsch", "English default"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Profile) + " --audio " + c.Audio);
        TCliRun run;
        const std::string path =
            Convert(std::string("-p ") + c.Profile + " --audio " + c.Audio, run);
        ASSERT_FALSE(path.empty()) << run.Output << run.Errors;
        EXPECT_EQ(TrackFlags(path, AVMEDIA_TYPE_AUDIO), c.Flags);
    }
}

// The fixture has a key frame every second of its pictures, which begin where the sound's
// encoder delay puts them: a cut from 1.5 s starts at the key frame before, and the end and
// the chapters stay where the source has them.
TEST_F(Tracks, ATrimmedRemuxStartsAtTheKeyFrameBefore) {
    TFFDecoder probe;
    ASSERT_TRUE(probe.LoadFile(source_));
    const AVStream* video = probe.FormatContext()->streams[0];
    const int64_t key = 1000 + FF.av_rescale_q(video->start_time, video->time_base, {1, 1000});
    TCliRun run;
    const std::string path = Convert("-p remux-mkv --start 00:00:01.500 --end 00:00:02.500", run);
    ASSERT_FALSE(path.empty()) << run.Output << run.Errors;
    const std::string said = FormatText(
        "copied from the key frame at %.3f s, %.3f s before the "
        "start time",
        key / 1e3, (1500 - key) / 1e3);
    EXPECT_NE(run.Errors.find(said), std::string::npos) << said << "\n" << run.Errors;
    const TFacts facts = FactsOf(path);
    EXPECT_NEAR(double(PicturesEnd(path)), 2500 - key, 40);
    EXPECT_EQ(facts.ChapterStarts, (std::vector<int64_t>{0, 2000 - key}));  // chapters 2 and 3
    EXPECT_EQ(facts.FirstChapterNames,
              (std::vector<std::string>{"eng:Chapter 2", "ger:Kapitel 2"}));
    EXPECT_EQ(facts.Audio, kBothAudio);
    EXPECT_EQ(facts.Subtitles, (std::vector<std::string>{"subrip:eng", "ass:ger"}));
}

TEST_F(Tracks, TheChosenTracksAreTheOnesWritten) {
    TCliRun run;
    const std::string path = Convert("-p mkv-h264 --audio 2 --subtitles none", run);
    ASSERT_FALSE(path.empty()) << run.Output << run.Errors;
    const TFacts facts = FactsOf(path);
    EXPECT_EQ(facts.Audio, (std::vector<std::string>{"aac:ger"}));
    EXPECT_TRUE(facts.Subtitles.empty());
    const std::string silent = Convert("-p mkv-h264 --audio none", run);
    ASSERT_FALSE(silent.empty()) << run.Output << run.Errors;
    EXPECT_TRUE(FactsOf(silent).Audio.empty());
    EXPECT_EQ(FactsOf(silent).Subtitles.size(), 2u);

    const TCliRun wrong = RunCli("convert -p mkv-h264 --audio 3 '" + source_ + "'");
    EXPECT_EQ(wrong.Status, 1);
    EXPECT_NE(wrong.Errors.find("stream #3 is not an audio track of the source"), std::string::npos)
        << wrong.Errors;
    EXPECT_EQ(RunCli("convert -p mkv-h264 --subtitles first '" + source_ + "'").Status, 2);
}

// MP4 takes no Vorbis: a remux copies the pictures and turns only the sound into AAC.
TEST_F(Tracks, ARemuxConvertsWhatTheContainerRefuses) {
    TTestMediaSpec spec = TracksSpec();
    spec.AudioCodec = "libvorbis";
    std::string error;
    const std::string vorbis = GeneratedFile("vorbis.mkv", spec, error);
    ASSERT_EQ(error, "");
    const TCliRun run =
        RunCli("convert -p remux-mp4 -o '" + TestFolder() + "vorbis-out' '" + vorbis + "'");
    ASSERT_EQ(run.Status, 0) << run.Output << run.Errors;
    const std::string path = run.Output.substr(0, run.Output.find('\n'));
    EXPECT_EQ(FactsOf(path).Audio, kBothAudio);
    // The source's own pictures: a re-encoding would not keep the fast preset's profile.
    TFFDecoder source, output;
    ASSERT_TRUE(source.LoadFile(vorbis) && output.LoadFile(path));
    const AVCodecParameters* before = source.FormatContext()->streams[0]->codecpar;
    const AVCodecParameters* after = output.FormatContext()->streams[0]->codecpar;
    EXPECT_EQ(after->codec_id, AV_CODEC_ID_H264);
    EXPECT_EQ(after->profile, before->profile);
    EXPECT_EQ(after->profile, FF_PROFILE_H264_CONSTRAINED_BASELINE);
}

// Cropping needs decoded pictures: the copy is refused with the engine's text and the advice.
TEST_F(Tracks, ACopyProfileRefusesACrop) {
    TCliRun run;
    EXPECT_EQ(Convert("-p remux-mp4 --crop 10,0,10,0", run), "");
    EXPECT_EQ(run.Status, 1);
    EXPECT_NE(run.Errors.find("failed: -vcodec copy and -crop are incompatible"), std::string::npos)
        << run.Errors;
    EXPECT_NE(run.Errors.find("choose a profile that re-encodes"), std::string::npos) << run.Errors;
}

}  // namespace
