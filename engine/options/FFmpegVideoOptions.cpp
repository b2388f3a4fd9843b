// The video options.
#include <filesystem>
#include <vector>

#include "TextFormat.h"
#include "job/FFmpeg.h"
#include "job/FFmpegException.h"
#include "options/OptionValues.h"

namespace {

using TJob = TCustomFFmpeg;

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
        matrix[i] = uint16_t(std::strtol(value.c_str() + position, nullptr, 10));
        const size_t comma = value.find(',', position);
        if (comma == std::string::npos && i + 1 < matrix.size())
            throw FFmpegException(
                FormatText("Syntax error in matrix \"%s\" at coeff %d", value.c_str(), int(i)));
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
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string("./") : program.parent_path().string() + "/";
}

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
    for (int format = 0; format < AV_PIX_FMT_NB; ++format)
        if (const AVPixFmtDescriptor* descriptor = FF.av_pix_fmt_desc_get(AVPixelFormat(format)))
            lines.push_back(FormatText("%-11s %13d %5d", descriptor->name,
                                       descriptor->nb_components, descriptor->comp[0].depth));
    return lines;
}

}  // namespace

// Bands are cut off the current frame size, so a later scale sees the cropped picture. The
// display shape changes with the picture: the pixels keep their shape, unless "aspect" set
// the shape of the output.
bool TCustomFFmpeg::SetCropBand(char side, const std::string& value) {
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
        const float kept = float(dimension - pixels) / float(dimension);
        opt_.FrameAspectRatio =
            vertical ? opt_.FrameAspectRatio / kept : opt_.FrameAspectRatio * kept;
    }
    band = pixels;
    dimension -= pixels;
    return true;
}

std::span<const TCustomFFmpeg::TOptionRow> TCustomFFmpeg::VideoOptionRows() {
    static const TOptionRow rows[] = {
        // The video bitrate only: the library's "b" would set the audio encoders' too.
        {"b", [](TJob& job, const TOptionCall& o) { job.SetBitrateOption("vb", o.Value); }},
        {"vb", [](TJob& job, const TOptionCall& o) { job.SetBitrateOption(o.Name, o.Value); }},
        {"vdt",
         [](TJob& job, const TOptionCall& o) { job.opt_.VideoDiscard = ParseInteger(o.Value); }},
        {"vframes",
         [](TJob& job, const TOptionCall& o) { job.opt_.MaxVideoFrames = ParseInteger(o.Value); }},
        {"dframes",
         [](TJob& job, const TOptionCall& o) { job.opt_.MaxDataFrames = ParseInteger(o.Value); }},
        {"r",
         [](TJob& job, const TOptionCall& o) {
             AVRational rate{0, 0};
             if (FF.av_parse_video_rate(&rate, o.Value.c_str()) < 0)
                 throw FFmpegException("Incorrect frame rate");
             job.opt_.FrameRate = rate;
         }},
        {"s",
         [](TJob& job, const TOptionCall& o) {
             int width = 0, height = 0;
             if (FF.av_parse_video_size(&width, &height, o.Value.c_str()) < 0)
                 throw FFmpegException("Incorrect frame size");
             job.opt_.FrameWidth = width;
             job.opt_.FrameHeight = height;
         }},
        {"aspect",
         [](TJob& job, const TOptionCall& o) {
             job.opt_.FrameAspectRatio = ParseAspect(o.Value);
             job.opt_.FrameAspectChosen = true;
         }},
        {"pix_fmt",
         [](TJob& job, const TOptionCall& o) {
             if (o.Value == "list") {
                 for (const std::string& line : PixelFormatTable()) job.Log(llInfo, line);
                 return;
             }
             const AVPixelFormat format = FF.av_get_pix_fmt(o.Value.c_str());
             if (format == AV_PIX_FMT_NONE)
                 throw FFmpegException(
                     FormatText("Unknown pixel format requested: %s", o.Value.c_str()));
             job.opt_.FramePixFmt = format;
             job.opt_.FramePixFmtChosen = true;
         }},
        {"croptop",
         [](TJob& job, const TOptionCall& o) {
             if (job.SetCropBand('t', o.Value)) job.Log(llWarning, kCropDeprecated);
         }},
        {"cropbottom",
         [](TJob& job, const TOptionCall& o) {
             if (job.SetCropBand('b', o.Value)) job.Log(llWarning, kCropDeprecated);
         }},
        {"cropleft",
         [](TJob& job, const TOptionCall& o) {
             if (job.SetCropBand('l', o.Value)) job.Log(llWarning, kCropDeprecated);
         }},
        {"cropright",
         [](TJob& job, const TOptionCall& o) {
             if (job.SetCropBand('r', o.Value)) job.Log(llWarning, kCropDeprecated);
         }},
        {"intra", [](TJob& job, const TOptionCall& o) { job.opt_.IntraOnly = ParseFlag(o.Value); }},
        {"qscale",
         [](TJob& job, const TOptionCall& o) {
             const double scale = ParseNumber(o.Value);
             if (scale <= 0 || scale > 255)
                 throw FFmpegException("qscale must be > 0.0 and <= 255");
             job.opt_.VideoQScale = scale;
         }},
        {"sameq",
         [](TJob& job, const TOptionCall& o) { job.opt_.SameQuality = ParseFlag(o.Value); }},
        {"rc_override", [](TJob& job, const TOptionCall& o) { job.opt_.RcOverride = o.Value; }},
        // Today's encoders have no motion estimation threshold.
        {"me_threshold",
         [](TJob& job, const TOptionCall& o) {
             ParseInteger(o.Value);
             job.Log(llInfo, "Do nothing: option - " + o.Name);
         }},
        {"pass",
         [](TJob& job, const TOptionCall& o) {
             const int pass = ParseInteger(o.Value);
             if (pass != 1 && pass != 2) throw FFmpegException("pass number can be only 1 or 2");
             job.opt_.DoPass = pass;
         }},
        {"passlogfile",
         [](TJob& job, const TOptionCall& o) { job.opt_.PassLogFileName = o.Value; }},
        {"deinterlace",
         [](TJob& job, const TOptionCall& o) {
             job.opt_.Deinterlace = ParseFlag(o.Value) ? 1 : 0;
         }},
        {"psnr", [](TJob& job, const TOptionCall& o) { job.opt_.DoPsnr = ParseFlag(o.Value); }},
        {"vstats",
         [](TJob& job, const TOptionCall&) { job.opt_.VStatsFileName = StatisticsFileName(); }},
        {"vstats_file", [](TJob& job, const TOptionCall& o) { job.opt_.VStatsFileName = o.Value; }},
        {"vhook",
         [](TJob& job, const TOptionCall& o) {
             std::unique_ptr<TVideoHookLibrary> library = TVideoHookLibrary::Load(o.Value);
             if (!library) throw FFmpegException("Failed to add video hook function: " + o.Value);
             job.opt_.VideoHooks.push_back(std::move(library));
         }},
        {"vfilters", [](TJob& job, const TOptionCall& o) { job.opt_.VideoFilters = o.Value; }},
        {"vf", [](TJob& job, const TOptionCall& o) { job.opt_.VideoFilters = o.Value; }},
        {"intra_matrix",
         [](TJob& job, const TOptionCall& o) { job.opt_.IntraMatrix = ParseMatrix(o.Value); }},
        {"inter_matrix",
         [](TJob& job, const TOptionCall& o) { job.opt_.InterMatrix = ParseMatrix(o.Value); }},
        {"top",
         [](TJob& job, const TOptionCall& o) { job.opt_.TopFieldFirst = ParseInteger(o.Value); }},
        {"dc", [](TJob& job,
                  const TOptionCall& o) { job.opt_.IntraDcPrecision = ParseInteger(o.Value); }},
        {"qphist",
         [](TJob& job, const TOptionCall& o) { job.opt_.QpHistogram = ParseFlag(o.Value); }},
        {"force_fps",
         [](TJob& job, const TOptionCall& o) { job.opt_.ForceFps = ParseFlag(o.Value); }},
        {"vc",
         [](TJob& job, const TOptionCall& o) { job.opt_.VideoChannel = ParseInteger(o.Value); }},
        {"tvstd", [](TJob& job, const TOptionCall& o) { job.opt_.VideoStandard = o.Value; }},
    };
    return rows;
}
