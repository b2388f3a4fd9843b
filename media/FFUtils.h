#pragma once
// Small media helpers shared by the probe, the player and the engine.

#include <cstdint>
#include <string>

#include "FFHandles.h"

// "hh:mm:ss.mmm" of a time in microseconds, hours not wrapped; "N/A" for AV_NOPTS_VALUE.
std::string DurationToText(int64_t microseconds);

// "12.34 GB", "12.34 MB", "12.34 KB" above each unit, else "1024 Byte".
std::string FileSizeText(int64_t bytes);

// file name + ": " + the text for a library error code.
std::string FormatAVError(const std::string& fileName, int code);

// A whole file read into a library-allocated buffer followed by one zero byte.
struct TFileBuffer {
    int Status = 0;  // 0, -1 when the file cannot be opened, AVERROR codes otherwise
    TLibraryBuffer<uint8_t> Data;
    int64_t Size = 0;  // bytes in Data, the zero byte included
};
TFileBuffer ReadFileToBuffer(const std::string& fileName);

// The value of the entry whose whole key matches (letter case ignored, as the library
// compares), else `defaultValue`.
std::string MetadataValue(const AVDictionary* metadata, const std::string& key,
                          const std::string& defaultValue);

// "Video", "Audio", "Data", "Subtitle", "Attachment", else "Unknown".
std::string MediaTypeName(int type);

// The rational nearest to `value` with terms not above `limit`.
AVRational DoubleToRational(double value, int limit);
