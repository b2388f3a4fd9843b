#include "video/TextSubtitles.h"

#include "job/FFmpegException.h"

TTextSubtitles::TTextSubtitles(const std::string& header, const std::vector<TAttachedFont>& fonts,
                               const TBurnPlacement& placement, const void* sender)
    : renderer_(TTextSubtitleRenderer::Create(header, fonts, sender)),
      left_(placement.Left),
      top_(placement.Top) {
    if (!renderer_) throw FFmpegException("Could not start the subtitle renderer (libass)");
    renderer_->SetFrame(placement.Width, placement.Height, placement.KeptWidth(),
                        placement.KeptHeight());
}

void TTextSubtitles::Add(const AVSubtitle& subtitle, int64_t start, int64_t end) {
    renderer_->Add(subtitle, start, end);
}

bool TTextSubtitles::Prepare(int64_t time) {
    images_ = &renderer_->Render(time);
    return !images_->empty();
}

void TTextSubtitles::Draw(TPictureBlend& picture) {
    for (const TSubtitleImage& image : *images_) {
        const TYuvColour colour = picture.FromRgb(image.Red, image.Green, image.Blue);
        picture.Draw(
            left_ + image.Left, top_ + image.Top, image.Width, image.Height,
            [&](int x, int y) {
                return image.Coverage[ptrdiff_t(y) * image.Stride + x] * image.Opacity / 255;
            },
            [&](int, int) { return colour; });
    }
}
