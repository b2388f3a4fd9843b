// The burned subtitles' drawing for a video output: where the kept picture lies in its
// frame, and the fonts the source carries.
#include <cctype>
#include <string_view>

#include "run/TranscodeLoop.h"

namespace {

// A font by its name's extension, whatever its case.
bool FontFileName(std::string_view name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return false;
    std::string extension(name.substr(dot + 1));
    for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
    return extension == "ttf" || extension == "otf" || extension == "ttc";
}

// The attachments that are fonts, by their codec, their type or their name.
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

}  // namespace

void TTranscodeLoop::BurnSubtitlesInto(TOutputStream& output) {
    if (opt_.BurnStreamIndex < 0 || output.Source->FileIndex != opt_.BurnFileIndex) return;
    TInputStream& subtitles = run_->Input(opt_.BurnFileIndex, opt_.BurnStreamIndex);
    if (!subtitles.DecodingNeeded) return;
    const AVCodecContext* decoder = output.Source->Decoder();
    const AVCodecContext* encoder = output.Encoder();
    TBurnPlacement placement{
        decoder->width,
        decoder->height,
        {opt_.FrameTopBand, opt_.FrameBottomBand, opt_.FrameLeftBand, opt_.FrameRightBand},
        0,
        0,
        encoder->width,
        encoder->height};
    if (output.PictureWidth > 0) {  // framed in a letterbox
        placement.Left = output.PictureLeft;
        placement.Top = output.PictureTop;
        placement.Width = output.PictureWidth;
        placement.Height = output.PictureHeight;
    }
    const TBurnedSubtitlesSource source{
        subtitles.Decoder(), AttachedFonts(files_.InputFile(opt_.BurnFileIndex).Context.get()),
        opt_.StartTime, opt_.BurnForcedCuesOnly};
    auto burn = std::make_unique<TBurnedSubtitles>(source, placement, &job_);
    subtitles.Burns.push_back(burn.get());
    output.Video->BurnSubtitles(std::move(burn));
}
