// The burned subtitles' drawing for a video output: where the kept picture lies in its
// frame, and the fonts the source carries.
#include "TextSubtitleRenderer.h"
#include "run/TranscodeLoop.h"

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
