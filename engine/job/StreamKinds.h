#pragma once
// The three stream kinds that options address by their first letter ("vcodec", "acodec",
// "scodec"), with the words the engine's option names and messages use for them.

#include "FFApi.h"

enum TStreamKind { skVideo, skAudio, skSubtitle, kStreamKinds };

struct TStreamKindInfo {
    AVMediaType Type;
    char Prefix;       // 'v' as in "vcodec"
    const char* Word;  // "video" as in "newvideo" and "video tag parameter must be 4 chars"
};

inline constexpr TStreamKindInfo kStreamKindInfo[kStreamKinds] = {
    {AVMEDIA_TYPE_VIDEO, 'v', "video"},
    {AVMEDIA_TYPE_AUDIO, 'a', "audio"},
    {AVMEDIA_TYPE_SUBTITLE, 's', "subtitle"},
};

constexpr AVMediaType MediaTypeOf(TStreamKind kind) {
    return kStreamKindInfo[kind].Type;
}
