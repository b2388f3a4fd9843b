#pragma once
// The media probe: opens one media file, describes it and decodes its pictures one by one
// into a bitmap. Used from one thread at a time.

#include <cstdint>
#include <string>

#include "FFBaseComponent.h"
#include "FFHandles.h"
#include "FrameBitmap.h"

struct TFileStreamInfo {
    int64_t StartTime = -1;  // microseconds, -1 when not available
    int64_t Duration = -1;   // microseconds, -1 when not available
    int64_t BitRate = -1;    // bits per second
    int64_t TimeStamp = -1;  // seconds since 1970-01-01 UTC (the "creation_time" tag)
    int Year = -1;           // leading number of the "date" tag
    int Track = -1;          // leading number of the "track" tag
    std::string Title, Author, Copyright, Comment, Album, Genre;
};

// The file, its description and its error text; picture decoding is TFFDecoder's.
class TCustomDecoder : public TFFBaseComponent {
  public:
    ~TCustomDecoder() override;

    // Opens a file; `formatName` forces an input format, empty detects it.
    bool LoadFile(const std::string& fileName, const std::string& formatName = {});
    virtual void CloseFile();
    // Uses a context opened elsewhere, without owning it.
    void AttachFormatContext(AVFormatContext* context);
    // Hands the file this decoder opened, as the open left it, to a new owner that closes
    // it with CloseInputURL; null when it holds no file of its own. The decoder is closed.
    AVFormatContext* ReleaseFormatContext();

    // Lines ended by CR LF; empty without a file.
    std::string FileInfoText();
    TFileStreamInfo FileStreamInfo();
    // One picture's time in microseconds at the first video stream's average rate; 0 when
    // the file has no video or states no rate.
    int64_t VideoFrameDuration() const;
    std::string FileName() const;

    const std::string& LastErrMsg() const { return lastErrMsg_; }
    const std::string& FormatName() const { return formatName_; }
    AVFormatContext* FormatContext() const { return formatContext_; }
    int64_t FileSize() const { return fileSize_; }
    int StreamCount() const { return streamCount_; }
    int ProgramCount() const { return programCount_; }
    int AudioStreamCount() const { return audioStreamCount_; }
    int VideoStreamCount() const { return videoStreamCount_; }
    int SubtitleStreamCount() const { return subtitleStreamCount_; }
    int FirstAudioStream() const { return firstAudioStream_; }
    int FirstVideoStream() const { return firstVideoStream_; }
    int FirstSubtitleStream() const { return firstSubtitleStream_; }

  protected:
    TCustomDecoder() = default;
    virtual void ReadFileInfo();
    // Logs the text at the level of a library level number and keeps it as LastErrMsg.
    void ReportError(int libraryLevel, const std::string& text);
    // Throws when one of the probe's libraries is not loaded.
    static void CheckLibraries();
    bool OwnsContext() const { return ownsContext_; }

  private:
    std::string StreamLine(unsigned index) const;

    AVFormatContext* formatContext_ = nullptr;
    bool ownsContext_ = false;
    std::string lastErrMsg_;
    std::string formatName_;
    int64_t fileSize_ = -1;
    int streamCount_ = -1;
    int programCount_ = -1;
    int audioStreamCount_ = -1;
    int videoStreamCount_ = -1;
    int subtitleStreamCount_ = -1;
    int firstAudioStream_ = -1;
    int firstVideoStream_ = -1;
    int firstSubtitleStream_ = -1;
};

class TFFDecoder : public TCustomDecoder {
  public:
    ~TFFDecoder() override;

    void CloseFile() override;

    // Decoding threads of the codecs opened from now on; 0, the default, is one per core.
    // One thread starts far faster, which is what a single picture such as a thumbnail needs.
    void SetThreadCount(int count) { threadCount_ = count; }

    // The next picture of a video stream; -1 takes the selected or the first video stream.
    bool Decode(int streamIndex = -1);
    // The decoded picture as a 24-bit bitmap; black and false when it cannot be converted.
    bool CopyToBitmap(TBitmap& bitmap);

    int DefaultStream() const { return defaultStream_; }
    int64_t DefaultStartTime() const { return defaultStartTime_; }
    int VideoStream() const { return videoStream_; }
    bool EndOfStream() const { return endOfStream_; }
    bool PictureReady() const { return pictureReady_; }
    AVPixelFormat PixelFormat() const { return pixelFormat_; }
    int FrameWidth() const { return frameWidth_; }
    int FrameHeight() const { return frameHeight_; }
    bool KeyFrame() const { return keyFrame_; }
    int PictureType() const { return pictureType_; }
    int64_t FramePTS() const { return framePTS_; }  // microseconds from the stream's start
    int64_t PacketDTS() const { return packetDTS_; }
    int64_t PacketPTS() const { return packetPTS_; }
    int PacketStream() const { return packetStream_; }
    int64_t FramePosition() const { return framePosition_; }
    int64_t PreviousPTS() const { return previousPTS_; }
    int64_t PreviousPosition() const { return previousPosition_; }

  protected:
    void ReadFileInfo() override;

  private:
    int SelectVideoStream(int index);
    AVCodecContext* OpenVideoCodec(int index);
    void CloseVideoCodec();
    bool ReceivePicture(AVCodecContext* codec, int stream);
    void StorePicture(AVFrame* frame);
    void ResetPicture();

    TCodecContextPtr openCodec_;
    int openCodecStream_ = -1;
    TFramePtr frame_;    // receives the decoder's pictures
    TFramePtr picture_;  // the last picture, while PictureReady
    TPacketPtr packet_;
    TFrameBitmap converter_{24};
    int threadCount_ = 0;
    int defaultStream_ = -1;
    int64_t defaultStartTime_ = 0;
    int videoStream_ = -1;
    bool endOfStream_ = false;

    AVPixelFormat pixelFormat_ = AV_PIX_FMT_NONE;
    int frameWidth_ = -1;
    int frameHeight_ = -1;
    bool keyFrame_ = false;
    int pictureType_ = 0;
    int64_t framePTS_ = AV_NOPTS_VALUE;
    int64_t packetDTS_ = AV_NOPTS_VALUE;
    int64_t packetPTS_ = AV_NOPTS_VALUE;
    int packetStream_ = -1;
    int64_t framePosition_ = -1;
    int64_t previousPTS_ = AV_NOPTS_VALUE;
    int64_t previousPosition_ = -1;
    bool pictureReady_ = false;
};
