#include "video/PictureSubtitles.h"

#include <algorithm>
#include <cstring>

TPictureSubtitles::TPictureSubtitles(const AVCodecContext* decoder, const TBurnPlacement& placement,
                                     int defaultWidth, int defaultHeight)
    : decoder_(decoder),
      placement_(placement),
      defaultWidth_(defaultWidth),
      defaultHeight_(defaultHeight) {}

void TPictureSubtitles::Add(const AVSubtitle& subtitle, int64_t start, int64_t end) {
    // A new cue ends the one still open; an empty one only clears the screen.
    for (TCue& cue : cues_)
        if (cue.End == kUntilNextCue && cue.Start <= start) cue.End = start;
    TCue cue{start, end, {}};
    for (unsigned i = 0; i < subtitle.num_rects; ++i) {
        const AVSubtitleRect& rect = *subtitle.rects[i];
        if (rect.type == SUBTITLE_BITMAP && rect.w > 0 && rect.h > 0 && rect.data[0] &&
            rect.data[1])
            cue.Bitmaps.push_back(Place(rect));
    }
    if (!cue.Bitmaps.empty() && end > start) cues_.push_back(std::move(cue));
}

TPictureSubtitles::TBitmap TPictureSubtitles::Place(const AVSubtitleRect& rect) const {
    const TBurnPlacement& p = placement_;
    int canvasWidth = decoder_->width, canvasHeight = decoder_->height;
    if (canvasWidth <= 0 || canvasHeight <= 0) {
        canvasWidth = defaultWidth_ > 0 ? defaultWidth_ : p.SourceWidth;
        canvasHeight = defaultHeight_ > 0 ? defaultHeight_ : p.SourceHeight;
    }
    // Canvas -> source picture -> kept picture -> encoded frame.
    const double toSourceX = double(p.SourceWidth) / canvasWidth;
    const double toSourceY = double(p.SourceHeight) / canvasHeight;
    const double toFrameX = double(p.Width) / std::max(1, p.KeptWidth());
    const double toFrameY = double(p.Height) / std::max(1, p.KeptHeight());
    TBitmap bitmap;
    bitmap.Width = std::max(1, int(rect.w * toSourceX * toFrameX + 0.5));
    bitmap.Height = std::max(1, int(rect.h * toSourceY * toFrameY + 0.5));
    bitmap.Left = p.Left + int((rect.x * toSourceX - p.Bands.Left) * toFrameX + 0.5);
    bitmap.Top = p.Top + int((rect.y * toSourceY - p.Bands.Top) * toFrameY + 0.5);
    // Inside the kept picture when it fits: a crop of the black bars keeps their subtitles.
    if (bitmap.Width <= p.Width)
        bitmap.Left = std::clamp(bitmap.Left, p.Left, p.Left + p.Width - bitmap.Width);
    if (bitmap.Height <= p.Height)
        bitmap.Top = std::clamp(bitmap.Top, p.Top, p.Top + p.Height - bitmap.Height);
    const int colours = std::clamp(rect.nb_colors, 0, 256);
    std::memcpy(bitmap.Palette, rect.data[1], size_t(colours) * 4);
    bitmap.Indices.resize(size_t(bitmap.Width) * bitmap.Height);
    for (int y = 0; y < bitmap.Height; ++y) {
        const uint8_t* row =
            rect.data[0] +
            ptrdiff_t(std::min(rect.h - 1, y * rect.h / bitmap.Height)) * rect.linesize[0];
        for (int x = 0; x < bitmap.Width; ++x)
            bitmap.Indices[size_t(y) * bitmap.Width + x] =
                row[std::min(rect.w - 1, x * rect.w / bitmap.Width)];
    }
    return bitmap;
}

bool TPictureSubtitles::Prepare(int64_t time) {
    while (!cues_.empty() && cues_.front().End <= time) cues_.pop_front();
    shown_.clear();
    for (const TCue& cue : cues_)
        if (cue.Start <= time && time < cue.End) shown_.push_back(&cue);
    return !shown_.empty();
}

void TPictureSubtitles::Draw(TPictureBlend& picture) {
    for (const TCue* cue : shown_)
        for (const TBitmap& bitmap : cue->Bitmaps) {
            TYuvColour colours[256];
            uint8_t alphas[256];
            for (int i = 0; i < 256; ++i) {
                const uint32_t argb = bitmap.Palette[i];
                colours[i] =
                    picture.FromRgb(uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb));
                alphas[i] = uint8_t(argb >> 24);
            }
            const auto at = [&](int x, int y) {
                return bitmap.Indices[size_t(y) * bitmap.Width + x];
            };
            picture.Draw(
                bitmap.Left, bitmap.Top, bitmap.Width, bitmap.Height,
                [&](int x, int y) { return int(alphas[at(x, y)]); },
                [&](int x, int y) { return colours[at(x, y)]; });
        }
}
