#pragma once
// Named library options that the engine does not know itself: they are set on default
// codec contexts (one per media type), a format context and a scaler context, and later
// copied onto the real contexts with ApplyOptions.

#include <string>
#include <vector>

#include "FFHandles.h"

class TOptionContext {
  public:
    // `scalerFlags`: the SWS_* flags of the default scaler context.
    explicit TOptionContext(int scalerFlags);
    TOptionContext(const TOptionContext&) = delete;
    TOptionContext& operator=(const TOptionContext&) = delete;

    // Name and value are trimmed. False for an empty one, an unknown name (silently) or a
    // value no context takes (with a library error line).
    bool SetOption(const std::string& name, const std::string& value);
    // Copies every option set so far from `source` to `target` when the option's flags hold
    // all of `flags` (AV_OPT_FLAG_*).
    void ApplyOptions(void* target, void* source, int flags) const;
    // Whether ApplyOptions from `source` with `flags` would copy anything.
    bool AppliesAny(void* source, int flags) const;

    // AVMEDIA_TYPE_VIDEO .. AVMEDIA_TYPE_ATTACHMENT.
    AVCodecContext* CodecContext(AVMediaType type) const { return codecs_[type].get(); }
    AVFormatContext* FormatContext() const { return format_.get(); }
    SwsContext* ScalerContext() const { return scaler_.get(); }
    const std::vector<std::string>& OptionNames() const { return names_; }

  private:
    static constexpr int kMediaTypes = AVMEDIA_TYPE_NB;
    TCodecContextPtr codecs_[kMediaTypes];
    TFormatContextPtr format_;
    TScalerPtr scaler_;
    std::vector<std::string> names_;
};
