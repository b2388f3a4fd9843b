#pragma once
// How fast each encoder runs, and on how many cores: the one place where the engine decides
// an encoder's speed setting and the threads of every codec. The speed settings come before the
// job's own options, which override them; the thread count is the engine's alone.

#include <string>

#include "FFApi.h"

// The speed setting and multi-core switches of the encoder, for pictures of `pixels` (width
// times height); encoders without any are left alone.
void SetEncoderSpeed(AVCodecContext* context, const AVCodec* codec, int pixels);
// Right before the codec opens: `threads` threads for it, a share of the cores beside other
// jobs, or 0 for as many as the machine has cores. Also for decoders.
void SetCodecThreads(AVCodecContext* context, const AVCodec* codec, int threads);
// The threads a video decoder of `sourcePixels` pictures gets when the largest picture
// encoded from it has `outputPixels` (0: none is encoded), within `share` (0: the machine's
// `cores`).
int DecoderThreads(int sourcePixels, int outputPixels, int share, int cores);
// How the encoder spreads over the cores, for reports: "one" (one thread by nature),
// "slices", "frames" or "own" (threads of its own), with "<=N" where the engine caps it.
std::string EncoderThreading(const AVCodec* codec);
