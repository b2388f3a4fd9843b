#pragma once
// The options of a job: the option vocabulary, the option text and records, presets and
// targets, and the state they write (TJobOptions and the library's option context). Options
// accumulate here until adding a file or a stream consumes them. The few options that act on
// the job itself (a new stream, the length of the run) go to its host.
//
// Used on the thread that describes the job, before it starts.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "FFLog.h"
#include "OptionContext.h"
#include "TaskOptions.h"
#include "options/JobOptions.h"
#include "options/OptionText.h"

// What the options ask of the job they describe.
class TOptionHost {
  public:
    // "newvideo", "newaudio", "newsubtitle": a stream of the kind in the last output file.
    virtual void AddStream(TStreamKind kind) = 0;
    virtual int OutputFileCount() const = 0;
    // The frame rates of the inputs' video streams in order, for detecting a target's norm.
    virtual std::vector<AVRational> InputVideoRates() const = 0;
    // A recording time was set: the length that progress is reported against.
    virtual void SetProgressTotal(int64_t total) = 0;

  protected:
    ~TOptionHost() = default;
};

class TOptionStage {
  public:
    // Log lines name `logSender`, the job.
    TOptionStage(TOptionHost& host, const void* logSender) : host_(host), logSender_(logSender) {}
    TOptionStage(const TOptionStage&) = delete;
    TOptionStage& operator=(const TOptionStage&) = delete;

    // Every option default, with a fresh option context whose scaler uses bicubic scaling.
    void Reset();
    // Frees the option context; options then only reach the engine's own fields.
    void ReleaseContext() { optionContext_.reset(); }

    // One option by its exact name; names the engine does not know go to the library's
    // named options, whose refusal is ignored here. Refusals raise FFmpegException and
    // leave the option's field unchanged.
    void Set(const std::string& name, const std::string& value);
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

    // The library's named options. What no generic context takes is kept for the encoders
    // and muxers that know it.
    bool SetLibraryOption(const std::string& name, const std::string& value);
    // Sets the kept options for `target` (PrivateTarget or kMuxerTarget) that the object's
    // own class knows: an encoder's or muxer's private data.
    void ApplyPrivateOptions(void* object, unsigned target) const;
    void SetRecordingTime(int64_t time);

    TJobOptions& Values() { return opt_; }
    const TJobOptions& Values() const { return opt_; }
    // Null before Reset and after ReleaseContext.
    TOptionContext* Context() const { return optionContext_.get(); }

  private:
    struct TOptionCall {
        const std::string& Name;
        const std::string& Value;
        TStreamKind Kind;
    };
    struct TOptionRow {
        const char* Name;
        void (*Apply)(TOptionStage& stage, const TOptionCall& call);
        TStreamKind Kind = skVideo;  // for the options that exist once per stream kind
    };
    // The option vocabulary, one table per group of options.
    static std::span<const TOptionRow> FileOptionRows();
    static std::span<const TOptionRow> VideoOptionRows();
    static std::span<const TOptionRow> StreamOptionRows();

    void Log(TLogLevel level, const std::string& text) const {
        GetLogger().Log(logSender_, level, text);
    }
    void SetBitrateOption(const std::string& name, const std::string& value);
    // Cuts a band off the picture ('t', 'b', 'l' or 'r'); false when the value is ignored.
    bool SetCropBand(char side, const std::string& value);
    void SetCodecName(TStreamKind kind, const std::string& value);
    void SetTargetOption(const std::string& value);
    // `letter` is the preset option's first letter: 'v', 'a', 's' or 'f'.
    void ApplyPresetLine(const std::string& key, const std::string& line, const TOptionPair& pair,
                         char letter, bool builtIn);

    TOptionHost& host_;
    const void* logSender_;
    TJobOptions opt_;
    std::unique_ptr<TOptionContext> optionContext_;
};
