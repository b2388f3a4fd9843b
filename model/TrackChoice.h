#pragma once
// Which tracks of the source a conversion keeps, and how each one reaches the output
// container: converted with the profile's settings, copied, turned into the container's
// text subtitles, or left out.

#include <optional>
#include <string>
#include <vector>

enum class TTrackKind { Video, Audio, Subtitle, Attachment, Other };

// One stream of the source as the probe lists it.
struct TSourceTrack {
    int Index = 0;  // the stream number the probe shows
    TTrackKind Kind = TTrackKind::Other;
    std::string Codec;          // the media libraries' codec name
    bool Text = false;          // a subtitle of text (SRT, ASS), not of pictures (PGS, VobSub)
    bool Best = false;          // the library's own choice among the tracks of its kind
    int Channels = 0;           // of an audio track; 0 when unknown
    std::string Language = {};  // as the file tags it ("eng", "chi"); empty when untagged
    std::string Title = {};     // the track's name in the file
    bool Default = false;       // flagged to play when the player has no preference
    bool Forced = false;        // flagged to show always (foreign-language scenes)
};

// The user's choice of audio or subtitle tracks: all of them, the first, none, or the
// listed stream numbers.
struct TTrackSelection {
    enum TMode { All, First, None, Listed } Mode = All;
    std::vector<int> Numbers;
};

// The subtitle drawn into the picture: none, one track by its stream number, or the
// track flagged forced.
struct TSubtitleBurn {
    enum TMode { None, OneTrack, ForcedTrack } Mode = None;
    int Track = -1;  // the stream number, for OneTrack
};

// "all", "first" (when allowed), "none" (when allowed) or "N[,N...]"; nothing when the text
// is none of these.
std::optional<TTrackSelection> ParseTrackSelection(const std::string& text, bool allowFirst,
                                                   bool allowNone);

// One output stream and its source. A sound track that a copy profile cannot copy into the
// container is converted with the profile's re-encoding choice; subtitles take the
// container's own encoder, or "copy".
struct TPlannedStream {
    int Source = 0;
    TTrackKind Kind = TTrackKind::Video;
    bool Converted = false;
    std::string SubtitleEncoder;
};

struct TTrackPlan {
    std::vector<TPlannedStream> Streams;  // video, audio, subtitles, in source order
    bool Attachments = false;             // the source's attached files go along
    std::vector<std::string> Notices;     // why a track was left out, one line each
};

struct TTrackRequest {
    std::string OutputExt;   // without the dot
    bool Video = true;       // the profile converts video
    bool Audio = true;       // the profile converts audio
    bool CopyVideo = false;  // a copy profile: tracks are copied where the container
    bool CopyAudio = false;  // takes them
    TTrackSelection AudioTracks, SubtitleTracks;
};

// The streams a conversion writes, or an error text when a listed track does not exist or
// is not of the kind asked for, when a copy profile's container cannot hold the video, or
// when nothing would be written.
TTrackPlan PlanTracks(const std::vector<TSourceTrack>& tracks, const TTrackRequest& request,
                      std::string& error);
