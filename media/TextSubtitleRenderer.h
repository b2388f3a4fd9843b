#pragma once
// Text subtitles (SRT, ASS/SSA with styles, positions, karaoke and signs) laid out by libass,
// the same for the pictures a conversion burns them into and for the preview. Fonts attached
// to the source come first, the system's after; a style naming a font that neither has takes
// the product's own CJK font, so Han text always renders. Not thread-safe.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct AVFormatContext;
struct AVSubtitle;
struct ass_library;
struct ass_renderer;
struct ass_track;

// A cue's end when it lasts until the next one.
inline constexpr int64_t kUntilNextCue = INT64_MAX;

// When a decoded subtitle shows: from the time of its packet `pts` lasting `duration`
// (microseconds; 0: unknown), moved by what the subtitle itself states.
struct TCueSpan {
    int64_t Start = 0, End = kUntilNextCue;
};
TCueSpan CueSpan(const AVSubtitle& subtitle, int64_t pts, int64_t duration);

// A font file carried by the source (a Matroska attachment).
struct TAttachedFont {
    std::string Name;
    const uint8_t* Data = nullptr;  // owned by the source, which outlives the renderer
    int Size = 0;
};

// The attachments of the file that are fonts, by their codec, their type or their name.
std::vector<TAttachedFont> AttachedFonts(const AVFormatContext* context);

// One piece of what is on screen: a coverage map (0..255 a pixel) in one colour, placed in
// the frame the cues are laid out on.
struct TSubtitleImage {
    int Left = 0, Top = 0, Width = 0, Height = 0;
    int Stride = 0;
    const uint8_t* Coverage = nullptr;
    uint8_t Red = 0, Green = 0, Blue = 0;
    uint8_t Opacity = 0;  // 255: opaque
};

class TTextSubtitleRenderer {
  public:
    // `header` is the decoder's style header (an SRT decoder gives a default one); `sender`
    // names the component in libass's log lines. Null when libass cannot start.
    static std::unique_ptr<TTextSubtitleRenderer> Create(const std::string& header,
                                                         const std::vector<TAttachedFont>& fonts,
                                                         const void* sender);
    ~TTextSubtitleRenderer();

    // The frame the cues are laid out on, width x height pixels, showing a picture stored as
    // storageWidth x storageHeight: sizes and positions of the styles follow the picture.
    void SetFrame(int width, int height, int storageWidth, int storageHeight);
    // The cues of one decoded subtitle, shown from `start` to `end` (microseconds;
    // kUntilNextCue: for a while). A cue met again is kept once.
    void Add(const AVSubtitle& subtitle, int64_t start, int64_t end);
    // What is on screen at `time` (microseconds), in drawing order; valid until the next call.
    // `changed` tells whether it differs from the last call's.
    const std::vector<TSubtitleImage>& Render(int64_t time, bool* changed = nullptr);

  private:
    struct TFree {
        void operator()(ass_library* library) const;
        void operator()(ass_renderer* renderer) const;
        void operator()(ass_track* track) const;
    };
    TTextSubtitleRenderer() = default;

    std::unique_ptr<ass_library, TFree> library_;
    std::unique_ptr<ass_renderer, TFree> renderer_;
    std::unique_ptr<ass_track, TFree> track_;
    std::vector<TSubtitleImage> images_;
};
