// The burned subtitles' drawing for a video output: where the kept picture lies in its
// frame, and the fonts the source carries.
#include <string_view>

#include "run/TranscodeLoop.h"

namespace {

bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The attachments that are fonts, by their type or, when it is missing, their name.
std::vector<TAttachedFont> AttachedFonts(const AVFormatContext* context) {
    std::vector<TAttachedFont> fonts;
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVStream* stream = context->streams[i];
        const AVCodecParameters* parameters = stream->codecpar;
        if (parameters->codec_type != AVMEDIA_TYPE_ATTACHMENT || !parameters->extradata) continue;
        const AVDictionaryEntry* name = FF.av_dict_get(stream->metadata, "filename", nullptr, 0);
        const AVDictionaryEntry* type = FF.av_dict_get(stream->metadata, "mimetype", nullptr, 0);
        const std::string_view fileName = name ? name->value : "";
        const bool font =
            parameters->codec_id == AV_CODEC_ID_TTF || parameters->codec_id == AV_CODEC_ID_OTF ||
            (type && std::string_view(type->value).find("font") != std::string::npos) ||
            EndsWith(fileName, ".ttf") || EndsWith(fileName, ".otf") ||
            EndsWith(fileName, ".ttc") || EndsWith(fileName, ".TTF") || EndsWith(fileName, ".OTF");
        if (font)
            fonts.push_back(
                {std::string(fileName), parameters->extradata, parameters->extradata_size});
    }
    return fonts;
}

}  // namespace

void TTranscodeLoop::BurnSubtitlesInto(TOutputStream& output) {
    if (opt_.BurnStreamIndex < 0 || output.Source->FileIndex != opt_.BurnFileIndex) return;
    TInputStream& subtitles = run_->Input(opt_.BurnFileIndex, opt_.BurnStreamIndex);
    if (!subtitles.DecodingNeeded) return;
    const AVCodecContext* decoder = output.Source->Decoder();
    const AVCodecContext* encoder = output.Encoder();
    TBurnPlacement placement;
    placement.SourceWidth = decoder->width;
    placement.SourceHeight = decoder->height;
    placement.Bands = {opt_.FrameTopBand, opt_.FrameBottomBand, opt_.FrameLeftBand,
                       opt_.FrameRightBand};
    if (output.PictureWidth > 0)
        placement = {placement.SourceWidth, placement.SourceHeight, placement.Bands,
                     output.PictureLeft,    output.PictureTop,      output.PictureWidth,
                     output.PictureHeight};
    else
        placement = {placement.SourceWidth, placement.SourceHeight, placement.Bands, 0, 0,
                     encoder->width,        encoder->height};
    const TBurnedSubtitlesSource source{
        subtitles.Decoder(), AttachedFonts(files_.InputFile(opt_.BurnFileIndex).Context.get()),
        opt_.StartTime, opt_.BurnForcedCuesOnly};
    auto burn = std::make_unique<TBurnedSubtitles>(source, placement, &job_);
    subtitles.Burns.push_back(burn.get());
    output.Video->BurnSubtitles(std::move(burn));
}
