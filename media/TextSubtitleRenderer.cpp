#include "TextSubtitleRenderer.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string_view>

extern "C" {
#include <ass/ass.h>
}

#include "FFApi.h"
#include "FFLog.h"

namespace {

// The product's own font: it has Latin and Han glyphs alike.
constexpr const char* kFallbackFamily = "Noto Sans CJK SC";
// A cue without a length of its own stays this long.
constexpr int64_t kLongestOpenCue = 10 * 1000;  // milliseconds

// libass's messages go to the log at the detail levels, never to the terminal.
void LogAssMessage(int level, const char* format, va_list args, void* sender) {
    if (level > 4) return;  // its chatter about every glyph it looks up
    char line[1024];
    va_list copy;
    va_copy(copy, args);
    std::vsnprintf(line, sizeof(line), format, copy);
    va_end(copy);
    GetLogger().Log(sender, level <= 1 ? llWarning : llVerbose, std::string("libass: ") + line);
}

// A font by its name's extension, whatever its case.
bool FontFileName(std::string_view name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return false;
    std::string extension(name.substr(dot + 1));
    for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
    return extension == "ttf" || extension == "otf" || extension == "ttc";
}

}  // namespace

TCueSpan CueSpan(const AVSubtitle& subtitle, int64_t pts, int64_t duration) {
    TCueSpan span{pts + int64_t(subtitle.start_display_time) * 1000,
                  duration > 0 ? pts + duration : kUntilNextCue};
    // The container's length bounds the decoder's: DVB states whole seconds.
    if (subtitle.end_display_time > subtitle.start_display_time &&
        subtitle.end_display_time != UINT32_MAX)
        span.End = std::min(span.End, pts + int64_t(subtitle.end_display_time) * 1000);
    return span;
}

std::vector<TAttachedFont> AttachedFonts(const AVFormatContext* context) {
    std::vector<TAttachedFont> fonts;
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVStream* stream = context->streams[i];
        const AVCodecParameters* parameters = stream->codecpar;
        if (parameters->codec_type != AVMEDIA_TYPE_ATTACHMENT || !parameters->extradata) continue;
        const AVDictionaryEntry* name = FF.av_dict_get(stream->metadata, "filename", nullptr, 0);
        const AVDictionaryEntry* type = FF.av_dict_get(stream->metadata, "mimetype", nullptr, 0);
        const std::string_view fileName = name ? name->value : "";
        if (parameters->codec_id == AV_CODEC_ID_TTF || parameters->codec_id == AV_CODEC_ID_OTF ||
            (type && std::string_view(type->value).find("font") != std::string::npos) ||
            FontFileName(fileName))
            fonts.push_back(
                {std::string(fileName), parameters->extradata, parameters->extradata_size});
    }
    return fonts;
}

std::unique_ptr<TTextSubtitleRenderer> TTextSubtitleRenderer::Create(
    const std::string& header, const std::vector<TAttachedFont>& fonts, const void* sender) {
    std::unique_ptr<TTextSubtitleRenderer> made(new TTextSubtitleRenderer);
    made->library_.reset(ass_library_init());
    if (!made->library_) return nullptr;
    ass_library* library = made->library_.get();
    ass_set_message_cb(library, LogAssMessage, const_cast<void*>(sender));
    ass_set_extract_fonts(library, 0);
    for (const TAttachedFont& font : fonts)
        ass_add_font(library, font.Name.c_str(), reinterpret_cast<const char*>(font.Data),
                     font.Size);
    made->renderer_.reset(ass_renderer_init(library));
    made->track_.reset(ass_new_track(library));
    if (!made->renderer_ || !made->track_) return nullptr;
    ass_set_fonts(made->renderer_.get(), nullptr, kFallbackFamily, ASS_FONTPROVIDER_AUTODETECT,
                  nullptr, 1);
    std::string styles = header;
    ass_process_codec_private(made->track_.get(), styles.data(), int(styles.size()));
    return made;
}

TTextSubtitleRenderer::~TTextSubtitleRenderer() = default;

void TTextSubtitleRenderer::TFree::operator()(ASS_Library* library) const {
    ass_library_done(library);
}
void TTextSubtitleRenderer::TFree::operator()(ASS_Renderer* renderer) const {
    ass_renderer_done(renderer);
}
void TTextSubtitleRenderer::TFree::operator()(ASS_Track* track) const {
    ass_free_track(track);
}

void TTextSubtitleRenderer::SetFrame(int width, int height, int storageWidth, int storageHeight) {
    ass_set_frame_size(renderer_.get(), width, height);
    if (storageWidth > 0 && storageHeight > 0 && width > 0 && height > 0) {
        ass_set_storage_size(renderer_.get(), storageWidth, storageHeight);
        ass_set_pixel_aspect(renderer_.get(),
                             double(width) / height / (double(storageWidth) / storageHeight));
    }
}

void TTextSubtitleRenderer::Add(const AVSubtitle& subtitle, int64_t start, int64_t end) {
    const long long from = start / 1000;
    const long long length = end == kUntilNextCue ? kLongestOpenCue : (end - start) / 1000;
    if (length <= 0) return;
    for (unsigned i = 0; i < subtitle.num_rects; ++i) {
        char* event = subtitle.rects[i]->ass;
        if (event) ass_process_chunk(track_.get(), event, int(std::strlen(event)), from, length);
    }
}

const std::vector<TSubtitleImage>& TTextSubtitleRenderer::Render(int64_t time, bool* changed) {
    int change = 0;
    const ASS_Image* image = ass_render_frame(renderer_.get(), track_.get(), time / 1000, &change);
    if (changed) *changed = change != 0;
    // Rebuilt even when unchanged: the images of the call before are freed by this one.
    images_.clear();
    for (; image; image = image->next) {
        const uint32_t rgba = image->color;
        const int opacity = 255 - int(rgba & 0xFF);
        if (opacity == 0 || image->w <= 0 || image->h <= 0) continue;
        images_.push_back({image->dst_x, image->dst_y, image->w, image->h, image->stride,
                           image->bitmap, uint8_t(rgba >> 24), uint8_t(rgba >> 16),
                           uint8_t(rgba >> 8), uint8_t(opacity)});
    }
    return images_;
}
