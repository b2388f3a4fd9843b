// Releasing everything a job holds, and starting afresh.
#include "FFLoad.h"
#include "job/FFmpeg.h"

void TCustomFFmpeg::ResetJob() {
    if (!FFLoader().AreLibrariesLoaded(EncoderLibraries)) return;
    ReleaseAll();
    options_.Reset();
    files_.Reset();
}

void TCustomFFmpeg::ReleaseAll() {
    if (!FFLoader().AreLibrariesLoaded(EncoderLibraries)) return;
    options_.ReleaseContext();
    files_.Release();
    opt_.VideoHooks.clear();
    videoHooks_.Preview.Release();
    videoHooks_.SetBitsPerPixel(opt_.HookBitsPixel);
    for (TKindOptions& kind : opt_.Kinds) kind.Filters.clear();
}
