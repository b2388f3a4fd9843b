#include "SourceTracks.h"

namespace {

TTrackKind KindOf(AVMediaType type) {
    switch (type) {
        case AVMEDIA_TYPE_VIDEO:
            return TTrackKind::Video;
        case AVMEDIA_TYPE_AUDIO:
            return TTrackKind::Audio;
        case AVMEDIA_TYPE_SUBTITLE:
            return TTrackKind::Subtitle;
        case AVMEDIA_TYPE_ATTACHMENT:
            return TTrackKind::Attachment;
        default:
            return TTrackKind::Other;
    }
}

}  // namespace

std::vector<TSourceTrack> SourceTracksOf(AVFormatContext* context) {
    std::vector<TSourceTrack> tracks;
    int best[AVMEDIA_TYPE_NB];
    for (int type = 0; type < AVMEDIA_TYPE_NB; ++type)
        best[type] = FF.av_find_best_stream(context, AVMediaType(type), -1, -1, nullptr, 0);
    for (unsigned index = 0; index < context->nb_streams; ++index) {
        const AVCodecParameters* parameters = context->streams[index]->codecpar;
        TSourceTrack& track = tracks.emplace_back();
        track.Index = int(index);
        track.Kind = KindOf(parameters->codec_type);
        track.Codec = FF.avcodec_get_name(parameters->codec_id);
        const AVCodecDescriptor* descriptor = FF.avcodec_descriptor_get(parameters->codec_id);
        if (track.Kind == TTrackKind::Audio) track.Channels = parameters->ch_layout.nb_channels;
        track.Text = descriptor && (descriptor->props & AV_CODEC_PROP_TEXT_SUB);
        const AVStream* stream = context->streams[index];
        if (const AVDictionaryEntry* tag = FF.av_dict_get(stream->metadata, "language", nullptr, 0))
            track.Language = tag->value;
        if (const AVDictionaryEntry* tag = FF.av_dict_get(stream->metadata, "title", nullptr, 0))
            track.Title = tag->value;
        track.Default = stream->disposition & AV_DISPOSITION_DEFAULT;
        track.Forced = stream->disposition & AV_DISPOSITION_FORCED;
        track.Best = parameters->codec_type >= 0 && parameters->codec_type < AVMEDIA_TYPE_NB &&
                     best[parameters->codec_type] == int(index);
    }
    return tracks;
}
