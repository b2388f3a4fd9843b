#include "video/TextSubtitles.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

extern "C" {
#include <ass/ass.h>
}

#include "FFLog.h"
#include "job/FFmpegException.h"

namespace {

// The product's own font: it has Latin and Han glyphs alike.
constexpr const char* kFallbackFamily = "Noto Sans CJK SC";
// A cue without a length of its own stays this long.
constexpr const char* kNoRenderer = "Could not start the subtitle renderer (libass)";
constexpr int64_t kLongestOpenCue = 10 * 1000;  // milliseconds

// libass's messages go to the job's log at the detail levels, never to the terminal.
void LogAssMessage(int level, const char* format, va_list args, void* sender) {
    if (level > 4) return;  // its chatter about every glyph it looks up
    char line[1024];
    va_list copy;
    va_copy(copy, args);
    std::vsnprintf(line, sizeof(line), format, copy);
    va_end(copy);
    GetLogger().Log(sender, level <= 1 ? llWarning : llVerbose, std::string("libass: ") + line);
}

}  // namespace

TTextSubtitles::TTextSubtitles(const std::string& header, const std::vector<TAttachedFont>& fonts,
                               const TBurnPlacement& placement, const void* sender)
    : left_(placement.Left), top_(placement.Top) {
    library_.reset(ass_library_init());
    if (!library_) throw FFmpegException(kNoRenderer);
    ass_set_message_cb(library_.get(), LogAssMessage, const_cast<void*>(sender));
    ass_set_extract_fonts(library_.get(), 0);
    for (const TAttachedFont& font : fonts)
        ass_add_font(library_.get(), font.Name.c_str(), reinterpret_cast<const char*>(font.Data),
                     font.Size);
    renderer_.reset(ass_renderer_init(library_.get()));
    track_.reset(ass_new_track(library_.get()));
    if (!renderer_ || !track_) throw FFmpegException(kNoRenderer);
    ass_set_frame_size(renderer_.get(), placement.Width, placement.Height);
    const int keptWidth = placement.KeptWidth(), keptHeight = placement.KeptHeight();
    if (keptWidth > 0 && keptHeight > 0) {
        ass_set_storage_size(renderer_.get(), keptWidth, keptHeight);
        ass_set_pixel_aspect(renderer_.get(), double(placement.Width) / placement.Height /
                                                  (double(keptWidth) / keptHeight));
    }
    ass_set_fonts(renderer_.get(), nullptr, kFallbackFamily, ASS_FONTPROVIDER_AUTODETECT, nullptr,
                  1);
    std::string styles = header;
    ass_process_codec_private(track_.get(), styles.data(), int(styles.size()));
}

void TAssFree::operator()(ASS_Library* library) const {
    ass_library_done(library);
}
void TAssFree::operator()(ASS_Renderer* renderer) const {
    ass_renderer_done(renderer);
}
void TAssFree::operator()(ASS_Track* track) const {
    ass_free_track(track);
}

void TTextSubtitles::Add(const AVSubtitle& subtitle, int64_t start, int64_t end) {
    const long long from = start / 1000;
    const long long length = end == kUntilNextCue ? kLongestOpenCue : (end - start) / 1000;
    if (length <= 0) return;
    for (unsigned i = 0; i < subtitle.num_rects; ++i) {
        char* event = subtitle.rects[i]->ass;
        if (event) ass_process_chunk(track_.get(), event, int(std::strlen(event)), from, length);
    }
}

bool TTextSubtitles::Prepare(int64_t time) {
    images_ = ass_render_frame(renderer_.get(), track_.get(), time / 1000, nullptr);
    return images_ != nullptr;
}

void TTextSubtitles::Draw(TPictureBlend& picture) {
    for (const ASS_Image* image = images_; image; image = image->next) {
        const uint32_t rgba = image->color;
        const int opacity = 255 - int(rgba & 0xFF);
        if (opacity == 0 || image->w <= 0 || image->h <= 0) continue;
        const TYuvColour colour =
            picture.FromRgb(uint8_t(rgba >> 24), uint8_t(rgba >> 16), uint8_t(rgba >> 8));
        const unsigned char* bitmap = image->bitmap;
        const int stride = image->stride;
        picture.Draw(
            left_ + image->dst_x, top_ + image->dst_y, image->w, image->h,
            [&](int x, int y) { return bitmap[ptrdiff_t(y) * stride + x] * opacity / 255; },
            [&](int, int) { return colour; });
    }
}
