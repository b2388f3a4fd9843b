#include "run/RunStage.h"

#include "job/FFmpeg.h"

TRunStage::TRunStage(TCustomFFmpeg& job, TTranscodeTables& run)
    : job_(job),
      files_(job.files_),
      opt_(job.opt_),
      options_(job.options_),
      inputs_(job.files_.Inputs()),
      outputs_(job.files_.Outputs()),
      joining_(job.files_.Joining()),
      threadShare_(job.threadShare_),
      control_(job.control_),
      audioBlock_(job.audioBlock_),
      videoHooks_(job.videoHooks_),
      run_(&run),
      openEncoders_(job.openEncoders_),
      openDecoders_(job.openDecoders_) {}

void TRunStage::Log(TLogLevel level, const std::string& text) const {
    GetLogger().Log(&job_, level, text);
}
