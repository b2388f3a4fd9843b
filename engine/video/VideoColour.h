#pragma once
// How an encoded video keeps the colours of its source. The encoder states the source's colour
// tags (primaries, transfer, matrix, range), so that players show BT.601 and BT.709 pictures
// alike as they were. An HDR source (PQ or HLG) that goes to an 8-bit encoder is tone-mapped
// to BT.709 SDR, which ordinary screens show right instead of grey and washed out; a deeper
// encoder keeps HDR, with the source's mastering display and light level. Used by the setup.

#include <optional>
#include <string>

#include "FFHandles.h"

extern "C" {
#include <libavutil/mastering_display_metadata.h>
}

// What an HDR source states of the display it was mastered on and of its light.
struct TSourceLight {
    std::optional<AVMasteringDisplayMetadata> Mastering;
    std::optional<AVContentLightMetadata> LightLevel;
};
TSourceLight SourceLightOf(const AVStream* stream);

// Whether pictures of the `source` decoder reach an encoder of `format` tone-mapped to SDR.
bool ToneMapped(const AVCodecContext& source, AVPixelFormat format);

// The filters that bring HDR pictures to BT.709 SDR in `format`: linear light with 100 nits
// as 1.0, BT.709 primaries, the Hable curve with the source's peak (its light level, else its
// mastering display, else 1000 nits) as white, then coded for the gamma 2.4 that SDR screens
// show (BT.1886), in limited range.
std::string ToneMappingFilters(const AVCodecContext& source, const TSourceLight& light,
                               AVPixelFormat format);

// The colour tags the encoder writes: BT.709 when tone-mapped, else the source's; a range
// that the pixel formats change follows them.
void TagEncoderColours(const AVCodecContext& source, bool toneMapped, AVCodecContext& encoder);

// Kept HDR: the light metadata into the output stream, for the container, and into the
// encoder's own options where the encoder writes it into the bitstream itself.
void KeepSourceLight(const TSourceLight& light, AVCodecContext& encoder, AVStream& stream);
