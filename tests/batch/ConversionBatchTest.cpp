// The conversion batch: queueing and its refusals, how each task's end is judged, and what a
// start comes to.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ConversionBatch.h"
#include "MainThread.h"
#include "TestMediaFiles.h"

namespace {

class ConversionBatchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(LoadEncoderLibraries(error)) << error;
    }
    void TearDown() override { encoder_.ClearTasks(); }

    static std::string Media(const std::string& name, const TTestMediaSpec& spec) {
        std::string error;
        const std::string path = GeneratedFile(name, spec, error);
        EXPECT_EQ(error, "") << name;
        return path;
    }
    // A copy of `source` into a new Matroska file of the test folder, every track kept.
    TQueueResult QueueCopy(const std::string& source, const std::string& output) {
        TInputOptions input;
        input.FileName = source;
        TOutputOptions options;
        options.FileName = TestFolder() + output;
        std::filesystem::remove(options.FileName);
        options.VideoCodec = options.AudioCodec = options.SubtitleCodec = "copy";
        return batch_.Queue(input, options);
    }

    TInstalledHeadlessDispatcher dispatcher_;
    TConversionBatch batch_{encoder_};
    TFFEncoder encoder_;
};

}  // namespace

// A refused conversion leaves nothing on the encoder, also when only its output was refused,
// and counts as failed like one refused before it was queued.
TEST_F(ConversionBatchTest, RefusalsLeaveNothingQueuedAndCountAsFailed) {
    const std::string clip = Media("clip.mkv", TTestMediaSpec{});
    TQueueResult result = QueueCopy(TestFolder() + "missing.mkv", "a.mkv");
    EXPECT_EQ(result.Task, -1);
    EXPECT_TRUE(result.InputRefused);
    EXPECT_NE(result.Error, "");
    result = QueueCopy(clip, "no/such/folder/b.mkv");
    EXPECT_EQ(result.Task, -1);
    EXPECT_FALSE(result.InputRefused);
    EXPECT_NE(result.Error, "");
    EXPECT_EQ(encoder_.TaskCount(), 0);
    batch_.Refuse();
    result = QueueCopy(clip, "c.mkv");
    EXPECT_EQ(result.Task, 0) << result.Error;
    EXPECT_EQ(encoder_.TaskCount(), 1);
    const TBatchCounts counts = batch_.Counts();
    EXPECT_EQ(counts.Failed, 3);
    EXPECT_EQ(counts.NotStarted, 1);
    EXPECT_TRUE(batch_.Tasks().count(0));
}

namespace {

TMachine posedMachine;  // what the batch below reads at each start
TMachine PosedMachine() {
    return posedMachine;
}

}  // namespace

// A job that alone needs more memory than is free is refused before it starts and leaves no
// file, as one the encoder refused; the figure is read again at each start.
TEST_F(ConversionBatchTest, AJobBeyondTheFreeMemoryIsRefusedAndLeavesNoFile) {
    const std::string clip = Media("clip.mkv", TTestMediaSpec{});
    posedMachine = {4, 1'000'000'000};
    TConversionBatch batch(encoder_, PosedMachine);
    TInputOptions input;
    input.FileName = clip;
    TOutputOptions output;
    output.FileName = TestFolder() + "full-hd.mkv";
    std::filesystem::remove(output.FileName);
    output.VideoCodec = "libx264";
    output.FrameSize = "1920x1080";
    TQueueResult result = batch.Queue(input, output, "640x360");
    EXPECT_EQ(result.Task, -1);
    EXPECT_FALSE(result.InputRefused);
    EXPECT_EQ(result.Error,
              "this conversion needs about 1.2 GB of memory, 1.0 GB are free: choose a smaller "
              "picture size or close other programs");
    EXPECT_EQ(encoder_.TaskCount(), 0);
    EXPECT_EQ(batch.Counts().Failed, 1);
    for (const auto& entry : std::filesystem::directory_iterator(TestFolder()))
        EXPECT_EQ(entry.path().filename().string().find("full-hd.mkv"), std::string::npos)
            << entry.path();

    posedMachine = {4, 2'000'000'000};
    batch.Clear();
    result = batch.Queue(input, output, "640x360");
    EXPECT_EQ(result.Task, 0) << result.Error;
}

// Each termination record becomes a typed outcome; only an output that really ends well
// before the stated length is short, and an output of unknown end is not. A completion whose
// file is not there (its folder deleted meanwhile) is a failure.
TEST_F(ConversionBatchTest, EndsBecomeOutcomesAndCounts) {
    const std::string clip = Media("clip.mkv", TTestMediaSpec{});
    const struct {
        TTerminateInfo End;
        TTaskOutcome Outcome;
    } cases[] = {
        {{0, true, false, {}, 9'980'000, 10'000'000}, TTaskOutcome::Completed},
        {{1, true, false, {}, 5'000'000, 10'000'000}, TTaskOutcome::CompletedShort},
        {{2, true, false, {}, -1, 10'000'000}, TTaskOutcome::Completed},
        {{3, false, true, "Disk full", 5'000'000, 10'000'000}, TTaskOutcome::Failed},
        {{4, false, false, {}, 5'000'000, 10'000'000}, TTaskOutcome::Stopped},
        {{6, true, false, {}, 10'000'000, 10'000'000}, TTaskOutcome::Failed},
    };
    const auto output = [](int task) {
        return TestFolder() + "out" + std::to_string(task) + ".mkv";
    };
    for (int task = 0; task < 7; ++task)
        ASSERT_EQ(QueueCopy(clip, "out" + std::to_string(task) + ".mkv").Task, task);
    for (int task = 0; task < 6; ++task) std::ofstream(output(task)) << "converted";
    TProgressInfo report;
    report.TaskIndex = 4;
    EXPECT_TRUE(batch_.Progress(report));
    report.TaskIndex = 7;
    EXPECT_FALSE(batch_.Progress(report));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.End.TaskIndex);
        const TTaskRecord* record = batch_.End(c.End);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->Outcome, c.Outcome);
        EXPECT_EQ(record->FailureText, c.End.TaskIndex == 6
                                           ? output(6) + ": the output file is missing"
                                           : c.End.FailureText);
        EXPECT_EQ(record->Begun, c.End.TaskIndex == 4);
    }
    EXPECT_EQ(batch_.End({7, true, false, {}}), nullptr);
    EXPECT_EQ(batch_.End({-1, true, false, {}}), nullptr);
    EXPECT_EQ(batch_.Tasks().at(5).Outcome, TTaskOutcome::NotStarted);

    const TBatchCounts counts = batch_.Counts();
    EXPECT_EQ(counts.Completed, 3);
    EXPECT_EQ(counts.Short, 1);
    EXPECT_EQ(counts.Failed, 2);
    EXPECT_EQ(counts.Stopped, 1);
    EXPECT_EQ(counts.NotStarted, 1);
    batch_.Clear();
    EXPECT_TRUE(batch_.Tasks().empty());
    EXPECT_EQ(batch_.Counts().Completed, 0);
}

// Real conversions: text tracks that end before the pictures and the sound leave a complete
// output, while the same file cut at half its bytes ends short.
TEST_F(ConversionBatchTest, TheOutputsPicturesAndSoundTellWhereItEnds) {
    TTestMediaSpec spec;
    spec.Duration = 10;
    spec.AudioStreams = 2;
    spec.SubtitleTracks = {{"subrip", {}, 9.2}, {"ass", {}, 9.2}};
    const std::string whole = Media("subtitled.mkv", spec);
    const std::string cut = TestFolder() + "subtitled-cut.mkv";
    std::filesystem::copy_file(whole, cut, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::resize_file(cut, std::filesystem::file_size(whole) / 2);
    ASSERT_EQ(QueueCopy(whole, "whole-copy.mkv").Task, 0);
    ASSERT_EQ(QueueCopy(cut, "cut-copy.mkv").Task, 1);
    encoder_.OnTerminate = [this](TCustomEncoder&, const TTerminateInfo& info) {
        batch_.End(info);
    };
    encoder_.StartTask(0);

    const TTaskRecord& complete = batch_.Tasks().at(0);
    EXPECT_EQ(complete.Outcome, TTaskOutcome::Completed);
    EXPECT_GT(complete.OutputTime, 9'900'000);
    EXPECT_NEAR(double(complete.TotalTime), 10e6, 0.1e6);
    const TTaskRecord& shortened = batch_.Tasks().at(1);
    EXPECT_EQ(shortened.Outcome, TTaskOutcome::CompletedShort);
    EXPECT_LT(shortened.OutputTime, 7'000'000);
    EXPECT_NEAR(double(shortened.TotalTime), 10e6, 0.1e6);
}

namespace {

int OpenFiles() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

}  // namespace

// A long queue holds no file open: each task after the first opens its source and creates
// its output only when it starts, a few at a time; one whose source went away since it was
// queued fails with the reason, and the others still complete.
TEST_F(ConversionBatchTest, QueuedTasksOpenTheirFilesOnlyWhenTheyStart) {
    const std::string clip = Media("clip.mkv", TTestMediaSpec{});
    const std::string vanishing = TestFolder() + "vanishing.mkv";
    std::filesystem::copy_file(clip, vanishing, std::filesystem::copy_options::overwrite_existing);
    const int before = OpenFiles();
    constexpr int kTasks = 40;
    for (int task = 0; task < kTasks; ++task)
        ASSERT_EQ(QueueCopy(task == kTasks - 1 ? vanishing : clip,
                            "queued" + std::to_string(task) + ".mkv")
                      .Task,
                  task);
    // The first keeps its source and output open; two files each for all would be 80.
    EXPECT_LE(OpenFiles() - before, 4);
    std::filesystem::remove(vanishing);

    bool allEnded = false;
    encoder_.OnTerminate = [&](TCustomEncoder&, const TTerminateInfo& info) {
        RunInMainThread([&, info] {
            if (info.TaskIndex < 0)
                allEnded = true;
            else
                batch_.End(info);
        });
    };
    encoder_.StartTask(4);
    while (!allEnded) dispatcher_.WaitAndProcess(std::chrono::milliseconds(20));
    const TBatchCounts counts = batch_.Counts();
    EXPECT_EQ(counts.Completed, kTasks - 1);
    EXPECT_EQ(counts.Failed, 1);
    const TTaskRecord& failed = batch_.Tasks().at(kTasks - 1);
    EXPECT_EQ(failed.Outcome, TTaskOutcome::Failed);
    EXPECT_NE(failed.FailureText.find("vanishing.mkv"), std::string::npos) << failed.FailureText;
    for (int task = 0; task < kTasks - 1; ++task)
        EXPECT_GT(
            std::filesystem::file_size(TestFolder() + "queued" + std::to_string(task) + ".mkv"),
            0u);
}
