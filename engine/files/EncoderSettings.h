#pragma once
// Settings an output stream's encoder context takes beyond its plain fields: the libx265
// console level, the quantiser matrices and the rate-control overrides.

#include <string>

#include "FFApi.h"
#include "FFmpegState.h"

// libx265 writes its own lines to the console instead of the library log; it is held to the
// logger's level (options set on the job may still override it).
void QuietEncoderConsole(void* privateData);
// A copy the encoder context owns (and frees).
uint16_t* LibraryMatrix(const TQuantMatrix& matrix);
// "start,end,q/start,end,q": a positive q is a quantiser, a negative one a quality factor
// in percent.
void SetRateControlOverride(AVCodecContext* context, const std::string& text);
