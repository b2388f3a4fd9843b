#pragma once
// Text subtitles (SRT, ASS/SSA with styles, positions, karaoke and signs) laid out by libass
// at the size the picture is encoded, so they stay sharp whatever the source's size. Fonts
// attached to the source come first, the system's after; a style naming a font that neither
// has takes the product's own CJK font, so Han text always renders.

#include <memory>
#include <string>
#include <vector>

#include "video/SubtitleCues.h"

// libass's types, by their tags.
struct ass_library;
struct ass_renderer;
struct ass_track;
struct ass_image;

struct TAssFree {
    void operator()(ass_library* library) const;
    void operator()(ass_renderer* renderer) const;
    void operator()(ass_track* track) const;
};

// A font file carried by the source (a Matroska attachment).
struct TAttachedFont {
    std::string Name;
    const uint8_t* Data = nullptr;  // owned by the source, which outlives the cues
    int Size = 0;
};

class TTextSubtitles : public TSubtitleCues {
  public:
    // `header` is the decoder's style header (an SRT decoder gives a default one). Raises
    // FFmpegException when libass cannot start.
    TTextSubtitles(const std::string& header, const std::vector<TAttachedFont>& fonts,
                   const TBurnPlacement& placement, const void* sender);

    void Add(const AVSubtitle& subtitle, int64_t start, int64_t end) override;
    bool Prepare(int64_t time) override;
    void Draw(TPictureBlend& picture) override;

  private:
    std::unique_ptr<ass_library, TAssFree> library_;
    std::unique_ptr<ass_renderer, TAssFree> renderer_;
    std::unique_ptr<ass_track, TAssFree> track_;
    ass_image* images_ = nullptr;  // of the last Prepare, owned by the renderer
    int left_, top_;
};
