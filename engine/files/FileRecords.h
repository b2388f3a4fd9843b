#pragma once
// The records of a job's files: the opened input files and the output files with their
// streams. The setup and the loop read them; their own per-run tables refer to them.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "FFHandles.h"
#include "MatroskaChapters.h"
#include "options/JobOptions.h"
#include "run/BitstreamFilters.h"

// Closes an input opened through the unicode-aware opener.
struct TInputFormatClose {
    void operator()(AVFormatContext* context) const;
};
using TInputFormatPtr = std::unique_ptr<AVFormatContext, TInputFormatClose>;

// Codec contexts are opened and closed by the setup and the loop, under CodecLock.
struct TInputFileStream {
    TCodecContextPtr Decoder;                // the stream's parameters; opened by the setup
    const AVCodec* ForcedDecoder = nullptr;  // named by "vcodec", "acodec" or "scodec"
};

struct TInputFile {
    TInputFormatPtr Context;
    int64_t TSOffset = 0;  // added to every timestamp read, microseconds
    // Microseconds of the file it was sought to for the start; none: read from its beginning.
    int64_t SoughtTo = AV_NOPTS_VALUE;
    std::array<double, kMaxStreams> TSScale{};
    std::vector<TInputFileStream> Streams;
};

struct TOutputFileStream {
    AVStream* Stream = nullptr;  // owned by the file's context
    // Made for Codec, whose own options (libx264's "partitions" ...) are already set on it:
    // it opens with avcodec_open2(Encoder, Codec, ...). For copies it only carries settings.
    TCodecContextPtr Encoder;
    // The encoder named or the format's default; null for copies and for a codec the
    // library has no encoder for.
    const AVCodec* Codec = nullptr;
    bool StreamCopy = false;
    TBsfChain Filters;
};

// The muxer's own options ("muxrate", "preload") are set on Context->priv_data, which the
// header writing keeps.
struct TOutputFile {
    TOutputFile() = default;
    TOutputFile(const TOutputFile&) = delete;
    TOutputFile& operator=(const TOutputFile&) = delete;
    ~TOutputFile();  // closes the file, then frees the context

    TFormatContextPtr Context;
    TPathFileName FileName;
    // The hidden name the file is written under until it is complete; it then takes FileName.
    TPathFileName WritingName;
    std::vector<TOutputFileStream> Streams;
    // The header is written but the file is no output yet: its trailer is missing, or no
    // packet went into it.
    bool Unfinished = false;
    int64_t ClosedSize = 0;        // bytes, once the complete file is closed
    int64_t Packets = 0;           // written into the file (while a run lasts, under its WriteLock)
    bool CopyAttachments = false;  // the inputs' attached files go into it
    bool CopyChapters = true;      // and their chapters
    // Matroska outputs: the names of each chapter in every language, in chapter order;
    // written into the file after its trailer.
    std::vector<TChapterNames> ChapterNames;
};
