// The video options.
#include <filesystem>
#include <vector>

#include "TextFormat.h"
#include "job/FFmpegException.h"
#include "options/OptionStage.h"
#include "options/OptionValues.h"

namespace {

using TStage = TOptionStage;

// Takes a plain number such as "1.85", or a width and height joined by a colon; the presence of a
// colon decides which. For "16:9" the reader takes 16, finds the rest starting with ":", skips it
// and takes 9, giving 1.7778. A ratio still at 0 marks a failed read, so a literal "0" is refused
// by the same test.
float ParseAspect(const std::string& value) {
    float ratio = 0;
    TValueReader reader(value);
    int width = 0, height = 0;
    if (value.find(':') == std::string::npos) {
        double number = 0;
        if (reader.ReadNumber(number) && reader.AtEnd()) ratio = float(number);
    } else if (reader.ReadInteger(width) && StartsWith(reader.Rest(), ":")) {
        reader.SkipSeparator();
        if (reader.ReadInteger(height) && width > 0 && height > 0)
            ratio = float(double(width) / double(height));
    }
    if (ratio == 0) throw FFmpegException("Incorrect aspect ratio specification.");
    return ratio;
}

// 64 coefficients, each the leading integer of its comma-separated item.
TQuantMatrix ParseMatrix(const std::string& value) {
    TQuantMatrix matrix{};
    size_t position = 0;
    for (size_t i = 0; i < matrix.size(); ++i) {
        // strtol stops at the first character that cannot belong to the number, normally the
        // comma, so the item need not be cut out first.
        matrix[i] = uint16_t(std::strtol(value.c_str() + position, nullptr, 10));
        const size_t comma = value.find(',', position);
        // Every coefficient but the last must be followed by a comma. "8,16" is refused at index
        // 1, because the search from the 16 finds none while 62 items are still due.
        if (comma == std::string::npos && i + 1 < matrix.size())
            throw FFmpegException(
                FormatText("Syntax error in matrix \"%s\" at coeff %d", value.c_str(), int(i)));
        // After the last item comma may be npos and the sum wraps to 0; the loop ends there, so
        // that position is not used.
        position = comma + 1;
    }
    return matrix;
}

const char* const kVerticalCrop =
    "Vertical crop dimensions are outside the range of the original image.\n"
    "Remember to crop first and scale second.";
const char* const kHorizontalCrop =
    "Horizontal crop dimensions are outside the range of the original image.\n"
    "Remember to crop first and scale second.";

const char* const kCropDeprecated = "CropXXX is deprecated in favor of the crop avfilter";
// The program's own folder, with its trailing separator.
std::string ProgramFolder() {
    std::error_code error;
    // On Linux this link names the running executable. This overload reports a failure through the
    // error code, and the current folder is then used.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string("./") : program.parent_path().string() + "/";
}

// The time of day is zero-padded to six digits, so a call at 09:05:07 local time gives
// "vstats_090507.log" in the program's folder.
std::string StatisticsFileName() {
    const time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    return FormatText(
        "%svstats_%s.log", ProgramFolder().c_str(),
        FormatText("%02d%02d%02d", local.tm_hour, local.tm_min, local.tm_sec).c_str());
}

std::vector<std::string> PixelFormatTable() {
    std::vector<std::string> lines = {"name        nb_components depth"};
    // Format numbers run from 0 to AV_PIX_FMT_NB - 1, and a number without a descriptor is passed
    // over. The depth shown is that of the first component, so yuv420p lists 3 components and 8
    // bits.
    for (int format = 0; format < AV_PIX_FMT_NB; ++format)
        if (const AVPixFmtDescriptor* descriptor = FF.av_pix_fmt_desc_get(AVPixelFormat(format)))
            lines.push_back(FormatText("%-11s %13d %5d", descriptor->name,
                                       descriptor->nb_components, descriptor->comp[0].depth));
    return lines;
}

}  // namespace

// Bands are cut off the current frame size, so a later scale sees the cropped picture. The
// display shape changes with the picture: the pixels keep their shape, unless "aspect" set
// the shape of the output. The bands are cut from the source's picture, which a size set
// before them does not change.
bool TOptionStage::SetCropBand(char side, const std::string& value) {
    const bool vertical = side == 't' || side == 'b';
    int& dimension = vertical ? opt_.FrameHeight : opt_.FrameWidth;
    int& band = side == 't'   ? opt_.FrameTopBand
                : side == 'b' ? opt_.FrameBottomBand
                : side == 'l' ? opt_.FrameLeftBand
                              : opt_.FrameRightBand;
    const int pixels = ParseInteger(value);
    if (pixels <= 0) return false;
    if (pixels >= dimension) throw FFmpegException(vertical ? kVerticalCrop : kHorizontalCrop);
    if (!opt_.FrameAspectChosen) {
        const int source = vertical ? opt_.SourceHeight : opt_.SourceWidth;
        const int cut = vertical ? opt_.FrameTopBand + opt_.FrameBottomBand
                                 : opt_.FrameLeftBand + opt_.FrameRightBand;
        const int whole = source - cut > pixels ? source - cut : dimension;
        const float kept = float(whole - pixels) / float(whole);
        opt_.FrameAspectRatio =
            vertical ? opt_.FrameAspectRatio / kept : opt_.FrameAspectRatio * kept;
    }
    band = pixels;
    dimension -= pixels;
    return true;
}

std::span<const TOptionStage::TOptionRow> TOptionStage::VideoOptionRows() {
    static const TOptionRow rows[] = {
        // The video bitrate only: the library's "b" would set the audio encoders' too.
        {"b", [](TStage& stage, const TOptionCall& o) { stage.SetBitrateOption("vb", o.Value); }},
        {"vb",
         [](TStage& stage, const TOptionCall& o) { stage.SetBitrateOption(o.Name, o.Value); }},
        {"vdt", [](TStage& stage,
                   const TOptionCall& o) { stage.opt_.VideoDiscard = ParseInteger(o.Value); }},
        {"vframes",
         [](TStage& stage, const TOptionCall& o) {
             stage.opt_.MaxVideoFrames = ParseInteger(o.Value);
         }},
        {"dframes", [](TStage& stage,
                       const TOptionCall& o) { stage.opt_.MaxDataFrames = ParseInteger(o.Value); }},
        {"r",
         [](TStage& stage, const TOptionCall& o) {
             AVRational rate{0, 0};
             if (FF.av_parse_video_rate(&rate, o.Value.c_str()) < 0)
                 throw FFmpegException("Incorrect frame rate");
             stage.opt_.FrameRate = rate;
         }},
        {"s",
         [](TStage& stage, const TOptionCall& o) {
             int width = 0, height = 0;
             if (FF.av_parse_video_size(&width, &height, o.Value.c_str()) < 0)
                 throw FFmpegException("Incorrect frame size");
             if (const std::string refusal = FrameSizeRefusal(width, height); !refusal.empty())
                 throw FFmpegException(refusal);
             stage.opt_.FrameWidth = width;
             stage.opt_.FrameHeight = height;
         }},
        {"aspect",
         [](TStage& stage, const TOptionCall& o) {
             stage.opt_.FrameAspectRatio = ParseAspect(o.Value);
             stage.opt_.FrameAspectChosen = true;
         }},
        {"pix_fmt",
         [](TStage& stage, const TOptionCall& o) {
             if (o.Value == "list") {
                 for (const std::string& line : PixelFormatTable()) stage.Log(llInfo, line);
                 return;
             }
             const AVPixelFormat format = FF.av_get_pix_fmt(o.Value.c_str());
             if (format == AV_PIX_FMT_NONE)
                 throw FFmpegException(
                     FormatText("Unknown pixel format requested: %s", o.Value.c_str()));
             stage.opt_.FramePixFmt = format;
             stage.opt_.FramePixFmtChosen = true;
         }},
        {"croptop",
         [](TStage& stage, const TOptionCall& o) {
             if (stage.SetCropBand('t', o.Value)) stage.Log(llWarning, kCropDeprecated);
         }},
        {"cropbottom",
         [](TStage& stage, const TOptionCall& o) {
             if (stage.SetCropBand('b', o.Value)) stage.Log(llWarning, kCropDeprecated);
         }},
        {"cropleft",
         [](TStage& stage, const TOptionCall& o) {
             if (stage.SetCropBand('l', o.Value)) stage.Log(llWarning, kCropDeprecated);
         }},
        {"cropright",
         [](TStage& stage, const TOptionCall& o) {
             if (stage.SetCropBand('r', o.Value)) stage.Log(llWarning, kCropDeprecated);
         }},
        {"intra",
         [](TStage& stage, const TOptionCall& o) { stage.opt_.IntraOnly = ParseFlag(o.Value); }},
        {"qscale",
         [](TStage& stage, const TOptionCall& o) {
             const double scale = ParseNumber(o.Value);
             if (scale <= 0 || scale > 255)
                 throw FFmpegException("qscale must be > 0.0 and <= 255");
             stage.opt_.VideoQScale = scale;
         }},
        {"sameq",
         [](TStage& stage, const TOptionCall& o) { stage.opt_.SameQuality = ParseFlag(o.Value); }},
        {"rc_override",
         [](TStage& stage, const TOptionCall& o) { stage.opt_.RcOverride = o.Value; }},
        // Today's encoders have no motion estimation threshold.
        {"me_threshold",
         [](TStage& stage, const TOptionCall& o) {
             ParseInteger(o.Value);
             stage.Log(llInfo, "Do nothing: option - " + o.Name);
         }},
        {"pass",
         [](TStage& stage, const TOptionCall& o) {
             const int pass = ParseInteger(o.Value);
             if (pass != 1 && pass != 2) throw FFmpegException("pass number can be only 1 or 2");
             stage.opt_.DoPass = pass;
         }},
        {"passlogfile",
         [](TStage& stage, const TOptionCall& o) { stage.opt_.PassLogFileName = o.Value; }},
        {"deinterlace",
         [](TStage& stage, const TOptionCall& o) {
             stage.opt_.Deinterlace = ParseFlag(o.Value) ? 1 : 0;
         }},
        {"psnr",
         [](TStage& stage, const TOptionCall& o) { stage.opt_.DoPsnr = ParseFlag(o.Value); }},
        {"vstats", [](TStage& stage,
                      const TOptionCall&) { stage.opt_.VStatsFileName = StatisticsFileName(); }},
        {"vstats_file",
         [](TStage& stage, const TOptionCall& o) { stage.opt_.VStatsFileName = o.Value; }},
        {"vhook",
         [](TStage& stage, const TOptionCall& o) {
             std::unique_ptr<TVideoHookLibrary> library = TVideoHookLibrary::Load(o.Value);
             if (!library) throw FFmpegException("Failed to add video hook function: " + o.Value);
             stage.opt_.VideoHooks.push_back(std::move(library));
         }},
        {"vfilters",
         [](TStage& stage, const TOptionCall& o) { stage.opt_.VideoFilters = o.Value; }},
        {"vf", [](TStage& stage, const TOptionCall& o) { stage.opt_.VideoFilters = o.Value; }},
        {"intra_matrix",
         [](TStage& stage, const TOptionCall& o) {
             stage.opt_.IntraMatrix = ParseMatrix(o.Value);
         }},
        {"inter_matrix",
         [](TStage& stage, const TOptionCall& o) {
             stage.opt_.InterMatrix = ParseMatrix(o.Value);
         }},
        {"top", [](TStage& stage,
                   const TOptionCall& o) { stage.opt_.TopFieldFirst = ParseInteger(o.Value); }},
        {"dc", [](TStage& stage,
                  const TOptionCall& o) { stage.opt_.IntraDcPrecision = ParseInteger(o.Value); }},
        {"qphist",
         [](TStage& stage, const TOptionCall& o) { stage.opt_.QpHistogram = ParseFlag(o.Value); }},
        {"force_fps",
         [](TStage& stage, const TOptionCall& o) { stage.opt_.ForceFps = ParseFlag(o.Value); }},
        {"vc", [](TStage& stage,
                  const TOptionCall& o) { stage.opt_.VideoChannel = ParseInteger(o.Value); }},
        {"tvstd", [](TStage& stage, const TOptionCall& o) { stage.opt_.VideoStandard = o.Value; }},
    };
    return rows;
}
