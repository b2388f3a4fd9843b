#pragma once
// The largest picture each encoder makes: what the highest level of its format allows, or
// where a format has no levels that players keep to, what its bitstream and the encoder
// itself take; never more than kMaxFrameSide a side. Beyond it an encoder either refuses at
// open or makes a stream nothing plays, and holds memory in proportion on the way.

#include <string>

#include "FFApi.h"

// The plain-words refusal of a `width` by `height` picture for `encoder`; empty when it fits.
std::string PictureSizeRefusal(const AVCodec& encoder, int width, int height);
