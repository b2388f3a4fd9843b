#pragma once
// Profile objects of the catalog: built once by the catalog loader, read-only afterwards.

#include <memory>
#include <optional>
#include <string>
#include <vector>

using TStringList = std::vector<std::string>;
// A list whose catalog element is absent has no value; an empty element gives an empty list.
using TOptionalList = std::optional<TStringList>;

struct TVideoCodec {
    TOptionalList SizeItems, SizeValues;
    TOptionalList BitrateItems;
    TOptionalList FrameRateItems, FrameRateValues;
    TOptionalList ZoomItems, ZoomValues;
    TOptionalList AspectItems, AspectValues;
    TOptionalList LevelItems;
    // The constant-quality values offered, from best to smallest; absent: the encoder has no
    // constant-quality mode here.
    TOptionalList QualityItems;
    std::string Name;
    std::string Codec;
    std::string Size, DefaultSize;
    std::string Bitrate, DefaultBitrate;
    std::string FrameRate, DefaultFrameRate;
    std::string Zoom;
    std::string CurrentAspect;  // left empty by the catalog
    std::string Aspect;
    std::string Level;
    std::string Quality;  // the usual constant-quality value
    bool SameQuality = false;
    bool TwoPass = false;
};

struct TAudioCodec {
    TOptionalList SampleRateItems;
    TOptionalList BitrateItems;
    TOptionalList ChannelItems, ChannelValues;
    TOptionalList CbrVbrItems;
    TOptionalList VbrQualityItems;
    std::string Name;
    std::string Codec;
    std::string SampleRate, DefaultSampleRate;
    std::string Bitrate, DefaultBitrate;
    std::string Channels, DefaultChannels;
    std::string CbrVbr;
    std::string VbrQuality;
};

// Marks that a profile file has a metadata element; carries no data.
struct TMetadata {};

struct TProfile {
    TStringList ExtNames;
    std::vector<std::unique_ptr<TVideoCodec>> VideoCodecs;
    std::vector<std::unique_ptr<TAudioCodec>> AudioCodecs;
    std::string UniqueId;
    std::string Name;
    std::string FullName;
    std::string Description;
    // The English ones beside them; empty where the catalog gives none.
    std::string FullNameEn;
    std::string DescriptionEn;
    std::string Catalog;
    std::string Icon;
    std::unique_ptr<TMetadata> Metadata;
    std::string DefaultExt;
    std::string DefaultVideoCodec;
    std::string DefaultAudioCodec;
};
