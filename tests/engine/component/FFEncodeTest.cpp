#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>

#include "EngineFixtures.h"
#include "FFDecode.h"
#include "MainThread.h"
#include "TranscodeHelpers.h"
#include "component/FFEncode.h"

namespace {

// One end as the terminate handler received it. TaskIndex is the position in the task list, or -1
// for the end of the whole start. A stopped task has both Completed and Failed false. Thread is
// the caller of the handler, which tells a worker's report from an inline one.
struct TEnded {
    int TaskIndex;
    bool Completed, Failed;
    std::string FailureText;
    std::thread::id Thread;
};

// Drives an encoder from the test's thread, the main thread of the hand-offs.
class FFEncodeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        // A fatal failure in SetUp keeps the test body from running, so no test calls into
        // libraries that did not load.
        ASSERT_TRUE(LoadEncoderLibraries(error)) << error;
        encoder_.OnTerminate = [this](TCustomEncoder&, const TTerminateInfo& info) {
            // Two workers may end tasks at the same moment while the test's thread reads the list
            // through Ended().
            std::lock_guard lock(lock_);
            ended_.push_back({info.TaskIndex, info.Completed, info.Failed, info.FailureText,
                              std::this_thread::get_id()});
        };
    }

    // A copy task of a generated clip into the test folder.
    int AddCopyTask(const std::string& name, double seconds = 1) {
        TTestMediaSpec spec = SmallVideo(seconds);
        spec.AudioCodec = "aac";
        TInputOptions input;
        // The length in milliseconds is part of the name, so clips of different lengths do not
        // share a file: 1 second gives source-1000.mkv, 2 seconds source-2000.mkv.
        const std::string source = "source-" + std::to_string(int(seconds * 1000)) + ".mkv";
        const int index = encoder_.AddTask(MediaFile(source, spec), &input);
        // EXPECT is used because the ASSERT macros return without a value, which a function
        // returning int cannot do.
        EXPECT_GE(index, 0) << encoder_.LastErrMsg();
        TOutputOptions output;
        // Copying the packets avoids decoding and encoding, so these tasks exercise the task
        // handling rather than the codecs.
        output.VideoCodec = output.AudioCodec = "copy";
        output.DisableSubtitle = true;
        EXPECT_TRUE(encoder_.SetOutputFile(index, FreshOutput(name), &output))
            << encoder_.LastErrMsg();
        return index;
    }
    // Returns a copy made under the lock, so callers can look through it while workers go on
    // adding ends.
    std::vector<TEnded> Ended() {
        std::lock_guard lock(lock_);
        return ended_;
    }
    // Pumps the hand-offs until the end of the whole start arrived.
    bool WaitForAllEnded() {
        // The limit turns a hand-over that never comes into a failed test instead of a hang. The
        // steady clock is not moved by changes of the system time.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < limit) {
            dispatcher_.WaitAndProcess(std::chrono::milliseconds(5));
            const auto ended = Ended();
            // Looking at the last record is enough, since the end of the whole start comes after
            // those of its tasks.
            if (!ended.empty() && ended.back().TaskIndex == -1) return true;
        }
        return false;
    }

    // Installed until the encoder is gone: a test that ends early leaves tasks that still
    // hand calls over while the encoder stops them.
    TInstalledHeadlessDispatcher dispatcher_;
    TFFEncoder encoder_;
    std::mutex lock_;
    std::vector<TEnded> ended_;
};

}  // namespace

TEST_F(FFEncodeTest, ThreadedTasksEndOneByOneAndTheWholeStartLast) {
    for (const char* name : {"a.mkv", "b.mkv", "c.mkv"}) AddCopyTask(name);
    // Two threads for three tasks: one task has to wait until a worker is free.
    encoder_.StartTask(2);
    // Adding during a start is misuse and throws, unlike a file that cannot be opened, which gives
    // -1.
    EXPECT_THROW(encoder_.AddTask("x.mkv"), std::runtime_error);
    ASSERT_TRUE(WaitForAllEnded());
    const auto ended = Ended();
    // One record for each of the three tasks and one for the whole start.
    ASSERT_EQ(ended.size(), 4u);
    std::vector<int> tasks;
    for (size_t i = 0; i < 3; ++i) {
        tasks.push_back(ended[i].TaskIndex);
        EXPECT_TRUE(ended[i].Completed);
        EXPECT_FALSE(ended[i].Failed) << ended[i].FailureText;
        // The handler is called directly on the worker; ends are not handed to the main thread as
        // progress is.
        EXPECT_NE(ended[i].Thread, std::this_thread::get_id());
    }
    // With two workers the tasks may finish in any order, so only the set of indexes is compared.
    std::sort(tasks.begin(), tasks.end());
    EXPECT_EQ(tasks, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(ended[3].TaskIndex, -1);
    EXPECT_TRUE(encoder_.AllDone());
    for (const char* name : {"a.mkv", "b.mkv", "c.mkv"})
        EXPECT_GT(std::filesystem::file_size(TestFolder() + name), 0u);
    encoder_.ClearTasks();
    EXPECT_FALSE(encoder_.Working());
}

TEST_F(FFEncodeTest, UnthreadedTasksRunInsideStartTaskInOrder) {
    for (const char* name : {"a.mkv", "b.mkv", "c.mkv"}) AddCopyTask(name);
    // With 0 threads StartTask returns after the last end was told, so nothing has to be pumped
    // before reading the records.
    encoder_.StartTask(0);
    const auto ended = Ended();
    ASSERT_EQ(ended.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        // The expected indexes are 0, 1, 2 and then -1 for the start itself.
        EXPECT_EQ(ended[size_t(i)].TaskIndex, i < 3 ? i : -1);
        EXPECT_EQ(ended[size_t(i)].Thread, std::this_thread::get_id());
    }
}

TEST_F(FFEncodeTest, StopEndsRunningAndWaitingTasks) {
    // Progress hand-offs hold the workers until this thread serves them, so the stop finds
    // two tasks running and one not started; it reaches all of them before it serves any.
    encoder_.OnProgress = [](TCustomEncoder&, PProgressInfo) {};
    for (const char* name : {"a.mkv", "b.mkv", "c.mkv"}) AddCopyTask(name);
    encoder_.StartTask(2);
    encoder_.StopAll(true);
    ASSERT_TRUE(WaitForAllEnded());
    const auto ended = Ended();
    ASSERT_EQ(ended.size(), 4u);
    for (size_t i = 0; i < 3; ++i) {
        // A stop is its own outcome: the task neither completed nor failed, and the one that never
        // started is reported the same way.
        EXPECT_FALSE(ended[i].Completed) << ended[i].TaskIndex;
        EXPECT_FALSE(ended[i].Failed) << ended[i].FailureText;
    }
    EXPECT_EQ(ended[3].TaskIndex, -1);
    // The task that never ran leaves no file behind.
    encoder_.ClearTasks();
    EXPECT_FALSE(std::filesystem::exists(TestFolder() + "c.mkv"));
}

// Going away while tasks run (the program ends) stops them and serves every hand-off on
// its way before the handlers go: each output is kept as a valid, shorter file.
TEST_F(FFEncodeTest, DestroyingTheEncoderWhileTasksRunKeepsEveryOutput) {
    const std::vector<std::string> names = {"d1.mkv", "d2.mkv", "d3.mkv", "d4.mkv"};
    TInputOptions input;
    TOutputOptions output;
    output.VideoCodec = "mpeg4";
    output.AudioCodec = "copy";
    output.DisableSubtitle = true;
    TTestMediaSpec spec;
    spec.Duration = 30;
    const std::string source = MediaFile("source-long.mkv", spec);
    int progressCalls = 0;
    {
        auto encoder = std::make_unique<TFFEncoder>();
        encoder->SetProgressInterval(100);
        // A slow handler keeps the workers at their hand-offs, as a busy window does.
        encoder->OnProgress = [&](TCustomEncoder&, PProgressInfo) {
            ++progressCalls;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        };
        for (const std::string& name : names) {
            const int index = encoder->AddTask(source, &input);
            ASSERT_GE(index, 0) << encoder->LastErrMsg();
            ASSERT_TRUE(encoder->SetOutputFile(index, FreshOutput(name), &output))
                << encoder->LastErrMsg();
        }
        encoder->StartTask(4);
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (progressCalls < 8 && std::chrono::steady_clock::now() < limit)
            dispatcher_.WaitAndProcess(std::chrono::milliseconds(5));
        ASSERT_GE(progressCalls, 8);
        // Unserved for a while, as when the event loop has ended: each worker waits at a
        // progress hand-off when the encoder goes.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const TMediaPackets packets = ReadPackets(TestFolder() + name);
        ASSERT_EQ(packets.Error, "");
        ASSERT_NE(packets.Of(AVMEDIA_TYPE_VIDEO), nullptr);
        EXPECT_GT(packets.Of(AVMEDIA_TYPE_VIDEO)->Count, 0);
    }
}

TEST_F(FFEncodeTest, FailuresOfAddingAreReportedAndLeaveTheListAsItWas) {
    // A file that cannot be opened is an ordinary failure: -1 comes back, the reason is in
    // LastErrMsg, and no task is added.
    EXPECT_EQ(encoder_.AddTask(TestFolder() + "missing.mkv"), -1);
    EXPECT_NE(encoder_.LastErrMsg().find("No such file or directory"), std::string::npos)
        << encoder_.LastErrMsg();
    EXPECT_EQ(encoder_.TaskCount(), 0);

    const int index = encoder_.AddTask(MediaFile("plain.mkv", SmallVideo()));
    ASSERT_EQ(index, 0) << encoder_.LastErrMsg();
    EXPECT_FALSE(encoder_.SetOutputFile(index, TestFolder() + "no/such/folder/out.mkv"));
    EXPECT_NE(encoder_.LastErrMsg().find("out.mkv"), std::string::npos) << encoder_.LastErrMsg();
    // Refusing the output leaves the task in the list, so the caller has to remove it.
    encoder_.RemoveTask(index);
    EXPECT_EQ(encoder_.TaskCount(), 0);
}

// The end of a whole start is told only once the encoder counts itself done, so that its
// handler may clear the tasks at once, as the window and the headless converter do.
TEST_F(FFEncodeTest, TheEndOfAStartFollowsTheDoneState) {
    for (const int threads : {0, 1}) {
        SCOPED_TRACE(threads);
        std::optional<bool> doneAtEnd;
        std::optional<bool> cleared;
        encoder_.OnTerminate = [&](TCustomEncoder& encoder, const TTerminateInfo& info) {
            if (info.TaskIndex >= 0) return;
            RunInMainThread([&] {
                doneAtEnd = encoder.AllDone();
                if (threads == 0) return;  // inside StartTask the tasks are still in use
                encoder.ClearTasks();
                cleared = encoder.TaskCount() == 0;
            });
        };
        AddCopyTask("a.mkv");
        encoder_.StartTask(threads);
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!doneAtEnd && std::chrono::steady_clock::now() < limit)
            dispatcher_.WaitAndProcess(std::chrono::milliseconds(5));
        ASSERT_TRUE(doneAtEnd);
        EXPECT_TRUE(*doneAtEnd);
        if (threads == 0)
            encoder_.ClearTasks();
        else
            EXPECT_EQ(cleared, true);
    }
}

// Indexes are checked against the current list: 0 is outside while it is empty, and after one task
// index + 1 is the first one outside. The refused calls leave that task in place.
TEST_F(FFEncodeTest, AnIndexOutsideTheListIsMisuse) {
    EXPECT_THROW(encoder_.SetOutputFile(0, TestFolder() + "x.mkv"), std::out_of_range);
    EXPECT_THROW(encoder_.RemoveTask(-1), std::out_of_range);
    const int index = AddCopyTask("a.mkv");
    EXPECT_THROW(encoder_.Task(index + 1), std::out_of_range);
    EXPECT_THROW(encoder_.RemoveTask(index + 1), std::out_of_range);
    EXPECT_EQ(encoder_.TaskCount(), 1);
}

TEST_F(FFEncodeTest, AnEmptyStartEndsAtOnce) {
    encoder_.StartTask(4);
    ASSERT_TRUE(WaitForAllEnded());
    // Without tasks the only record is the -1 of the start itself.
    EXPECT_EQ(Ended().size(), 1u);
    EXPECT_NO_THROW(encoder_.ClearTasks());
    EXPECT_NO_THROW(encoder_.StartTask(0));
}

TEST_F(FFEncodeTest, ProgressReachesTheMainThreadWithTheTaskIndex) {
    std::vector<TProgressInfo> reports;
    encoder_.SetProgressInterval(50);
    // Intervals under 100 are raised to 100, so 50 becomes 100 while 101 is kept as given.
    EXPECT_EQ(encoder_.ProgressInterval(), 100);
    encoder_.SetProgressInterval(101);
    EXPECT_EQ(encoder_.ProgressInterval(), 101);
    encoder_.OnProgress = [&](TCustomEncoder&, PProgressInfo info) {
        EXPECT_TRUE(IsMainThread());
        // Needs no lock: the handler runs on the test's thread, inside the pumping of
        // WaitForAllEnded.
        reports.push_back(*info);
    };
    AddCopyTask("a.mkv", 2);
    encoder_.StartTask(1);
    ASSERT_TRUE(WaitForAllEnded());
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().TaskIndex, 0);
    EXPECT_EQ(reports.back().InputIndex, -1);  // the final report
    // Times are in microseconds: the 2 second clip must end near 2,000,000, give or take a tenth
    // of a second.
    EXPECT_NEAR(double(reports.back().OutputTime), 2e6, 0.1e6);
}

// The loudness is measured over the whole sound before anything converts: the reports of that
// pass say so and count the sound measured, then the conversion's reports count from the start.
TEST_F(FFEncodeTest, TheLoudnessMeasureReportsItsOwnProgressFirst) {
    std::vector<TProgressInfo> reports;
    encoder_.SetProgressInterval(100);
    encoder_.OnProgress = [&](TCustomEncoder&, PProgressInfo info) { reports.push_back(*info); };
    TTestMediaSpec spec = SmallVideo(4);
    spec.AudioCodec = "aac";
    TInputOptions input;
    const int index = encoder_.AddTask(MediaFile("source-4000.mkv", spec), &input);
    ASSERT_GE(index, 0) << encoder_.LastErrMsg();
    TOutputOptions output;
    output.VideoCodec = "copy";
    output.AudioCodec = "aac";
    output.LoudnessTarget = -23;
    output.DisableSubtitle = true;
    ASSERT_TRUE(encoder_.SetOutputFile(index, FreshOutput("measured.mkv"), &output))
        << encoder_.LastErrMsg();
    encoder_.StartTask(1);
    ASSERT_TRUE(WaitForAllEnded());
    ASSERT_TRUE(Ended().front().Completed) << Ended().front().FailureText;
    const auto converting = std::find_if(reports.begin(), reports.end(), [](const auto& report) {
        return !report.MeasuringLoudness;
    });
    ASSERT_NE(converting, reports.begin()) << "no report of the measure";
    ASSERT_NE(converting, reports.end());
    EXPECT_TRUE(std::none_of(converting, reports.end(),
                             [](const auto& report) { return report.MeasuringLoudness; }));
    for (auto report = reports.begin(); report != converting; ++report) {
        EXPECT_NEAR(double(report->TotalTime), 4e6, 0.1e6);
        EXPECT_GE(report->OutputTime, 0);
        EXPECT_LE(report->OutputTime, report->TotalTime);
        EXPECT_EQ(report->OutputSize, 0);
    }
}

TEST_F(FFEncodeTest, NewStreamsOfTheOptionTextTakeTheirOwnCodecs) {
    TTestMediaSpec spec = SmallVideo();
    spec.AudioCodec = "aac";
    const struct {
        const char* AudioCodec;
        const char* First;
    } cases[] = {{"", "mp2"}, {"libmp3lame", "libmp3lame"}};
    for (const auto& c : cases) {
        const int index = encoder_.AddTask(MediaFile("source-1000.mkv", spec));
        ASSERT_GE(index, 0) << encoder_.LastErrMsg();
        TOutputOptions output;
        output.AudioCodec = c.AudioCodec;
        output.ExtOptions = "acodec=mp2<CRLF>newaudio=";
        output.DisableVideo = output.DisableSubtitle = true;
        ASSERT_TRUE(encoder_.SetOutputFile(
            index, FreshOutput(std::string("two-") + c.First + ".mkv"), &output))
            << encoder_.LastErrMsg();
        const auto& streams = encoder_.Task(index).Files().OutputFile(0).Streams;
        ASSERT_EQ(streams.size(), 2u) << c.AudioCodec;
        EXPECT_STREQ(streams[0].Codec->name, c.First);
        EXPECT_STREQ(streams[1].Codec->name, "mp2");
    }
}

TEST_F(FFEncodeTest, HooksRunOnTheWorkerAndPreviewsOnTheMainThread) {
    // Plain counters suffice: a single worker raises the hook counts, and they are read after the
    // end of the start was received.
    int videoHooks = 0, audioHooks = 0, previews = 0;
    encoder_.OnVideoOutputHook = [&](TCustomEncoder&, PHookInfo info) {
        EXPECT_FALSE(IsMainThread());
        EXPECT_EQ(info->TaskIndex, 0);
        EXPECT_TRUE(info->WriteBack);
        EXPECT_EQ(info->Bitmap->Width, 64);
        ++videoHooks;
    };
    encoder_.OnAudioHook = [&](TCustomEncoder&, int task, const int64_t&, uint8_t* samples,
                               int size, int rate, int channels, TSampleFormat) {
        EXPECT_EQ(task, 0);
        EXPECT_NE(samples, nullptr);
        EXPECT_GT(size, 0);
        EXPECT_EQ(rate, 44100);
        EXPECT_EQ(channels, 2);
        ++audioHooks;
    };
    encoder_.SetPreviewBitmap(true);
    encoder_.OnPreviewBitmap = [&](TCustomEncoder&, const TPreviewInfo& info) {
        EXPECT_TRUE(IsMainThread());
        EXPECT_NE(info.Bitmap, nullptr);
        ++previews;
    };
    TTestMediaSpec spec = SmallVideo(1);
    spec.AudioCodec = "aac";
    const int index = encoder_.AddTask(MediaFile("source-1000.mkv", spec));
    ASSERT_GE(index, 0) << encoder_.LastErrMsg();
    TOutputOptions output;
    output.VideoCodec = "mpeg4";
    output.AudioCodec = "mp2";
    output.DisableSubtitle = true;
    // The hooks are switched on in the output record, besides being assigned on the encoder.
    output.AudioHook = output.VideoOutputHook = true;
    ASSERT_TRUE(encoder_.SetOutputFile(index, FreshOutput("hooked.avi"), &output))
        << encoder_.LastErrMsg();
    encoder_.StartTask(1);
    ASSERT_TRUE(WaitForAllEnded());
    EXPECT_TRUE(Ended()[0].Completed) << Ended()[0].FailureText;
    // One second at 25 frames a second gives 25 calls, one for each picture.
    EXPECT_EQ(videoHooks, 25);
    // The number of audio calls depends on how the samples are cut into blocks, so only their
    // presence is checked.
    EXPECT_GT(audioHooks, 0);
    EXPECT_GE(previews, 1);
}

// A task may take over the file a probe opened: it converts exactly what a task that opens
// the file by name converts, trim included.
TEST_F(FFEncodeTest, ATaskTakesAProbesOpenFileOverAndConvertsTheSame) {
    TTestMediaSpec spec = SmallVideo(3);
    spec.AudioCodec = "aac";
    // A key frame at least every 10 pictures, 0.4 s at 25 frames a second, gives a start at 1.1 s
    // a key frame to begin from well after the file's start. The whole clip has 75 pictures.
    spec.VideoOptions = {{"preset", "ultrafast"}, {"g", "10"}};
    const std::string source = MediaFile("source-3000-gop10.mkv", spec);
    std::vector<TMediaPackets> outputs;
    for (const bool probed : {false, true}) {
        SCOPED_TRACE(probed);
        TFFDecoder probe;
        ASSERT_TRUE(probe.LoadFile(source)) << probe.LastErrMsg();
        TInputOptions input;
        input.StartTime = 1'100'000;
        const int index = encoder_.AddTask(source, &input, probed ? &probe : nullptr);
        ASSERT_GE(index, 0) << encoder_.LastErrMsg();
        // Handing the file over leaves the probe without a context; the pass that opens by name
        // leaves the probe as it was.
        EXPECT_EQ(probe.FormatContext() == nullptr, probed);
        TOutputOptions output;
        output.VideoCodec = output.AudioCodec = "copy";
        output.DisableSubtitle = true;
        const std::string name = FreshOutput(probed ? "probed.mkv" : "named.mkv");
        ASSERT_TRUE(encoder_.SetOutputFile(index, name, &output)) << encoder_.LastErrMsg();
        encoder_.StartTask(0);
        // The tasks are released before the output is read back and before the next pass adds its
        // own.
        encoder_.ClearTasks();
        ended_.clear();
        outputs.push_back(ReadPackets(name));
        ASSERT_EQ(outputs.back().Error, "");
    }
    ASSERT_EQ(outputs[0].Streams.size(), 2u);
    ASSERT_EQ(outputs[1].Streams.size(), 2u);
    // The same count, first and end times in both streams show that the trim worked alike for both
    // ways of opening.
    for (size_t stream = 0; stream < 2; ++stream) {
        const TStreamPackets& named = outputs[0].Streams[stream];
        const TStreamPackets& probed = outputs[1].Streams[stream];
        EXPECT_EQ(probed.Type, named.Type);
        EXPECT_EQ(probed.Count, named.Count);
        EXPECT_EQ(probed.First, named.First);
        EXPECT_EQ(probed.End, named.End);
    }
    // The trim started at a key frame before 1.1 s, not at the file's start.
    EXPECT_LT(outputs[1].Streams[0].Count, 75);
}

// Taking a file over fails plainly when the probe holds none, or when options that act on
// the opening came with it; the task is not added and the probe's file is closed.
TEST_F(FFEncodeTest, TakingAProbesFileOverIsRefusedWithoutAFileOrWithOptionsForOpening) {
    const std::string source = MediaFile("plain.mkv", SmallVideo());
    TFFDecoder empty;
    // A decoder that never loaded a file has nothing to hand over.
    EXPECT_EQ(encoder_.AddTask(source, nullptr, &empty), -1);
    EXPECT_NE(encoder_.LastErrMsg().find("no file"), std::string::npos) << encoder_.LastErrMsg();

    const struct {
        const char* Name;
        // A pointer to the member lets one loop fill a different field for each case.
        std::string TInputOptions::*Field;
        const char* Value;
    } cases[] = {{"format", &TInputOptions::ForceFormat, "matroska"},
                 {"decoder", &TInputOptions::ExtOptions, "vcodec=h264"},
                 {"demuxer option", &TInputOptions::ExtOptions, "probesize=5000"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TFFDecoder probe;
        ASSERT_TRUE(probe.LoadFile(source)) << probe.LastErrMsg();
        TInputOptions input;
        input.*c.Field = c.Value;
        EXPECT_EQ(encoder_.AddTask(source, &input, &probe), -1);
        EXPECT_NE(encoder_.LastErrMsg().find("come too late"), std::string::npos)
            << encoder_.LastErrMsg();
        // The probe loses its file on this refusal too, so a caller that wants to go on with it
        // has to load the file again.
        EXPECT_EQ(probe.FormatContext(), nullptr);
    }
    EXPECT_EQ(encoder_.TaskCount(), 0);
}

// One task alone gives 0, no limit. Otherwise the cores are divided, rounded down and kept at 2 or
// more: 15 cores for 2 tasks give 7, for 8 tasks 1, raised to 2.
TEST(TaskThreadShare, TasksAtOnceShareTheCoresAtLeastTwoEach) {
    struct TCase {
        int Running, Cores, Expected;
    };
    const TCase cases[] = {{1, 15, 0}, {2, 15, 7}, {3, 15, 5}, {8, 15, 2}, {20, 15, 2}, {2, 2, 2}};
    for (const TCase& c : cases)
        EXPECT_EQ(TaskThreadShare(c.Running, c.Cores), c.Expected)
            << c.Running << " tasks on " << c.Cores << " cores";
}
