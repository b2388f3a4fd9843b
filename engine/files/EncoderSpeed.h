#pragma once
// How fast each encoder runs, and on how many cores: the one place where the engine decides
// an encoder's speed setting and the threads of every codec. The speed settings come before the
// job's own options, which override them; the thread count is the engine's alone.

#include <string>

#include "FFApi.h"

// The speed setting and multi-core switches of the encoder, for pictures of `pixels` (width
// times height): its speed-first ones, or its quality-first ones where the user asked for
// quality; encoders without any are left alone.
void SetEncoderSpeed(AVCodecContext* context, const AVCodec* codec, int pixels, bool qualityFirst);
// Right before the codec opens: `threads` threads for it, a share of the cores beside other
// jobs, or 0 for as many as this process may use. Also for decoders.
void SetCodecThreads(AVCodecContext* context, const AVCodec* codec, int threads);
// What a video decoder has to do against what its encoders do.
struct TDecodeLoad {
    int SourcePixels = 0;           // width times height; 0: unknown
    double SourceBitsPerPixel = 0;  // of each source picture; 0: unknown
    int OutputPixels = 0;           // of the largest picture encoded from it; 0: none
};
// The bits of each picture of a video stream: the stream's bitrate, or, where the container
// keeps none (Matroska), the file's, which may count other streams too and so errs towards
// more decoding threads; 0 when unknown.
double SourceBitsPerPixel(const AVStream* stream, const AVFormatContext* file);
// The threads a video decoder gets so that it never holds its encoders back, within `share`
// (0: the machine's `cores`). The codec takes them as frame or slice threads as it can.
int DecoderThreads(const TDecodeLoad& load, int share, int cores);
// How the encoder spreads over the cores, for reports: "one" (one thread by nature),
// "slices", "frames" or "own" (threads of its own), with "<=N" where the engine caps it.
std::string EncoderThreading(const AVCodec* codec);
