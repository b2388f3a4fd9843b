#pragma once
// The HDR grey-step picture of the generated media: vertical bars of equal width across the
// whole frame, each a neutral grey at the light level kHdrGreyNits gives, coded in 10-bit
// 4:2:0 limited range with the PQ or HLG transfer (HLG as a 1000-nit display shows it).

#include <string>
#include <utility>
#include <vector>

#include "FFApi.h"
#include "TestMedia.h"

// Draws the bars into an allocated yuv420p10le frame.
void DrawHdrGreySteps(AVFrame* frame, TTestHdr hdr);

// The colour tags and light metadata of an HDR source; the mastering display and the light
// level are those of kHdrMastering and kHdrLightLevel (PQ only).
void TagHdrEncoder(AVCodecContext* encoder, TTestHdr hdr);
void AddHdrSideData(AVStream* stream, TTestHdr hdr);
// The encoder options that write the same into the bitstream (libx265 only).
std::vector<std::pair<std::string, std::string>> HdrEncoderOptions(TTestHdr hdr);
