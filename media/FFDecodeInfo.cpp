// TCustomDecoder: the information text of the open file.

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "FFDecode.h"
#include "FFUtils.h"
#include "TextFormat.h"

namespace {

// ID3-style tag names and how they are shown; other keys are shown as they are.
const char* DisplayKey(const char* key) {
    static const struct {
        const char* Key;
        const char* Shown;
    } kKeys[] = {
        {"TALB", "album"},     {"TAL", "album"},      {"TCOM", "composer"},  {"TCON", "genre"},
        {"TCO", "genre"},      {"TCOP", "copyright"}, {"TDRL", "date"},      {"TENC", "encoder"},
        {"TEN", "encoder"},    {"TIT2", "title"},     {"TT2", "title"},      {"TLAN", "language"},
        {"TPE1", "artist"},    {"TP1", "artist"},     {"TPOS", "disc"},      {"TPUB", "publisher"},
        {"TRCK", "track"},     {"TRK", "track"},      {"TSOA", "albumsort"}, {"TSOP", "authorsort"},
        {"TSOT", "titlesort"}, {"TYER", "year"},
    };
    for (const auto& entry : kKeys)
        if (std::strcmp(key, entry.Key) == 0) return entry.Shown;
    return key;
}

void AddLine(std::string& text, const std::string& line) {
    text += line + "\r\n";
}

void AddMetadata(std::string& text, const AVDictionary* metadata, const char* indent) {
    const int count = FF.av_dict_count(metadata);
    const AVDictionaryEntry* first = FF.av_dict_get(metadata, "", nullptr, AV_DICT_IGNORE_SUFFIX);
    if (count == 0 || (count == 1 && std::strcmp(first->key, "language") == 0)) return;
    AddLine(text, FormatText("%sMetadata:", indent));
    for (const AVDictionaryEntry* entry = first; entry;
         entry = FF.av_dict_get(metadata, "", entry, AV_DICT_IGNORE_SUFFIX))
        if (std::strcmp(entry->key, "language") != 0)
            AddLine(text,
                    FormatText("%s  %-16s: %s", indent, DisplayKey(entry->key), entry->value));
}

// "%d.%.6d" of a time in microseconds, the sign in front.
std::string SecondsText(int64_t microseconds) {
    // The sign is handled apart because integer division would lose it: -500000 has 0 whole
    // seconds and must read "-0.500000".
    const int64_t magnitude = std::llabs(microseconds);
    return FormatText("%s%lld.%.6d", microseconds < 0 ? "-" : "",
                      static_cast<long long>(magnitude / 1000000), int(magnitude % 1000000));
}

// ", 25 fps", ", 23.98 fps", ", 90k tbn"; nothing when a term is zero.
std::string RateText(AVRational rate, const char* unit) {
    if (rate.num == 0 || rate.den == 0) return {};
    const double value = av_q2d(rate);
    // Rounding to hundredths picks the form. 24000/1001 gives 2398, not a multiple of 100, so two
    // decimals are shown; 25 gives 2500 and prints whole; 90000 gives 9000000, a multiple of
    // 100000, and prints as "90k".
    const int64_t hundredths = std::llround(value * 100);
    if (hundredths % 100 != 0) return FormatText(", %3.2f %s", value, unit);
    if (hundredths % 100000 != 0) return FormatText(", %1.0f %s", value, unit);
    return FormatText(", %1.0fk %s", value / 1000, unit);
}

std::string LocalTimeText(int64_t secondsSinceEpoch) {
    const std::time_t seconds = std::time_t(secondsSinceEpoch);
    std::tm local{};
    // The result is in the machine's time zone, though the input counts from UTC. The _r variant
    // fills the caller's struct instead of a shared static one.
    localtime_r(&seconds, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

}  // namespace

std::string TCustomDecoder::StreamLine(unsigned index) const {
    const AVStream* stream = formatContext_->streams[index];
    const AVCodecParameters* parameters = stream->codecpar;
    std::string line = FormatText("Stream #%u", index);
    if (formatContext_->iformat->flags & AVFMT_SHOW_IDS) line += FormatText("[0x%x]", stream->id);
    if (const AVDictionaryEntry* language =
            FF.av_dict_get(stream->metadata, "language", nullptr, 0))
        line += FormatText("(%s)", language->value);
    int divisor = int(FF.av_gcd(stream->time_base.num, stream->time_base.den));
    if (divisor == 0) divisor = 1;
    line += FormatText(", %d/%d", stream->time_base.num / divisor, stream->time_base.den / divisor);

    // The description is the library's, of a decoding context made from the parameters.
    TCodecContextPtr codec(FF.avcodec_alloc_context3(nullptr));
    char description[256] = {};
    if (codec && FF.avcodec_parameters_to_context(codec.get(), parameters) >= 0)
        FF.avcodec_string(description, sizeof description, codec.get(), 0);
    line += FormatText(": %s", description);

    const AVRational aspect = stream->sample_aspect_ratio;
    if (aspect.num != 0 && av_cmp_q(aspect, parameters->sample_aspect_ratio) != 0) {
        AVRational display;
        FF.av_reduce(&display.num, &display.den, int64_t(parameters->width) * aspect.num,
                     int64_t(parameters->height) * aspect.den, 1048576);
        line +=
            FormatText(", PAR %d:%d DAR %d:%d", aspect.num, aspect.den, display.num, display.den);
    }
    if (parameters->codec_type == AVMEDIA_TYPE_VIDEO) {
        line += RateText(stream->avg_frame_rate, "fps");
        line += RateText(stream->r_frame_rate, "tbr");
        line += RateText(av_inv_q(stream->time_base), "tbn");
        // Streams carry no codec time base any more: a frame's duration stands for it.
        line += RateText(stream->avg_frame_rate, "tbc");
    }
    // A start too far out for a microsecond count comes back as the no-time value.
    const int64_t start =
        stream->start_time == AV_NOPTS_VALUE
            ? AV_NOPTS_VALUE
            : FF.av_rescale_q(stream->start_time, stream->time_base, AV_TIME_BASE_Q);
    if (start != AV_NOPTS_VALUE) line += ", StartTime: " + SecondsText(start);
    line += stream->duration == AV_NOPTS_VALUE
                ? std::string(", Duration: N/A")
                : ", Duration: " + DurationToText(FF.av_rescale_q(
                                       stream->duration, stream->time_base, AV_TIME_BASE_Q));
    return line;
}

std::string TCustomDecoder::FileInfoText() {
    if (!formatContext_) {
        ReportError(AV_LOG_WARNING, "file not loaded.");
        return {};
    }
    const AVFormatContext* context = formatContext_;
    const TFileStreamInfo info = FileStreamInfo();
    std::string text;
    AddLine(text, FormatText("File Name: %s", FileName().c_str()));
    AddLine(text, FormatText("Format Name: %s", context->iformat->name));
    AddLine(text, FormatText("Format Long Name: %s",
                             context->iformat->long_name ? context->iformat->long_name : ""));
    AddLine(text, FormatText("File Size: %s", FileSizeText(fileSize_).c_str()));
    AddLine(text, info.Duration < 0 ? std::string("Duration: N/A")
                                    : "Duration: " + DurationToText(info.Duration));
    if (info.StartTime >= 0) AddLine(text, "StartTime: " + SecondsText(info.StartTime));
    AddLine(text, info.BitRate < 1 ? std::string("Bit Rate: N/A")
                                   : FormatText("Bit Rate: %lld kb/s",
                                                static_cast<long long>(info.BitRate / 1000)));
    if (info.TimeStamp > 0) AddLine(text, "Time Stamp: " + LocalTimeText(info.TimeStamp));
    AddMetadata(text, context->metadata, "");

    auto addStream = [&](unsigned index) {
        AddLine(text, StreamLine(index));
        AddMetadata(text, context->streams[index]->metadata, "  ");
    };
    std::vector<bool> shown(context->nb_streams, false);
    for (unsigned p = 0; p < context->nb_programs; ++p) {
        const AVProgram* program = context->programs[p];
        AddLine(text,
                FormatText("Program %d %s@%s", program->id,
                           MetadataValue(program->metadata, "service_provider", "N/A").c_str(),
                           MetadataValue(program->metadata, "service_name", "N/A").c_str()));
        AddMetadata(text, program->metadata, "  ");
        for (unsigned s = 0; s < program->nb_stream_indexes; ++s) {
            const unsigned index = program->stream_index[s];
            if (index >= context->nb_streams) continue;
            addStream(index);
            shown[index] = true;
        }
    }
    for (unsigned index = 0; index < context->nb_streams; ++index)
        if (!shown[index]) addStream(index);
    return text;
}
