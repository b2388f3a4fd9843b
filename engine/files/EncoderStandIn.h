#pragma once
// Encoders that another one stands in for when the media libraries were built without them:
// the catalog names the fastest encoder of a codec, which some builds leave out.

#include <string>

#include "FFApi.h"

using TEncoderLookup = const AVCodec* (*)(const char* name);

// The encoder of that name, else the one that stands in for it; null when neither is there.
const AVCodec* FindEncoderOrStandIn(const std::string& name, TEncoderLookup lookup);
