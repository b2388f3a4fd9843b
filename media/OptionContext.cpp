/*
 * Tries a named option on default codec, format and scaler contexts, and later carries accepted
 * options over to other contexts. The values stay in the contexts and names_ records just the
 * names, so ApplyOptions asks `source` for the value it holds at that moment. Options have to be
 * set before ApplyOptions or AppliesAny can find anything to do.
 */
#include "OptionContext.h"

#include "FFLog.h"
#include "PlainText.h"

namespace {

// Option flags that mark an option as one of the media type's, by AVMediaType; data and
// attachment contexts take every codec option.
constexpr int kTypeFlags[AVMEDIA_TYPE_NB] = {AV_OPT_FLAG_VIDEO_PARAM, AV_OPT_FLAG_AUDIO_PARAM, 0,
                                             AV_OPT_FLAG_SUBTITLE_PARAM, 0};

// Sets a found option; the result of av_opt_set.
int SetFound(void* context, const AVOption* option, const std::string& value) {
    return FF.av_opt_set(context, option->name, value.c_str(), 0);
}

}  // namespace

TOptionContext::TOptionContext(int scalerFlags) {
    for (int type = 0; type < kMediaTypes; ++type) {
        // Allocated without a codec, the context has no media type of its own, so it is assigned
        // next.
        codecs_[type].reset(FF.avcodec_alloc_context3(nullptr));
        if (codecs_[type]) codecs_[type]->codec_type = AVMediaType(type);
    }
    format_.reset(FF.avformat_alloc_context());
    // The sizes and formats merely make a valid scaler; the context serves as a holder of options.
    scaler_.reset(FF.sws_getContext(16, 16, AV_PIX_FMT_YUV420P, 16, 16, AV_PIX_FMT_YUV420P,
                                    scalerFlags, nullptr, nullptr, nullptr));
}

bool TOptionContext::SetOption(const std::string& rawName, const std::string& rawValue) {
    const std::string name = Trimmed(rawName), value = Trimmed(rawValue);
    if (name.empty() || value.empty()) return false;
    AVCodecContext* video = codecs_[AVMEDIA_TYPE_VIDEO].get();
    const AVOption* found = nullptr;
    int result = 0;
    // Codec contexts share one option table, so the video context can answer for all of them, and
    // the flags pick the types. An option flagged for audio alone is set on the audio, data and
    // attachment contexts. The first refused value ends the loop.
    for (int type = 0; type < kMediaTypes && result >= 0; ++type) {
        const AVOption* option = FF.av_opt_find(video, name.c_str(), nullptr, kTypeFlags[type], 0);
        if (!option) continue;
        found = option;
        result = SetFound(codecs_[type].get(), option, value);
    }
    for (void* context : {static_cast<void*>(format_.get()), static_cast<void*>(scaler_.get())}) {
        // The first match wins, even if it refuses the value: codec contexts, then format, then
        // scaler.
        if (found || !context) continue;
        found = FF.av_opt_find(context, name.c_str(), nullptr, 0, 0);
        if (found) result = SetFound(context, found, value);
    }
    // "ab", "vb", "scodec": an option of one media type's context behind its letter.
    if (!found && name.size() > 1) {
        // "ab" looks up "b" in the audio context. This comes last, so an option whose full name
        // matches takes precedence.
        const AVMediaType type = name[0] == 'a'   ? AVMEDIA_TYPE_AUDIO
                                 : name[0] == 'v' ? AVMEDIA_TYPE_VIDEO
                                 : name[0] == 's' ? AVMEDIA_TYPE_SUBTITLE
                                                  : AVMEDIA_TYPE_UNKNOWN;
        if (type != AVMEDIA_TYPE_UNKNOWN) {
            found = FF.av_opt_find(codecs_[type].get(), name.c_str() + 1, nullptr, 0, 0);
            if (found) result = SetFound(codecs_[type].get(), found, value);
        }
    }
    if (!found) return false;
    if (result < 0) {
        FF.av_log(nullptr, AV_LOG_ERROR, "Invalid value \"%s\" for option \"%s\"\n", value.c_str(),
                  name.c_str());
        return false;
    }
    // The library's name is recorded, not the typed one: "ab" becomes "b", which ApplyOptions can
    // look up.
    names_.push_back(found->name);
    return true;
}

namespace {

// With `flags` of 0, any option that `source` knows applies.
bool Applies(void* source, const std::string& name, int flags) {
    const AVOption* option = FF.av_opt_find(source, name.c_str(), nullptr, 0, 0);
    return option && (option->flags & flags) == flags;
}

}  // namespace

bool TOptionContext::AppliesAny(void* source, int flags) const {
    for (const std::string& name : names_)
        if (Applies(source, name, flags)) return true;
    return false;
}

void TOptionContext::ApplyOptions(void* target, void* source, int flags) const {
    for (const std::string& name : names_) {
        if (!Applies(source, name, flags)) continue;
        uint8_t* value = nullptr;
        // The value travels as text that the library allocates, and `owned` frees it after the
        // copy. An option that cannot be read is passed over, and one that `target` refuses does
        // not stop the rest.
        if (FF.av_opt_get(source, name.c_str(), 0, &value) < 0) continue;
        TLibraryBuffer<uint8_t> owned(value);
        FF.av_opt_set(target, name.c_str(), reinterpret_cast<const char*>(value), 0);
    }
}
