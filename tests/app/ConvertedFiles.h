#pragma once
// What the project's probe and the decoders read back from a converted file.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "FFApi.h"

extern "C" {
#include <libavutil/mastering_display_metadata.h>
}

// What a converted file holds, as the probe and the decoders see it.
struct TVideoFacts {
    bool Present = false;
    int Width = 0, Height = 0;
    std::string PixelFormat;
    AVFieldOrder FieldOrder = AV_FIELD_UNKNOWN;
    double DisplayAspect = 0;    // width × sample aspect / height
    AVRational FrameRate{0, 1};  // the stream's average frame rate
    int64_t Start = 0, End = 0;  // microseconds, by the packets' timestamps
    int PacketsWithoutDuration = 0;
    int InterlacedPictures = 0;  // decoded pictures flagged interlaced
    int Pictures = 0;
    std::vector<double> RowLuma, ColumnLuma;  // of the first picture, 8-bit pictures only
    AVRational CodedSampleAspect{0, 1};       // what the first picture itself says
    double Combing = 0;  // mean luma step between neighbouring lines over mean within a line
    // Per decoded 8-bit picture, in order: the centre of the pattern's moving marker as a
    // fraction of the width (of the top field in interlaced pictures), -1 where none is seen.
    std::vector<double> Markers;
    std::vector<int64_t> Times;  // per decoded picture, microseconds; AV_NOPTS_VALUE: none
    // The colour tags, and the light metadata of the container and of the first picture.
    AVColorPrimaries Primaries = AVCOL_PRI_UNSPECIFIED;
    AVColorTransferCharacteristic Transfer = AVCOL_TRC_UNSPECIFIED;
    AVColorSpace Matrix = AVCOL_SPC_UNSPECIFIED;
    AVColorRange Range = AVCOL_RANGE_UNSPECIFIED;
    std::optional<AVMasteringDisplayMetadata> Mastering, PictureMastering;
    std::optional<AVContentLightMetadata> LightLevel, PictureLightLevel;
};
struct TAudioFacts {
    bool Present = false;
    int64_t Start = 0, End = 0;  // microseconds, by the packets' timestamps
    // Where sound plays, by the decoded samples: stretches with less than 50 ms of silence
    // inside, in microseconds.
    std::vector<std::pair<int64_t, int64_t>> Sounds;
    double Loudness = -70;  // integrated (EBU R128, the filter library's ebur128), LUFS
};
struct TSubtitleFacts {
    bool Present = false;
    int64_t Start = 0, FirstEnd = 0;  // microseconds: the first cue's start and end
};
struct TFileFacts {
    std::string Error;  // empty when the probe could read the file
    TVideoFacts Video;
    TAudioFacts Audio;
    TSubtitleFacts Subtitle;
    std::string StreamTags;  // every tag of every stream, "KEY=value;"
};
TFileFacts ReadFacts(const std::string& path);

struct TTestMediaSpec;
// Converts the source generated from `spec` (as `name`) with the profile and the further
// converter words into a folder of its own; the facts of the written file (Error set, and
// a test failure, when the conversion failed).
TFileFacts ConvertGenerated(const std::string& name, const TTestMediaSpec& spec,
                            const std::string& profile, const std::string& more = "");
