// Running a job: on the caller's thread or a worker, to its end, stopped, paused, or failing;
// in every case the termination handler runs once and no broken or empty file stays behind.
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <thread>

#include "FFDecode.h"
#include "FFUtils.h"
#include "MainThread.h"
#include "ProcessCores.h"
#include "TranscodeHelpers.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

std::string Clip() {
    TTestMediaSpec spec = ClipSpec(64, 64, 3);
    spec.VideoOptions = {{"preset", "ultrafast"}, {"g", "5"}};
    return MediaFile("run-clip.mkv", spec);
}

enum TRunKind {
    rkWorker,       // on a worker, to its end
    rkStopFirst,    // on a worker stopped before it was resumed
    rkNeverStarted  // ended by FinishJob without ever being started
};

struct TOutcomeCase {
    const char* Name;
    // Describes the job and returns its output file.
    std::function<std::string(TCustomFFmpeg& job)> Describe;
    TRunKind Run;
    bool Finished, Failed;
    const char* Message;
    bool OutputKept;
};

class TOutcomeTest : public TJobTest, public ::testing::WithParamInterface<TOutcomeCase> {};

TEST_P(TOutcomeTest, TerminationHandlerRunsOnceWithTheOutcome) {
    const TOutcomeCase& outcome = GetParam();
    const std::string output = outcome.Describe(job);
    TRunRecord record;
    Record(job, record);
    if (outcome.Run == rkNeverStarted) {
        job.FinishJob(true);
        job.FinishJob(true);  // delivered once only
    } else if (TConvertThread* worker = job.StartJob(true)) {
        if (outcome.Run == rkStopFirst) job.StopJob(false);
        worker->Resume();
        job.Control().WorkerDone.Wait();
    }
    EXPECT_EQ(record.Terminations, 1);
    EXPECT_EQ(record.Finished, outcome.Finished);
    EXPECT_EQ(record.Failed, outcome.Failed);
    EXPECT_EQ(record.ErrorMessage, outcome.Message);
    EXPECT_EQ(fs::exists(output), outcome.OutputKept) << output;
    EXPECT_EQ(job.StartJob(true), nullptr);  // a job runs once
    EXPECT_EQ(record.Terminations, 1);
}

std::string CopyJob(TCustomFFmpeg& job, const char* name, const TOptionList& more = {}) {
    const std::string output = FreshOutput(name);
    Describe(job, {Clip()}, CopyOptions(more), output);
    return output;
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, TOutcomeTest,
    ::testing::Values(
        TOutcomeCase{"Success", [](TCustomFFmpeg& job) { return CopyJob(job, "success.mkv"); },
                     rkWorker, true, false, "", true},
        // Stopped before its first packet: a file without pictures or sound is no output.
        TOutcomeCase{"StopBeforeStart",
                     [](TCustomFFmpeg& job) { return CopyJob(job, "stopped.mkv"); }, rkStopFirst,
                     false, false, "", false},
        // Nothing under the final name: the empty file under its temporary name goes with the
        // job's release.
        TOutcomeCase{"NeverStarted", [](TCustomFFmpeg& job) { return CopyJob(job, "never.mkv"); },
                     rkNeverStarted, false, false, "", false},
        TOutcomeCase{"SetupFailure",
                     [](TCustomFFmpeg& job) {
                         return CopyJob(job, "unmapped.mkv", {{"map", "0:0"}});
                     },
                     rkWorker, false, true,
                     "Number of stream maps must match number of output streams", false},
        // Run to its end without a packet to write: a failure, and no file.
        TOutcomeCase{"NothingToConvert",
                     [](TCustomFFmpeg& job) {
                         return CopyJob(job, "nothing.mkv", {{"ss", "10"}});
                     },
                     rkWorker, false, true,
                     "Output file #0 received nothing: the source gave nothing to convert", false},
        TOutcomeCase{"NoInput",
                     [](TCustomFFmpeg& job) {
                         const std::string output = FreshOutput("no-input.mkv");
                         EXPECT_GT(job.AddOutput(output, false), 0);
                         return output;
                     },
                     rkWorker, false, true, "At least one input file must be specified", false},
        TOutcomeCase{"NoOutput",
                     [](TCustomFFmpeg& job) {
                         EXPECT_TRUE(job.OpenInput(Clip()));
                         return FreshOutput("no-output.mkv");
                     },
                     rkWorker, false, true, "At least one output file must be specified", false}),
    [](const auto& info) { return std::string(info.param.Name); });

// Re-encoded, each stream's encoder works on a thread of its own.
const TOptionList kEncoded = {{"vcodec", "mpeg4"}, {"acodec", "pcm_s16le"}};

class TJobRunTest : public TJobTest {
  protected:
    // A copy (or a re-encoding) with frequent reports; a slow one reads at the source's own
    // rate, so that it lasts as long as the clip.
    std::string DescribeCopy(const char* name, bool slow = true, bool encoded = false) {
        if (slow) job.SetEngineOption("re", "1");
        const std::string output = FreshOutput(name);
        EXPECT_TRUE(Describe(job, {Clip()}, encoded ? kEncoded : CopyOptions(), output));
        job.Control().ReportInterval = 50000;
        return output;
    }

    static void ExpectValidAndShorter(const std::string& output, double seconds) {
        TFFDecoder probe;
        ASSERT_TRUE(probe.LoadFile(output)) << probe.LastErrMsg();
        const TFileStreamInfo info = probe.FileStreamInfo();
        EXPECT_GT(info.Duration, 0);
        EXPECT_LT(info.Duration, int64_t(seconds * 1e6));
        EXPECT_TRUE(probe.Decode());
    }
};

class TStopTest : public TJobRunTest, public ::testing::WithParamInterface<bool> {};

TEST_P(TStopTest, StopMidwayLeavesAValidShorterFile) {
    const std::string output = DescribeCopy("stopped-midway.mkv", true, GetParam());
    TRunRecord record;
    Record(job, record);
    std::atomic<int64_t> reached{0};
    job.Control().OnProgress = [&reached](TCustomFFmpeg& running, const TProgressReport& report) {
        reached = report.OutputTime;
        if (report.OutputTime >= 500000) running.StopJob(false);
    };
    job.StartJob(true)->Resume();
    job.Control().WorkerDone.Wait();
    EXPECT_GE(reached, 500000);
    EXPECT_EQ(record.Terminations, 1);
    EXPECT_FALSE(record.Finished);
    EXPECT_FALSE(record.Failed) << record.ErrorMessage;
    ExpectValidAndShorter(output, 2);
}

TEST_P(TStopTest, StopEndsAPausedJob) {
    const std::string output = DescribeCopy("paused.mkv", true, GetParam());
    TRunRecord record;
    Record(job, record);
    std::atomic<int> reports{0};
    std::atomic<bool> pause{false};
    job.Control().OnProgress = [&](TCustomFFmpeg& running, const TProgressReport&) {
        ++reports;
        if (!pause.exchange(true)) running.PauseJob();
    };
    job.StartJob(true)->Resume();
    for (int wait = 0; wait < 500 && reports == 0; ++wait) std::this_thread::sleep_for(10ms);
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(reports, 1);  // held since the first report
    EXPECT_EQ(record.Terminations, 0);
    job.StopJob(true);
    EXPECT_EQ(record.Terminations, 1);
    EXPECT_FALSE(record.Finished);
    EXPECT_FALSE(record.Failed) << record.ErrorMessage;
    ExpectValidAndShorter(output, 1);
}

INSTANTIATE_TEST_SUITE_P(CopiedOrEncoded, TStopTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Encoded" : "Copied"; });

TEST_F(TJobRunTest, WaitingStopServesTheWorkersHandOff) {
    THeadlessDispatcher dispatcher;
    SetMainThreadDispatcher(&dispatcher);
    const std::string output = DescribeCopy("handed-off.mkv");
    TRunRecord record;
    Record(job, record);
    std::atomic<int> handedOff{0};
    job.Control().OnProgress = [&handedOff](TCustomFFmpeg&, const TProgressReport&) {
        RunInMainThread([&handedOff] { ++handedOff; });
    };
    job.StartJob(true)->Resume();
    std::this_thread::sleep_for(200ms);  // the worker now waits for this thread
    job.StopJob(true);
    SetMainThreadDispatcher(nullptr);
    EXPECT_GE(handedOff, 1);
    EXPECT_EQ(record.Terminations, 1);
    EXPECT_FALSE(record.Failed) << record.ErrorMessage;
}

TEST_F(TJobRunTest, ReportsArriveAndTheLastIsFinal) {
    const std::string output = DescribeCopy("reported.mkv", false);
    TRunRecord record;
    Record(job, record);
    job.Control().ReportInterval = 0;
    job.StartJob(false);
    ASSERT_GE(record.Reports.size(), 2u);
    const TProgressReport& last = record.Reports.back();
    EXPECT_EQ(last.InputIndex, -1);
    EXPECT_EQ(last.FrameNo, 75);
    EXPECT_FLOAT_EQ(last.Quantizer, -1);  // copied video
    EXPECT_NEAR(double(last.OutputTime), 3e6, 50000);
    EXPECT_EQ(last.OutputSize, int64_t(fs::file_size(output)));
    EXPECT_EQ(last.TotalTime, job.Files().ProgressTotal());
    for (size_t i = 0; i + 1 < record.Reports.size(); ++i) {
        EXPECT_EQ(record.Reports[i].InputIndex, 0);
        EXPECT_LE(record.Reports[i].OutputTime, record.Reports[i + 1].OutputTime);
    }
}

TEST_F(TJobRunTest, AudioOnlyReportsHaveNoPictures) {
    ASSERT_TRUE(Describe(job, {Clip()}, CopyOptions({{"vn", ""}}), FreshOutput("sound.mka")));
    TRunRecord record;
    Record(job, record);
    job.Control().ReportInterval = 0;
    TLogCapture log;
    job.StartJob(false);
    ASSERT_FALSE(record.Reports.empty());
    for (const TProgressReport& report : record.Reports) {
        EXPECT_EQ(report.FrameNo, -1);
        EXPECT_EQ(report.FramesPerSecond, -1);
        EXPECT_FLOAT_EQ(report.Quantizer, -1);
    }
    EXPECT_TRUE(log.Has(llVerbose, "video:0kB audio:"));
    EXPECT_TRUE(log.Has(llVerbose, "muxing overhead"));
}

// Partway through, the timestamps leap some 49 days ahead. A constant-rate output would
// repeat the last picture across the gap for ever; the conversion ends before the leap. With
// B pictures, a P picture is decoded before the leap and shown after it: it must not carry
// the output across the gap either.
TEST_F(TJobRunTest, ALeapInTheTimelineEndsTheConversionBeforeIt) {
    struct TLeapSource {
        const char* Name;
        std::string Codec;
        std::vector<std::pair<std::string, std::string>> Options;
        double JumpAt;
    };
    const TLeapSource sources[] = {
        {"leap.mkv", "libx264", {{"preset", "ultrafast"}}, 0.5},
        {"leap-hevc.mkv", "libx265", {{"preset", "ultrafast"}, {"bf", "3"}}, 0.92},
    };
    for (const TLeapSource& source : sources) {
        SCOPED_TRACE(source.Name);
        TTestMediaSpec spec = SmallVideo(2);
        spec.VideoCodec = source.Codec;
        spec.VideoOptions = source.Options;
        spec.AudioCodec = "aac";
        spec.JumpAt = source.JumpAt;
        spec.JumpBy = 4294967.296;
        const std::string output = FreshOutput("leap.mp4");
        TCustomFFmpeg leaping;
        leaping.ResetJob();
        ASSERT_TRUE(Describe(leaping, {MediaFile(source.Name, spec)},
                             {{"vcodec", "libx264"}, {"preset", "ultrafast"}, {"acodec", "aac"}},
                             output));
        TRunRecord record;
        Record(leaping, record);
        TLogCapture log;
        TConvertThread* worker = leaping.StartJob(true);
        ASSERT_NE(worker, nullptr);
        worker->Resume();
        const bool ended = leaping.Control().WorkerDone.WaitFor(60s);
        if (!ended) {
            leaping.StopJob(false);
            leaping.Control().WorkerDone.Wait();
        }
        ASSERT_TRUE(ended) << "still converting after a minute";
        EXPECT_TRUE(record.Finished) << record.ErrorMessage;
        EXPECT_TRUE(log.Has(llWarning, "Timestamps of stream #0."));
        const TMediaPackets packets = ReadPackets(output);
        ASSERT_EQ(packets.Error, "");
        const TStreamPackets* video = packets.Of(AVMEDIA_TYPE_VIDEO);
        ASSERT_NE(video, nullptr);
        // The pictures before the leap (with B pictures, some shown just after it were
        // stamped before it), each once: none dropped, none repeated across the gap.
        EXPECT_GE(video->End, int64_t(source.JumpAt * 1e6));
        EXPECT_LE(video->End, int64_t(source.JumpAt * 1e6) + 100'000);
        EXPECT_EQ(video->Count, video->End / 40'000);
    }
}

// The threads a real run's decoder has, from its verbose line; -1 when it logged none.
int DecoderThreadsOfRun(TCustomFFmpeg& job) {
    TLogCapture log;
    job.StartJob(false);
    for (const TLogInfo& line : log.Lines) {
        int threads = 0;
        if (std::sscanf(line.LogMsg.c_str(), "Input stream #0.0 decodes on %d threads", &threads) ==
            1)
            return threads;
    }
    return -1;
}

// Kept at its size, a source stored as cameras store it (lossless, grain: bits per pixel to
// spare) needs several decoding threads to keep up with the encoder; one compressed for
// delivery needs one.
TEST_F(TJobRunTest, ACameraStoredSourceDecodesOnSeveralThreadsADeliveredOneOnOne) {
    if (CoresOfThisProcess() < 3) GTEST_SKIP() << "needs three cores";
    TTestMediaSpec camera = SmallVideo(1);
    camera.Detailed = true;
    camera.VideoOptions = {{"preset", "ultrafast"}, {"qp", "0"}};
    TTestMediaSpec delivered = camera;
    delivered.VideoOptions = {{"preset", "ultrafast"}, {"crf", "30"}};
    struct TCase {
        const char* Name;
        const TTestMediaSpec& Spec;
        bool Several;
    };
    const TCase cases[] = {{"decoded-camera-stored.mkv", camera, true},
                           {"decoded-delivered.mkv", delivered, false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TCustomFFmpeg run;  // a job runs once
        run.ResetJob();
        ASSERT_TRUE(Describe(run, {MediaFile(c.Name, c.Spec)}, {{"vcodec", "mpeg4"}},
                             FreshOutput(std::string(c.Name) + ".mkv")));
        const int threads = DecoderThreadsOfRun(run);
        if (c.Several) {
            EXPECT_GE(threads, 2);
            EXPECT_LE(threads, CoresOfThisProcess());
        } else {
            EXPECT_EQ(threads, 1);
        }
    }
}

// A limit on the size of the files the process writes, standing in for a full disk.
class TFileSizeLimit {
  public:
    explicit TFileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        signal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~TFileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, signal_);
    }

  private:
    rlimit saved_{};
    void (*signal_)(int);
};

// Copied packets are written by the job's thread, encoded ones by their encoders' threads:
// raw sound fills the write buffer long before the end, so the failure comes from there.
// Nothing of the failed file stays, under its final name or its temporary one.
TEST_F(TJobRunTest, WriteFailureEndsTheJobWithAnError) {
    const TOptionList encodedAndRaw = [] {
        TOptionList options = kEncoded;
        options.push_back({"f", "matroska"});
        return options;
    }();
    const std::string clip = Clip();
    for (const TOptionList& options : {CopyOptions({{"f", "matroska"}}), encodedAndRaw}) {
        const std::string output = FreshOutput("no-room.mkv");
        TCustomFFmpeg failing;
        failing.ResetJob();
        ASSERT_TRUE(Describe(failing, {clip}, options, output));
        const std::string writing = failing.Files().OutputFile(0).WritingName;
        TRunRecord record;
        Record(failing, record);
        {
            TFileSizeLimit limit(8192);
            failing.StartJob(false);
        }
        EXPECT_EQ(record.Terminations, 1);
        EXPECT_TRUE(record.Failed);
        // The failure names the file, in plain words.
        EXPECT_EQ(record.ErrorMessage, FormatAVError(output, AVERROR(EFBIG)));
        failing.ReleaseAll();
        EXPECT_FALSE(fs::exists(output));
        EXPECT_FALSE(fs::exists(writing));
    }
}

}  // namespace
