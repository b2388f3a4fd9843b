#pragma once
// Text subtitles laid out at the size the picture is encoded, so they stay sharp whatever the
// source's size, and drawn onto the encoded picture.

#include <memory>
#include <string>
#include <vector>

#include "TextSubtitleRenderer.h"
#include "video/SubtitleCues.h"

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
    std::unique_ptr<TTextSubtitleRenderer> renderer_;
    const std::vector<TSubtitleImage>* images_ = nullptr;  // of the last Prepare
    int left_, top_;
};
