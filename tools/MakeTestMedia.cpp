// make-test-media: writes one synthetic media file (see TestMedia.h).

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "FFApi.h"
#include "FFLoad.h"
#include "TestMedia.h"

namespace {

const char kUsage[] =
    "usage: make-test-media [options] OUTPUT\n"
    "  --video CODEC|none   video encoder (libx264)\n"
    "  --video-option K=V   an option of the video encoder, repeatable (bf=2 ...)\n"
    "  --size WxH           frame size (640x360)\n"
    "  --fps N[/D]          frame rate (25)\n"
    "  --sar N:D            container sample aspect (unset)\n"
    "  --video-streams N    (1)\n"
    "  --audio CODEC|none   audio encoder (aac)\n"
    "  --rate HZ            sample rate (44100)\n"
    "  --channels N         (2)\n"
    "  --audio-streams N    (1)\n"

    "  --subtitles          add an SRT track\n"
    "  --subtitle-track C[:LANG[:TITLE[:FLAGS]]]  a further subtitle track, repeatable: C is\n"
    "                       subrip, ass or dvd_subtitle; FLAGS default, forced or both (d,f)\n"
    "  --audio-tag LANG[:TITLE[:FLAGS]]  tags of the next audio stream, repeatable\n"
    "  --duration SECONDS   (2)\n"
    "  --jump AT,BY         packets from AT seconds on are stamped BY seconds later\n"
    "  --chapters N         (0)\n"
    "  --language CODE      language of every stream\n"
    "  --meta KEY=VALUE     container tag, repeatable\n"
    "  --format NAME        muxer (guessed from OUTPUT)\n"
    "  --muxer-option K=V   an option of the muxer, repeatable (live=1: no duration, no cues)\n"
    "  --pix-fmt NAME       encoder pixel format, any frame size (8-bit 4:2:0, even sizes)\n"
    "  --interlaced         top field first\n"
    "  --vfw FOURCC         video in compatibility mode (V_MS/VFW/FOURCC), e.g. XVID\n"
    "  --decode-stamps      video packets stamped with their decode times\n"
    "  --detailed           a panned textured scene with grain instead of the pattern\n"
    "  --calm               that scene without grain, panning slowly\n"
    "  --picture WxH        the picture at this size, centred on black (letterbox, pillarbox)\n"
    "  --rates R:S,...      variable frame rate: R frames a second for S seconds, in turn\n"
    "  --audio-start S      seconds before the first sample (0)\n"
    "  --audio-hole AT:LEN  seconds without audio, repeatable (PCM audio)\n"
    "  --hdr pq|hlg         10-bit BT.2020 grey steps at known nits (use --video libx265)\n"
    "  --tone-level L       peak of the tone, a fraction of full scale (0.5)\n";

// "LANG[:TITLE[:FLAGS]]" (FLAGS: "default", "forced" or both, comma-separated) into tags.
TTestTrackTags ParseTags(const std::string& text) {
    TTestTrackTags tags;
    const size_t first = text.find(':');
    tags.Language = text.substr(0, first);
    if (first == std::string::npos) return tags;
    const size_t second = text.find(':', first + 1);
    tags.Title = text.substr(first + 1, second == std::string::npos ? second : second - first - 1);
    const std::string flags = second == std::string::npos ? "" : text.substr(second + 1);
    tags.Default = flags.find("default") != std::string::npos;
    tags.Forced = flags.find("forced") != std::string::npos;
    return tags;
}

// The options of the less tidy sources; false when `option` is none of them or its value
// is wrong.
bool ParseVariant(const std::string& option, const char* value, TTestMediaSpec& spec) {
    if (option == "--pix-fmt") {
        spec.PixelFormat = value;
    } else if (option == "--rates") {
        for (const char* item = value; item && *item;) {
            int rate = 0;
            double seconds = 0;
            if (std::sscanf(item, "%d:%lf", &rate, &seconds) != 2 || rate <= 0) return false;
            spec.RateSections.push_back({AVRational{rate, 1}, seconds});
            item = std::strchr(item, ',');
            if (item) ++item;
        }
    } else if (option == "--hdr") {
        const std::string hdr = value;
        if (hdr != "pq" && hdr != "hlg") return false;
        spec.Hdr = hdr == "pq" ? TTestHdr::Pq : TTestHdr::Hlg;
    } else if (option == "--tone-level") {
        spec.ToneLevel = std::atof(value);
        if (spec.ToneLevel <= 0 || spec.ToneLevel > 1) return false;
    } else if (option == "--subtitle-track") {
        const std::string text = value;
        const size_t colon = text.find(':');
        TTestSubtitleTrack track;
        track.Codec = text.substr(0, colon);
        if (colon != std::string::npos) track.Tags = ParseTags(text.substr(colon + 1));
        spec.SubtitleTracks.push_back(track);
    } else if (option == "--audio-tag") {
        spec.AudioTags.push_back(ParseTags(value));
    } else if (option == "--audio-start") {
        spec.AudioStart = std::atof(value);
    } else if (option == "--audio-hole") {
        double at = 0, length = 0;
        if (std::sscanf(value, "%lf:%lf", &at, &length) != 2) return false;
        spec.AudioHoles.push_back({at, length});
    } else {
        return false;
    }
    return true;
}

bool ParseArguments(int argc, char** argv, TTestMediaSpec& spec, std::string& output) {
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--subtitles" || option == "--interlaced" || option == "--detailed" ||
            option == "--calm" || option == "--decode-stamps") {
            (option == "--subtitles"    ? spec.Subtitles
             : option == "--interlaced" ? spec.Interlaced
             : option == "--detailed"   ? spec.Detailed
             : option == "--calm"       ? spec.Calm
                                        : spec.DecodeTimeStamps) = true;
            continue;
        }
        if (option.rfind("--", 0) != 0) {
            if (!output.empty()) return false;
            output = option;
            continue;
        }
        if (i + 1 >= argc) return false;
        const char* value = argv[++i];
        if (option == "--video") {
            spec.VideoCodec = std::strcmp(value, "none") == 0 ? "" : value;
            if (spec.VideoCodec != "libx264") spec.VideoOptions.clear();
        } else if (option == "--video-option" || option == "--muxer-option") {
            const char* equals = std::strchr(value, '=');
            if (!equals) return false;
            (option == "--video-option" ? spec.VideoOptions : spec.MuxerOptions)
                .emplace_back(std::string(value, equals), equals + 1);
        } else if (option == "--size") {
            if (std::sscanf(value, "%dx%d", &spec.Width, &spec.Height) != 2) return false;
        } else if (option == "--picture") {
            if (std::sscanf(value, "%dx%d", &spec.PictureWidth, &spec.PictureHeight) != 2)
                return false;
        } else if (option == "--fps") {
            spec.FrameRate = {std::atoi(value), 1};
            if (const char* slash = std::strchr(value, '/'))
                spec.FrameRate.den = std::atoi(slash + 1);
            if (spec.FrameRate.num <= 0 || spec.FrameRate.den <= 0) return false;
        } else if (option == "--sar") {
            if (std::sscanf(value, "%d:%d", &spec.SampleAspect.num, &spec.SampleAspect.den) != 2)
                return false;
        } else if (option == "--video-streams") {
            spec.VideoStreams = std::atoi(value);
        } else if (option == "--audio") {
            spec.AudioCodec = std::strcmp(value, "none") == 0 ? "" : value;
        } else if (option == "--rate") {
            spec.SampleRate = std::atoi(value);
        } else if (option == "--channels") {
            spec.Channels = std::atoi(value);
        } else if (option == "--audio-streams") {
            spec.AudioStreams = std::atoi(value);
        } else if (option == "--jump") {
            if (std::sscanf(value, "%lf,%lf", &spec.JumpAt, &spec.JumpBy) != 2) return false;
        } else if (option == "--duration") {
            spec.Duration = std::atof(value);
        } else if (option == "--chapters") {
            spec.Chapters = std::atoi(value);
        } else if (option == "--language") {
            spec.Language = value;
        } else if (option == "--meta") {
            const char* equals = std::strchr(value, '=');
            if (!equals) return false;
            spec.Metadata.emplace_back(std::string(value, equals), equals + 1);
        } else if (option == "--format") {
            spec.Format = value;
        } else if (option == "--vfw") {
            spec.VfwFourcc = value;
        } else if (!ParseVariant(option, value, spec)) {
            return false;
        }
    }
    return !output.empty();
}

}  // namespace

// Exit status 2 means a bad command line, 1 a failure to load the libraries or to write the file,
// and 0 success.
int main(int argc, char** argv) {
    TTestMediaSpec spec;
    std::string output;
    if (!ParseArguments(argc, argv, spec, output)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (!FFLoader().LoadLibraries(EncoderLibraries)) {
        std::fprintf(stderr, "%s\n", FFLoader().LastError().c_str());
        return 1;
    }
    FF.av_log_set_level(AV_LOG_ERROR);  // the encoders' statistics are of no interest here
    const std::string error = GenerateTestMedia(spec, output);
    if (!error.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    return 0;
}
