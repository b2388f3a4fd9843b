#pragma once
// Shared by the engine tests: generated media, captured log lines and a job fresh from
// ResetJob.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "FFLog.h"
#include "TestMediaFiles.h"
#include "job/FFmpeg.h"

// The file `name` in the test folder, generated from `spec` on first use; the test fails
// when generation does.
std::string MediaFile(const std::string& name, const TTestMediaSpec& spec);

// A small picture-only clip: 64x64 at 25 frames per second.
TTestMediaSpec SmallVideo(double seconds = 1);

// The message of the exception the call raises; empty when it raises none.
std::string ErrorOf(const std::function<void()>& call);

// An option of a library object as text; empty when it has no such option.
std::string OptionValue(void* object, const char* name);

// Collects the logger's messages while it exists.
class TLogCapture {
  public:
    TLogCapture();
    ~TLogCapture();
    // Whether a message of that level holds the text.
    bool Has(TLogLevel level, const std::string& text) const;
    std::vector<TLogInfo> Lines;

  private:
    TLogLevel savedLevel_;
    bool savedTrigger_;
};

// While it exists the filter library cannot be loaded: the loader is pointed at a folder
// where a file of its name is no library.
class TBrokenFilterLibrary {
  public:
    TBrokenFilterLibrary();
    ~TBrokenFilterLibrary();
    std::string Path;  // that file
};

class TJobTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(LoadEncoderLibraries(error)) << error;
        job.ResetJob();
    }
    TCustomFFmpeg job;
};
