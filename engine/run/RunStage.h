#pragma once
// What the setup and the loop of a run share: the job they run, with its options, files,
// hooks and controls, the run's tables and the codecs it opened. Both stages live only while
// the run lasts, on the thread that runs the job.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FFHandles.h"
#include "FFLog.h"
#include "audio/AudioBlock.h"
#include "files/FileRecords.h"
#include "files/JobFiles.h"
#include "job/JobControl.h"
#include "options/OptionStage.h"
#include "setup/TranscodeTables.h"
#include "video/VideoHooks.h"

class TCustomFFmpeg;

// A codec the setup opened; the job closes it under CodecLock when the run ends.
struct TOpenCodec {
    TCodecContextPtr* Context;
    TLibraryBuffer<uint8_t> StatsIn;  // an encoder's first-pass log
};

class TRunStage {
  protected:
    TRunStage(TCustomFFmpeg& job, TTranscodeTables& run);
    TRunStage(const TRunStage&) = delete;
    TRunStage& operator=(const TRunStage&) = delete;

    // Log lines name the job.
    void Log(TLogLevel level, const std::string& text) const;

    TCustomFFmpeg& job_;
    TJobFiles& files_;
    TJobOptions& opt_;
    TOptionStage& options_;
    std::vector<std::unique_ptr<TInputFile>>& inputs_;
    std::vector<std::unique_ptr<TOutputFile>>& outputs_;
    const bool joining_;
    const int threadShare_;
    TJobControl& control_;
    TAudioBlockStage& audioBlock_;
    TVideoHooks& videoHooks_;
    TTranscodeTables* const run_;
    std::vector<TOpenCodec>& openEncoders_;
    std::vector<TOpenCodec>& openDecoders_;
};
