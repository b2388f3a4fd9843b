#pragma once
// One transcoding job. A caller describes it entirely through named options, the way a
// command-line transcoder is driven: options accumulate in the option state, and adding an
// input file, an output file or a stream consumes the options set so far. The job owns
// everything it creates in the media libraries.
//
// The concerns live in files of their own: the option vocabulary (FFmpegOptions.cpp and the
// FFmpeg*Options.cpp tables), option text and records (FFmpegRecords.cpp), presets and
// targets (FFmpegPresets.cpp, FFmpegTargets.cpp), files and streams (FFmpegInput.cpp,
// FFmpegOutput.cpp, FFmpegStreams.cpp, FFmpegCodecs.cpp) and the release
// (FFmpegRelease.cpp). The job's state is FFmpegState.h.
//
// Used on the thread that builds the job, before it starts.

#include <memory>
#include <span>
#include <string>

#include "FFmpegState.h"
#include "FFLog.h"
#include "OptionContext.h"
#include "OptionText.h"
#include "TaskOptions.h"

class TCustomFFmpeg {
public:
    TCustomFFmpeg() = default;
    TCustomFFmpeg(const TCustomFFmpeg&) = delete;
    TCustomFFmpeg& operator=(const TCustomFFmpeg&) = delete;
    virtual ~TCustomFFmpeg();

    // Frees whatever a previous use left and restores every option default, with a fresh
    // option context whose scaler uses bicubic scaling. Does nothing while the libraries
    // are not loaded.
    void ResetJob();

    // One option by its exact name; names the engine does not know go to the library's
    // named options, whose refusal is ignored here. Refusals raise FFmpegException and
    // leave the option's field unchanged.
    void SetEngineOption(const std::string& name, const std::string& value);
    // Option text: one "name=value" per line (CR LF, CR, LF or "<CRLF>"). The codec and
    // size lines apply only when `admitCodecAndSize` is true.
    void ApplyOptionText(const std::string& text, bool admitCodecAndSize);

    // The records of the encoder component, applied around adding the file. An empty
    // FileName of the record is filled with `fileName`.
    void ApplyInputOptions(TInputOptions& options, const TPathFileName& fileName);
    void ApplyOutputOptions(TOutputOptions& options, const TPathFileName& fileName);
    // After the output was added: the streams of the "newaudio", "newvideo" and
    // "newsubtitle" lines of the record's option text, each with its per-stream options.
    void AddRecordStreams(const TOutputOptions& options);

    // "apre", "vpre", "spre" and "fpre".
    void ApplyPreset(const std::string& kind, const std::string& value);
    // `standard` is "pal", "ntsc", "film" or anything else for detection.
    void SetTarget(const std::string& kind, const std::string& standard,
                   const std::string& fallback);

    // Looks a codec up by name; an empty name succeeds with none. False with
    // LastErrorText for an unknown, mistyped or experimental codec.
    bool FindCodec(const std::string& name, AVMediaType type, bool encoder, int strictness,
                   const AVCodec*& codec);
    // False with LastErrorText when the file cannot be used; raises for misuse.
    bool OpenInput(const TPathFileName& fileName);
    // The number of output files, or -1 with LastErrorText.
    int AddOutput(const TPathFileName& fileName, bool join);
    void NewVideoStream(int output);
    void NewAudioStream(int output);
    void NewSubtitleStream(int output);

    // Frees every input, output, stream and buffer the job holds; output files that stayed
    // empty are deleted. Does nothing while the libraries are not loaded.
    void ReleaseAll();

    const TJobOptions& Options() const { return opt_; }
    const TOptionContext* OptionContext() const { return optionContext_.get(); }
    const std::string& LastErrorText() const { return lastErrorText_; }
    int InputCount() const { return int(inputs_.size()); }
    const TInputFile& InputFile(int index) const { return *inputs_[size_t(index)]; }
    // In join mode one file stands for every input: entry k belongs to input k.
    int OutputCount() const { return joining_ ? InputCount() : int(outputs_.size()); }
    const TOutputFile& OutputFile(int index) const {
        return *outputs_[joining_ ? 0 : size_t(index)];
    }
    bool Joining() const { return joining_; }
    bool UseFilters() const { return useFilters_; }
    int64_t ProgressTotal() const { return progressTotal_; }

private:
    struct TOptionCall {
        const std::string& Name;
        const std::string& Value;
        TStreamKind Kind;
    };
    struct TOptionRow {
        const char* Name;
        void (*Apply)(TCustomFFmpeg& job, const TOptionCall& call);
        TStreamKind Kind = skVideo;  // for the options that exist once per stream kind
    };
    // The option vocabulary, one table per group of options.
    static std::span<const TOptionRow> FileOptionRows();
    static std::span<const TOptionRow> VideoOptionRows();
    static std::span<const TOptionRow> StreamOptionRows();

    void Log(TLogLevel level, const std::string& text) { GetLogger().Log(this, level, text); }

    // The library's named options (FFmpegLibraryOptions.cpp). What no generic context
    // takes is kept for the encoders and muxers that know it.
    bool SetLibraryOption(const std::string& name, const std::string& value);
    // Sets the kept options for `target` (PrivateTarget or kMuxerTarget) that the object's
    // own class knows: an encoder's or muxer's private data.
    void ApplyPrivateOptions(void* object, unsigned target) const;
    void SetBitrateOption(const std::string& name, const std::string& value);
    void SetCodecName(TStreamKind kind, const std::string& value);
    void SetRecordingTime(int64_t time);
    void SetTargetOption(const std::string& value);
    // `letter` is the preset option's first letter: 'v', 'a', 's' or 'f'.
    void ApplyPresetLine(const std::string& key, const std::string& line,
                         const TOptionPair& pair, char letter, bool builtIn);

    // Files and streams.
    struct TEncoderChoice {
        const AVCodec* Encoder = nullptr;  // null when the library has none for the codec
        AVCodecID Id = AV_CODEC_ID_NONE;
    };
    void CleanUpInput();
    void ReadStreamProperties(TInputFile& input, int index,
                              const AVCodec* const (&decoders)[kStreamKinds]);
    int Strictness(TStreamKind kind) const;
    // The encoder named for the kind, or the format's default for it.
    TEncoderChoice ChooseEncoder(const TOutputFile& file, TStreamKind kind);
    bool CreateDefaultStreams(TOutputFile& file, bool join);
    void NewStream(TOutputFile& file, TStreamKind kind);
    void SetUpVideoStream(const TOutputFile& file, TOutputFileStream& entry);
    void SetUpAudioStream(const TOutputFile& file, TOutputFileStream& entry);
    void JoinInputs();

    TJobOptions opt_;
    std::unique_ptr<TOptionContext> optionContext_;
    std::vector<std::unique_ptr<TInputFile>> inputs_;
    std::vector<std::unique_ptr<TOutputFile>> outputs_;
    bool joining_ = false;
    bool useFilters_ = false;
    int64_t progressTotal_ = -1;
    std::string lastErrorText_;
};
