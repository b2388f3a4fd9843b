// Codecs by name, and the encoder an output stream gets.
#include "TextFormat.h"
#include "files/EncoderStandIn.h"
#include "files/JobFiles.h"
#include "job/FFmpegException.h"

namespace {

// Resolves codecs by name for decoding and encoding, and picks the encoder of an output stream.
// FindCodec reports a refusal through its result and lastErrorText_, which OpenInput passes on;
// ChooseEncoder turns the same refusal into an exception. Strictness supplies the compliance level
// that decides whether an experimental codec is let through.
bool IsExperimental(const AVCodec* codec) {
    return codec->capabilities & AV_CODEC_CAP_EXPERIMENTAL;
}

}  // namespace

bool TJobFiles::FindCodec(const std::string& name, AVMediaType type, bool encoder, int strictness,
                          const AVCodec*& codec) {
    codec = nullptr;
    if (name.empty()) return true;
    const char* word = encoder ? "encoder" : "decoder";
    const AVCodec* found = encoder ? FindEncoderOrStandIn(name, FF.avcodec_find_encoder_by_name)
                                   : FF.avcodec_find_decoder_by_name(name.c_str());
    if (!found) {
        lastErrorText_ = FormatText("Unknown %s '%s'", word, name.c_str());
        return false;
    }
    if (name != found->name)
        Log(llInfo,
            FormatText("No %s '%s': '%s' encodes instead", word, name.c_str(), found->name));
    if (found->type != type) {
        lastErrorText_ = FormatText("Invalid %s type '%s'", word, name.c_str());
        return false;
    }
    if (IsExperimental(found) && strictness > FF_COMPLIANCE_EXPERIMENTAL) {
        lastErrorText_ = FormatText(
            "%s '%s' is experimental and might produce bad results.\r\n"
            "Add '-strict experimental' if you want to use it.",
            word, found->name);
        const AVCodec* other =
            encoder ? FF.avcodec_find_encoder(found->id) : FF.avcodec_find_decoder(found->id);
        if (other && !IsExperimental(other))
            lastErrorText_ +=
                "\r\n" + FormatText("Or use the non experimental %s '%s'.", word, other->name);
        return false;
    }
    codec = found;
    return true;
}

int TJobFiles::Strictness(TStreamKind kind) const {
    return options_.Context()->CodecContext(MediaTypeOf(kind))->strict_std_compliance;
}

TJobFiles::TEncoderChoice TJobFiles::ChooseEncoder(const TOutputFile& file, TStreamKind kind) {
    const std::string& name = opt_.Kinds[kind].CodecName;
    if (name.empty()) {
        const AVFormatContext* context = file.Context.get();
        const AVCodecID id =
            FF.av_guess_codec(context->oformat, nullptr, context->url, nullptr, MediaTypeOf(kind));
        return {FF.avcodec_find_encoder(id), id};
    }
    const AVCodec* encoder = nullptr;
    if (!FindCodec(name, MediaTypeOf(kind), true, Strictness(kind), encoder))
        throw FFmpegException(lastErrorText_);
    return {encoder, encoder->id};
}
