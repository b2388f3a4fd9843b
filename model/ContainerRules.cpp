#include "ContainerRules.h"

#include <algorithm>
#include <set>

namespace {

bool OneOf(const std::string& ext, std::initializer_list<const char*> list) {
    return std::any_of(list.begin(), list.end(), [&](const char* entry) { return ext == entry; });
}

bool IsMatroska(const std::string& ext) {
    return ext == "mkv";
}
bool IsQuickTime(const std::string& ext) {
    return OneOf(ext, {"mp4", "m4v", "mov", "3gp", "3g2"});
}

struct TCopyTable {
    std::set<std::string> Video, Audio;
};

// The codecs each container's muxer accepts as they come from a Matroska file, and its
// players read (the MP4 muxer takes Vorbis, the TS muxer anything, which few players play).
const TCopyTable* CopyTableOf(const std::string& ext) {
    static const TCopyTable mp4{
        {"h264", "hevc", "mpeg4", "mpeg2video", "mpeg1video", "av1", "vp9", "mjpeg"},
        {"aac", "mp3", "mp2", "ac3", "eac3", "opus", "alac"}};
    static const TCopyTable mov{
        {"h264", "hevc", "mpeg4", "mpeg2video", "mpeg1video", "mjpeg", "prores"},
        {"aac", "mp3", "mp2", "ac3", "eac3", "alac", "pcm_s16le", "pcm_s24le"}};
    static const TCopyTable ts{{"h264", "hevc", "mpeg2video", "mpeg1video", "mpeg4"},
                               {"aac", "mp3", "mp2", "ac3", "eac3", "opus"}};
    if (OneOf(ext, {"mp4", "m4v"})) return &mp4;
    if (ext == "mov") return &mov;
    if (ext == "ts") return &ts;
    return nullptr;
}

}  // namespace

TSubtitleRule SubtitleRuleOf(const std::string& ext) {
    if (IsMatroska(ext)) return TSubtitleRule::Keep;
    return TextSubtitleEncoderOf(ext) ? TSubtitleRule::TextOnly : TSubtitleRule::None;
}

const char* TextSubtitleEncoderOf(const std::string& ext) {
    if (IsQuickTime(ext)) return "mov_text";
    if (ext == "webm") return "webvtt";
    return nullptr;
}

bool HoldsOneAudioTrack(const std::string& ext) {
    return OneOf(ext, {"mp3", "wav", "ac3", "ogg", "opus", "flac", "m4a", "wma", "mp2", "vcd",
                       "svcd", "flv", "swf", "3gp", "3g2", "rm"});
}

bool HoldsAttachments(const std::string& ext) {
    return IsMatroska(ext);
}

// Matroska is answered before any table lookup, so every codec and track kind passes. Elsewhere
// the codec must be listed for its kind: "flac" goes into "mp4" but not "ts", and a subtitle track
// is never copied.
bool TakesCopyOf(const std::string& ext, TTrackKind kind, const std::string& codec) {
    if (IsMatroska(ext)) return true;
    const TCopyTable* table = CopyTableOf(ext);
    if (!table) return false;
    if (kind == TTrackKind::Video) return table->Video.count(codec) > 0;
    if (kind == TTrackKind::Audio) return table->Audio.count(codec) > 0;
    return false;
}
