#pragma once
// Settings an output stream's encoder context takes beyond its plain fields: the libx265
// console level, the quantiser matrices, the rate-control overrides and the rate control
// that holds libvpx-vp9 to its bitrate.

#include <string>

#include "FFApi.h"
#include "options/JobOptions.h"

// libx265 writes its own lines to the console instead of the library log; it is held to the
// logger's level (options set on the job may still override it).
void QuietEncoderConsole(void* privateData);
// A copy the encoder context owns (and frees).
uint16_t* LibraryMatrix(const TQuantMatrix& matrix);
// "start,end,q/start,end,q": a positive q is a quantiser, a negative one a quality factor
// in percent.
void SetRateControlOverride(AVCodecContext* context, const std::string& text);
// A one-pass libvpx-vp9 encoding at a bitrate, with no rate limit, buffer or constant quality
// of the job's own, gets the rate control that keeps to that bitrate.
void HoldVp9Bitrate(AVCodecContext* context, const AVCodec* codec, bool twoPass);
