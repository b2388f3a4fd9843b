#pragma once
// Every decoded frame of one stream of a media file, for tests that check what a file holds
// and for comparing a conversion with its source.

#include <cstdint>
#include <functional>
#include <string>

#include "FFHandles.h"

// The decoder of one stream, opened; empty when it cannot be.
TCodecContextPtr OpenStreamDecoder(const AVStream& stream);

// Decodes every packet of stream `index` of the file, opened afresh (not every demuxer seeks),
// drained at the end; `each` gets the frame and its time in microseconds (or the no-time value).
// Nothing is called when the file or its decoder cannot be opened.
void DecodeStream(const std::string& path, int index,
                  const std::function<void(const AVFrame*, int64_t)>& each);
