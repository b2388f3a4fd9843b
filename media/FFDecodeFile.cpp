// TCustomDecoder: opening, attaching and closing the file, and the facts read from it.

#include <sys/stat.h>

#include <cmath>
#include <mutex>
#include <stdexcept>

#include "FFDecode.h"
#include "FFLoad.h"
#include "FFLog.h"
#include "FFUtils.h"
#include "TextFormat.h"
#include "UnicodeProtocol.h"
#include "UnstatedDuration.h"

TCustomDecoder::~TCustomDecoder() {
    TCustomDecoder::CloseFile();
}

// Stops at the first library in the list that is not loaded, so the exception names just that one
// even when several are absent.
void TCustomDecoder::CheckLibraries() {
    const struct {
        TLibraryIndex Index;
        const char* Message;
    } required[] = {{liAVCodec, "LibAVCodec not loaded."},
                    {liAVFormat, "LibAVFormat not loaded."},
                    {liAVUtil, "LibAVUtil not loaded."},
                    {liSWScale, "LibSwScale not loaded."}};
    for (const auto& library : required)
        if (!FFLoader().IsLibraryLoaded(library.Index)) throw std::runtime_error(library.Message);
}

void TCustomDecoder::ReportError(int libraryLevel, const std::string& text) {
    GetLogger().Log(this, LibraryToLogLevel(libraryLevel), text);
    lastErrMsg_ = text;
}

bool TCustomDecoder::LoadFile(const std::string& fileName, const std::string& formatName) {
    CheckLibraries();
    CloseFile();
    const AVInputFormat* format = nullptr;
    if (!formatName.empty()) {
        format = FF.av_find_input_format(formatName.c_str());
        if (!format) {
            lastErrMsg_ = FormatText("Unknown input format: %s", formatName.c_str());
            return false;
        }
    }
    AVFormatContext* context = FF.avformat_alloc_context();
    if (!context) {
        ReportError(AV_LOG_ERROR, FormatAVError(fileName, AVERROR(ENOMEM)));
        return false;
    }
    context->flags |= AVFMT_FLAG_NONBLOCK;
    // The library frees the context when opening fails.
    const int result = OpenInputURL(&context, FileNameToURL(fileName).c_str(), format, nullptr);
    if (result < 0) {
        ReportError(AV_LOG_ERROR, FormatAVError(fileName, result));
        return false;
    }
    formatContext_ = context;
    ownsContext_ = true;
    int probed;
    {
        std::lock_guard lock(CodecLock());
        probed = FF.avformat_find_stream_info(formatContext_, nullptr);
    }
    if (probed < 0) {
        CloseFile();
        lastErrMsg_ = FormatText("%s: could not find codec parameters", fileName.c_str());
        return false;
    }
    FillUnstatedDuration(formatContext_, fileName);
    ReadFileInfo();
    formatName_ = formatName;
    return true;
}

void TCustomDecoder::CloseFile() {
    formatName_.clear();
    // An attached context is merely forgotten here. With the pointer null, the ReadFileInfo call
    // below puts the size, counts and first-stream indexes back to -1.
    if (formatContext_ && ownsContext_) CloseInputURL(&formatContext_);
    formatContext_ = nullptr;
    ownsContext_ = false;
    ReadFileInfo();
}

void TCustomDecoder::AttachFormatContext(AVFormatContext* context) {
    // Attaching the context already in use must change nothing: going on would close an owned
    // context and then store the dangling pointer.
    if (context == formatContext_) return;
    CheckLibraries();
    CloseFile();
    formatContext_ = context;
    ownsContext_ = false;
    ReadFileInfo();
}

AVFormatContext* TCustomDecoder::ReleaseFormatContext() {
    AVFormatContext* released = ownsContext_ ? formatContext_ : nullptr;
    // Clearing the flag first keeps CloseFile from closing the context being handed over. An
    // attached context is dropped as well, but the caller gets null for it.
    ownsContext_ = false;
    CloseFile();
    return released;
}

std::string TCustomDecoder::FileName() const {
    return formatContext_ && formatContext_->url ? URLToFileName(formatContext_->url)
                                                 : std::string();
}

namespace {

// Bytes of the file on disk, -1 when it is none.
int64_t SizeOnDisk(const std::string& fileName) {
    struct stat info {};
    if (stat(fileName.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
    return info.st_size;
}

}  // namespace

void TCustomDecoder::ReadFileInfo() {
    fileSize_ = -1;
    streamCount_ = programCount_ = -1;
    audioStreamCount_ = videoStreamCount_ = subtitleStreamCount_ = -1;
    firstAudioStream_ = firstVideoStream_ = firstSubtitleStream_ = -1;
    if (!formatContext_) return;
    fileSize_ = formatContext_->pb ? FF.avio_size(formatContext_->pb) : -1;
    if (fileSize_ <= 0) {
        const int64_t onDisk = SizeOnDisk(FileName());
        if (onDisk >= 0) fileSize_ = onDisk;
    }
    streamCount_ = int(formatContext_->nb_streams);
    programCount_ = int(formatContext_->nb_programs);
    audioStreamCount_ = videoStreamCount_ = subtitleStreamCount_ = 0;
    for (int index = 0; index < streamCount_; ++index) {
        switch (formatContext_->streams[index]->codecpar->codec_type) {
            case AVMEDIA_TYPE_VIDEO:
                if (videoStreamCount_++ == 0) firstVideoStream_ = index;
                break;
            case AVMEDIA_TYPE_AUDIO:
                if (audioStreamCount_++ == 0) firstAudioStream_ = index;
                break;
            case AVMEDIA_TYPE_SUBTITLE:
                if (subtitleStreamCount_++ == 0) firstSubtitleStream_ = index;
                break;
            default:
                break;
        }
    }
}

int64_t TCustomDecoder::VideoFrameDuration() const {
    if (!formatContext_ || firstVideoStream_ < 0 ||
        firstVideoStream_ >= int(formatContext_->nb_streams))
        return 0;
    const AVRational rate = formatContext_->streams[firstVideoStream_]->avg_frame_rate;
    if (rate.num <= 0 || rate.den <= 0) return 0;
    return int64_t(std::llround(1e6 * rate.den / rate.num));
}

TFileStreamInfo TCustomDecoder::FileStreamInfo() {
    TFileStreamInfo info;
    if (!formatContext_) {
        ReportError(AV_LOG_WARNING, "file not loaded.");
        return info;
    }
    const AVFormatContext* context = formatContext_;
    const AVDictionary* tags = context->metadata;
    info.StartTime = context->start_time == AV_NOPTS_VALUE ? -1 : context->start_time;
    info.Duration = context->duration == AV_NOPTS_VALUE ? -1 : context->duration;
    info.BitRate = context->bit_rate;
    int64_t created = 0;
    const std::string creation = MetadataValue(tags, "creation_time", "");
    // The parsed time is in microseconds: one minute past the epoch gives 60000000, stored as 60.
    // A missing or unreadable tag gives 0, and FileInfoText prints only values above 0.
    info.TimeStamp = !creation.empty() && FF.av_parse_time(&created, creation.c_str(), 0) >= 0
                         ? created / 1000000
                         : 0;
    // atoi stops at the first character that is not a digit, so "2011-05-03" gives 2011 and a
    // track of "3/12" gives 3; a missing tag gives 0.
    info.Year = std::atoi(MetadataValue(tags, "date", "").c_str());
    info.Track = std::atoi(MetadataValue(tags, "track", "").c_str());
    info.Title = MetadataValue(tags, "title", "");
    // The "author" tag is the fallback, used when there is no "artist" tag.
    info.Author = MetadataValue(tags, "artist", MetadataValue(tags, "author", ""));
    info.Copyright = MetadataValue(tags, "copyright", "");
    info.Comment = MetadataValue(tags, "comment", "");
    info.Album = MetadataValue(tags, "album", "");
    info.Genre = MetadataValue(tags, "genre", "");
    return info;
}
