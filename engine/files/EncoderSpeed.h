#pragma once
// How fast each encoder runs, and on how many cores: the one place where the engine decides
// an encoder's speed setting and its threads. The speed settings come before the job's own
// options, which override them; the thread count is the engine's alone.

#include "FFApi.h"

// The speed setting and multi-core switches of the encoder, for pictures of `pixels` (width
// times height); encoders without any are left alone.
void SetEncoderSpeed(AVCodecContext* context, const AVCodec* codec, int pixels);
// Right before the codec opens: `threads` threads for it, or 0 for as many as the machine
// has cores. Also for decoders.
void SetCodecThreads(AVCodecContext* context, const AVCodec* codec, int threads);
