#pragma once
// Deterministic synthetic media for fixtures: a moving test pattern, tones, subtitle cues,
// metadata and chapters, written through the media libraries' function table.
//
// The picture of video frame n (4:2:0, limited range): four vertical bars of equal width,
// red, green, blue and white from left to right, over the top three quarters; below them
// black with a white square marker of one eighth of the height whose left edge stands at
// MarkerLeft(n, width).

#include <string>
#include <utility>
#include <vector>

extern "C" {
#include <libavutil/mastering_display_metadata.h>
#include <libavutil/pixfmt.h>
#include <libavutil/rational.h>
}

inline bool operator==(AVRational a, AVRational b) {
    return a.num == b.num && a.den == b.den;
}

// Tags of one stream: language and title, and the default and forced flags.
struct TTestTrackTags {
    std::string Language, Title;
    bool Default = false, Forced = false;
    bool operator==(const TTestTrackTags&) const = default;
};

// A subtitle track with a cue every second: "subrip", "ass" (styled, with its header),
// "dvd_subtitle" or "dvb_subtitle" (pictures: a yellow bar low in the middle of the frame).
struct TTestSubtitleTrack {
    std::string Codec = "subrip";
    TTestTrackTags Tags;
    double End = 0;  // seconds: no cue lasts past it, the last one is cut short; 0: the end
    // Of every cue; empty: "Subtitle N".
    std::string Text = {};
    std::string Font = "Test Sans";  // of the ASS style
    // (start, length) seconds; empty: a cue every second.
    std::vector<std::pair<double, double>> Cues = {};
    std::vector<int> ForcedCues = {};  // picture cues flagged forced, by number
    bool operator==(const TTestSubtitleTrack&) const = default;
};

// A file carried along with the streams, such as the font of styled subtitles.
struct TTestAttachment {
    std::string FileName, MimeType, Bytes;
    bool operator==(const TTestAttachment&) const = default;
};

// A 10-bit HDR picture of grey steps (HdrPattern.h) with the PQ or the HLG transfer.
enum class TTestHdr { None, Pq, Hlg };
// The light of each step, left to right, in nits.
constexpr double kHdrGreyNits[] = {0, 5, 20, 50, 100, 203, 500, 1000};
// What the PQ source states of its mastering display (BT.2020, D65, 0.0001 to 1000 nits) and
// of its light level.
constexpr AVMasteringDisplayMetadata kHdrMastering = {{{{35400, 50000}, {14600, 50000}},
                                                       {{8500, 50000}, {39850, 50000}},
                                                       {{6550, 50000}, {2300, 50000}}},
                                                      {{15635, 50000}, {16450, 50000}},
                                                      {1, 10000},
                                                      {1000, 1},
                                                      1,
                                                      1};
constexpr AVContentLightMetadata kHdrLightLevel = {1000, 400};

struct TTestMediaSpec {
    std::string VideoCodec = "libx264";  // empty: no video
    std::vector<std::pair<std::string, std::string>> VideoOptions = {{"preset", "ultrafast"}};
    int Width = 640;
    int Height = 360;
    AVRational FrameRate{25, 1};
    AVRational SampleAspect{0, 1};  // container-level sample aspect; 0 leaves it unset
    int VideoStreams = 1;

    std::string AudioCodec = "aac";  // empty: no audio
    int SampleRate = 44100;
    int Channels = 2;
    int AudioStreams = 1;
    double ToneLevel = 0.5;  // peak of the tone, as a fraction of full scale

    std::vector<TTestTrackTags> AudioTags;  // per audio stream, in order; may be shorter

    bool Subtitles = false;                          // one SRT track with a cue every second
    std::vector<TTestSubtitleTrack> SubtitleTracks;  // further tracks, after that one
    std::vector<TTestAttachment> Attachments;
    double Duration = 2.0;  // seconds
    // A damaged timeline: every packet from JumpAt seconds on is stamped JumpBy seconds later.
    double JumpAt = 0, JumpBy = 0;
    int Chapters = 0;  // evenly spread, titled "Chapter 1" ...
    // (language, word) pairs: chapter n is named "word n" in each language (Matroska only).
    std::vector<std::pair<std::string, std::string>> ChapterNames;
    std::string Language;  // "language" of every stream when not empty
    std::vector<std::pair<std::string, std::string>> Metadata;  // container tags
    std::string Format;  // muxer name; empty: guessed from the file name
    // Options of the muxer: ("live", "1") writes a streamable Matroska file, without Duration
    // or Cues.
    std::vector<std::pair<std::string, std::string>> MuxerOptions;
    bool Detailed = false;  // the detailed scene of TestPattern.h instead of the pattern
    // The grey steps instead of the pattern, coded and tagged BT.2020 HDR (a 10-bit encoder,
    // libx265, writes the mastering display and light level of a PQ source too).
    TTestHdr Hdr = TTestHdr::None;
    // The colour tags of an SDR video, in its bitstream and its container; unspecified: none.
    AVColorPrimaries ColourPrimaries = AVCOL_PRI_UNSPECIFIED;
    AVColorTransferCharacteristic ColourTransfer = AVCOL_TRC_UNSPECIFIED;
    AVColorSpace ColourMatrix = AVCOL_SPC_UNSPECIFIED;
    bool Calm = false;  // its calm take: no grain and a slow, steady pan
    // The picture drawn at this size in the centre of the frame, black around it: a film
    // letterboxed or pillarboxed; 0: the whole frame.
    int PictureWidth = 0, PictureHeight = 0;

    // Less tidy sources (TestMediaVariants.h).
    std::string PixelFormat;  // of the encoder, any frame size; empty: 8-bit 4:2:0, even sizes
    bool Interlaced = false;  // top field first, the bottom field one frame later
    // Four letters: the video stored in compatibility mode (V_MS/VFW/FOURCC, a bitmap header
    // naming this codec), its headers in the stream; an encoder such as libxvid then packs
    // each B-frame with the picture before it, as AVI files do.
    std::string VfwFourcc;
    // Video packets stamped with their decode times, as some Matroska writers stamp the
    // blocks of streams with B-frames (shifted so that the first picture stays at its time).
    bool DecodeTimeStamps = false;
    std::vector<std::pair<AVRational, double>> RateSections;  // (rate, seconds); empty: FrameRate
    double AudioStart = 0;                                    // seconds before the first sample
    std::vector<std::pair<double, double>> AudioHoles;  // (start, length) seconds without audio
    // (start, length) seconds of silence in the tone, its packets going on: a sharp onset
    // after each, far from any encoder's priming, tells where the sound stands.
    std::vector<std::pair<double, double>> AudioMutes;
    std::vector<std::pair<std::string, std::string>> StreamMetadata;  // tags of every stream

    bool operator==(const TTestMediaSpec&) const = default;
};

// Writes the file; returns an error text, empty on success. Loads the libraries first.
std::string GenerateTestMedia(const TTestMediaSpec& spec, const std::string& path);

// Left edge of the marker square in frame n.
int MarkerLeft(int frame, int width);

// The colours of the pattern as 8-bit R, G, B.
struct TPatternColour {
    unsigned char R, G, B;
};
constexpr TPatternColour kPatternBars[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
