// File metadata named by "map_meta_data", and the chapters and attached files of the inputs.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "TextFormat.h"
#include "UnicodeProtocol.h"
#include "job/FFmpegException.h"
#include "setup/RunSetup.h"

void TRunSetup::CopyMetadataMaps() {
    for (const TMetaDataMap& map : opt_.MetaDataMaps) {
        if (map.OutputFile < 0 || map.OutputFile >= files_.OutputCount())
            FailSetup(FormatText("Invalid output file index %d map_meta_data(%d,%d)",
                                 map.OutputFile, map.OutputFile, map.InputFile));
        if (map.InputFile < 0 || map.InputFile >= files_.InputCount())
            FailSetup(FormatText("Invalid input file index %d map_meta_data(%d,%d)", map.InputFile,
                                 map.OutputFile, map.InputFile));
        FF.av_dict_copy(&files_.OutputFile(map.OutputFile).Context->metadata,
                        inputs_[size_t(map.InputFile)]->Context->metadata, AV_DICT_DONT_OVERWRITE);
    }
}

namespace {

AVChapter* AppendChapter(AVFormatContext* output, const AVChapter& source, int64_t offset,
                         int64_t limit) {
    auto* chapter = static_cast<AVChapter*>(FF.av_mallocz(sizeof(AVChapter)));
    if (!chapter) throw FFmpegException("av_mallocz fail");
    chapter->id = source.id;
    chapter->time_base = source.time_base;
    chapter->start = std::max<int64_t>(0, source.start - offset);
    chapter->end = std::min(limit, source.end - offset);
    FF.av_dict_copy(&chapter->metadata, source.metadata, 0);
    auto* chapters = static_cast<AVChapter**>(
        FF.av_realloc(output->chapters, sizeof(AVChapter*) * (output->nb_chapters + 1)));
    if (!chapters) {
        FF.av_dict_free(&chapter->metadata);
        FF.av_free(chapter);
        throw FFmpegException("av_realloc fail");
    }
    output->chapters = chapters;
    output->chapters[output->nb_chapters++] = chapter;
    return chapter;
}

bool IsMatroska(const char* formatName) {
    return std::string(formatName).find("matroska") != std::string::npos ||
           std::string(formatName) == "webm";
}

// Muxers that write the chapters they are given after the header into the trailer.
bool TakesChaptersAtTrailer(const char* formatName) {
    static const char* const kLate[] = {"mp4", "mov", "ipod", "3gp", "3g2", "psp", "ismv", "f4v"};
    return IsMatroska(formatName) ||
           std::any_of(std::begin(kLate), std::end(kLate),
                       [&](const char* name) { return std::strcmp(name, formatName) == 0; });
}

// The names of a Matroska input's chapters in every language, by start in nanoseconds.
std::map<int64_t, TChapterNames> ChapterNamesOf(const AVFormatContext* input) {
    if (input->nb_chapters == 0 || !IsMatroska(input->iformat->name)) return {};
    return ReadMatroskaChapterNames(URLToFileName(input->url));
}

}  // namespace

// Chapters move with the start time and the input's offset, and are cut at the recording
// time. Muxers that take them until the trailer get them only then, cut at the end of what
// was written: a stopped run's output would otherwise declare the source's length (an MP4's
// chapter track sets its duration).
void TRunSetup::CopyChapters(bool atTrailer) {
    const int files = files_.WrittenFileCount();
    for (int k = 0; k < files; ++k) {
        TOutputFile& file = *outputs_[size_t(k)];
        if (!file.CopyChapters || TakesChaptersAtTrailer(file.Context->oformat->name) != atTrailer)
            continue;
        int64_t end = opt_.RecordingTime;
        if (atTrailer) {
            int64_t written = 0;
            for (const TOutputStream& output : run_->OutputStreams)
                if (output.File == &file) written = std::max(written, output.Time);
            end = std::min(end, written);
        }
        // Chapters keep the times the source gave them.
        for (size_t f = 0; f < inputs_.size(); ++f)
            CopyInputChapters(*inputs_[f], run_->Files[f].PictureLead, file, end);
    }
}

void TRunSetup::CopyInputChapters(const TInputFile& input, int64_t lead, TOutputFile& file,
                                  int64_t end) {
    const AVFormatContext* context = input.Context.get();
    AVFormatContext* output = file.Context.get();
    const bool named = IsMatroska(output->oformat->name);
    const std::map<int64_t, TChapterNames> names =
        named ? ChapterNamesOf(context) : std::map<int64_t, TChapterNames>{};
    for (unsigned c = 0; c < context->nb_chapters; ++c) {
        const AVChapter& chapter = *context->chapters[c];
        const int64_t offset = FF.av_rescale_q(opt_.StartTime - input.TSOffset - lead,
                                               AV_TIME_BASE_Q, chapter.time_base);
        const int64_t limit =
            end == kNoLimit ? kNoLimit : FF.av_rescale_q(end, AV_TIME_BASE_Q, chapter.time_base);
        // A chapter that ends at the start, or starts at the end, keeps nothing.
        if (chapter.end <= offset) continue;
        if (limit != kNoLimit && chapter.start >= limit + offset) break;
        AVChapter* copy = AppendChapter(output, chapter, offset, limit);
        if (!named) continue;
        // The library writes one name: its title takes the room of them all.
        const auto found =
            names.find(FF.av_rescale_q(chapter.start, chapter.time_base, {1, 1000000000}));
        TChapterNames given = found != names.end() ? found->second : TChapterNames{};
        if (!given.empty())
            FF.av_dict_set(&copy->metadata, "title", ChapterTitleWithRoom(given).c_str(), 0);
        file.ChapterNames.push_back(std::move(given));
    }
}

// Attached files (the fonts of styled subtitles) have no packets: they become streams of
// their own after all the others, outside the stream tables.
void TRunSetup::CopyAttachments() {
    const int files = files_.WrittenFileCount();
    for (int k = 0; k < files; ++k) {
        if (!outputs_[size_t(k)]->CopyAttachments) continue;
        AVFormatContext* output = outputs_[size_t(k)]->Context.get();
        for (const auto& input : inputs_)
            for (unsigned s = 0; s < input->Context->nb_streams; ++s) {
                const AVStream* source = input->Context->streams[s];
                if (source->codecpar->codec_type != AVMEDIA_TYPE_ATTACHMENT) continue;
                AVStream* stream = FF.avformat_new_stream(output, nullptr);
                if (!stream || FF.avcodec_parameters_copy(stream->codecpar, source->codecpar) < 0)
                    throw FFmpegException("av_mallocz fail");
                FF.av_dict_copy(&stream->metadata, source->metadata, 0);
            }
    }
}
