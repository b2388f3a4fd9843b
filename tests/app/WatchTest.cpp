// The watch command: a folder filled slowly, restarted, changed and stopped, as a recorder
// or a slow copy fills it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <thread>
#include <vector>

#include "FFDecode.h"
#include "TestMediaFiles.h"
#include "watch/SettleTracker.h"
#include "watch/WatchState.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

int Count(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The watching converter as a background process whose standard error goes to a file.
class TWatcher {
  public:
    TWatcher(const fs::path& in, const fs::path& out, const fs::path& errors) : errors_(errors) {
        pid_ = fork();
        if (pid_ == 0) {
            FILE* log = std::fopen(errors.c_str(), "w");
            dup2(fileno(log), 2);
            setenv("LC_ALL", "C", 1);
            execl(CLI_PATH, CLI_PATH, "watch", in.c_str(), "-p", "mp4-h264", "-o", out.c_str(),
                  "--settle", "1", nullptr);
            _exit(127);
        }
    }
    ~TWatcher() {
        if (pid_ > 0) Stop(SIGKILL);
    }
    // The exit status.
    int Stop(int signal) {
        kill(pid_, signal);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Errors() const { return ReadAll(errors_); }
    // Waits until standard error holds `count` times `part`; false after `limit`.
    bool WaitFor(const std::string& part, int count = 1, std::chrono::seconds limit = 60s) const {
        for (auto end = std::chrono::steady_clock::now() + limit;
             std::chrono::steady_clock::now() < end; std::this_thread::sleep_for(100ms))
            if (Count(Errors(), part) >= count) return true;
        return false;
    }

  private:
    fs::path errors_;
    pid_t pid_ = -1;
};

// Writes `bytes` into `path` in four pieces with a pause after each; `heldOpen` keeps the
// file open across the pauses, as a recorder does, else each piece is appended, as a copy
// that reopens does.
void WriteSlowly(const fs::path& path, const std::string& bytes, std::chrono::milliseconds pause,
                 bool heldOpen) {
    const size_t piece = bytes.size() / 4 + 1;
    std::ofstream out;
    for (size_t at = 0; at < bytes.size(); at += piece) {
        if (!out.is_open()) out.open(path, std::ios::binary | std::ios::app);
        out.write(bytes.data() + at, std::streamsize(std::min(piece, bytes.size() - at)));
        out.flush();
        if (!heldOpen) out.close();
        std::this_thread::sleep_for(pause);
    }
}

int64_t Duration(const fs::path& path) {
    TFFDecoder probe;
    return probe.LoadFile(path.string()) ? probe.FileStreamInfo().Duration : -1;
}

// The outputs under a final name: "SOURCE_(new)_ABCD.mp4", not hidden.
std::vector<fs::path> FinalOutputs(const fs::path& out) {
    static const std::regex finalName(R"([^.].*_\(new\)_[A-Za-z]{4}\.mp4)");
    std::vector<fs::path> outputs;
    for (const auto& entry : fs::directory_iterator(out))
        if (std::regex_match(entry.path().filename().string(), finalName))
            outputs.push_back(entry.path());
    return outputs;
}

class WatchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(LoadEncoderLibraries(error)) << error;
        root_ = fs::path(TestFolder()) /
                ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(root_);
        fs::create_directories(in_ = root_ / "in");
        out_ = root_ / "out";
    }
    static std::string Clip(const std::string& name, double seconds) {
        std::string error;
        const std::string path = GeneratedFile(name, ClipSpec(320, 240, seconds), error);
        EXPECT_EQ(error, "");
        return ReadAll(path);
    }
    fs::path root_, in_, out_;
};

TEST_F(WatchTest, ConvertsEachCompleteFileOnceAcrossRestartsAndStops) {
    const std::string clip = Clip("watch-2s.mkv", 2);
    // Pauses longer than a progress report (half a second); the held-open file pauses longer
    // than the settle time too.
    {
        TWatcher watcher(in_, out_, root_ / "first.txt");
        std::vector<std::thread> writers;
        writers.emplace_back(WriteSlowly, in_ / "held.mkv", clip, 1500ms, true);
        writers.emplace_back(WriteSlowly, in_ / "copied.mkv", clip, 700ms, false);
        writers.emplace_back(WriteSlowly, in_ / "third.mkv", clip, 600ms, false);
        for (auto& writer : writers) writer.join();
        std::ofstream(in_ / "damaged.mkv") << "\x1a\x45\xdf\xa3 not an EBML header at all";
        std::ofstream(in_ / "notes.txt") << "a text file among the videos\n";
        ASSERT_TRUE(watcher.WaitFor("done: ", 3)) << watcher.Errors();
        ASSERT_TRUE(watcher.WaitFor("skipped: ")) << watcher.Errors();
        ASSERT_TRUE(watcher.WaitFor("failed: ")) << watcher.Errors();
        std::this_thread::sleep_for(3s);  // a retry would come within the settle time
        EXPECT_EQ(watcher.Stop(SIGTERM), 143);
        const std::string errors = watcher.Errors();
        for (const char* name : {"held.mkv", "copied.mkv", "third.mkv"}) {
            EXPECT_EQ(Count(errors, "taken: " + (in_ / name).string() + "\n"), 1) << errors;
            EXPECT_EQ(Count(errors, "done: " + (in_ / name).string() + " -> "), 1) << errors;
        }
        EXPECT_EQ(Count(errors, "failed: " + (in_ / "damaged.mkv").string() + ": "), 1) << errors;
        EXPECT_EQ(Count(errors, "skipped: " + (in_ / "notes.txt").string() + ": not a media file"),
                  1)
            << errors;
        // Nothing but event lines.
        EXPECT_TRUE(
            std::regex_match(errors, std::regex("((taken|done|failed|skipped): [^\n]*\n)*")))
            << errors;
        // Each output holds the whole source: none was taken half-written.
        const auto outputs = FinalOutputs(out_);
        ASSERT_EQ(outputs.size(), 3u);
        for (const fs::path& output : outputs) EXPECT_NEAR(Duration(output), 2e6, 0.1e6) << output;
    }
    {
        TWatcher watcher(in_, out_, root_ / "restart.txt");
        std::this_thread::sleep_for(3s);
        EXPECT_EQ(watcher.Errors(), "");
        // A changed file is taken again.
        std::ofstream(in_ / "copied.mkv", std::ios::binary | std::ios::trunc)
            << Clip("watch-3s.mkv", 3);
        ASSERT_TRUE(watcher.WaitFor("done: ")) << watcher.Errors();
        std::this_thread::sleep_for(2s);
        EXPECT_EQ(watcher.Stop(SIGTERM), 143);
        const std::string errors = watcher.Errors();
        EXPECT_EQ(Count(errors, "taken: "), 1) << errors;
        EXPECT_EQ(Count(errors, "done: " + (in_ / "copied.mkv").string() + " -> "), 1) << errors;
        EXPECT_EQ(FinalOutputs(out_).size(), 4u);
    }
    {
        TWatcher watcher(in_, out_, root_ / "stopped.txt");
        std::string error;
        const std::string longClip =
            GeneratedFile("watch-long.mkv", ClipSpec(1280, 720, 30), error);
        ASSERT_EQ(error, "");
        fs::copy_file(longClip, in_ / "long.mkv");
        ASSERT_TRUE(watcher.WaitFor("taken: ")) << watcher.Errors();
        const auto known = FinalOutputs(out_).size();
        // The signal comes once the output holds some pictures, under whatever name.
        const auto writing = [&] {
            for (const auto& entry : fs::directory_iterator(out_))
                if (entry.is_regular_file() && entry.file_size() > 100000 &&
                    entry.path().filename().string().find("long.mkv") != std::string::npos)
                    return true;
            return false;
        };
        for (int i = 0; i < 600 && !writing(); ++i) std::this_thread::sleep_for(50ms);
        EXPECT_EQ(watcher.Stop(SIGINT), 130);
        const std::string errors = watcher.Errors();
        EXPECT_EQ(Count(errors, "stopped: " + (in_ / "long.mkv").string()), 1) << errors;
        EXPECT_NE(ReadAll(out_ / TWatchState::kFileName).find("stopped\t"), std::string::npos);
        // No file under a final name is incomplete: the stopped one is valid and shorter.
        const auto outputs = FinalOutputs(out_);
        EXPECT_LE(outputs.size(), known + 1);
        for (const fs::path& output : outputs) {
            EXPECT_GT(Duration(output), 0) << output;
            EXPECT_LT(Duration(output), 30e6) << output;
        }
    }
}

TEST(WatchStateTest, RecordsSurviveAndDecideWhatIsTakenAgain) {
    const fs::path folder = fs::path(TestFolder()) / "state";
    fs::create_directories(folder);
    const std::string odd = "/videos/tab\there\nnew line\\back.mkv";
    const TFileStamp stamp{1234, 5678};
    {
        TWatchState state;
        std::string error;
        ASSERT_TRUE(state.Load(folder.string(), error)) << error;
        state.Record(odd, {stamp, TWatchOutcome::Done, "/out/a.mp4"});
        state.Record("/videos/failed.mkv", {stamp, TWatchOutcome::Failed, ""});
        state.Record("/videos/stopped.mkv", {stamp, TWatchOutcome::Stopped, "/out/b.mp4"});
        ASSERT_TRUE(state.Save(error)) << error;
    }
    TWatchState state;
    std::string error;
    ASSERT_TRUE(state.Load(folder.string(), error)) << error;
    ASSERT_EQ(state.Records().count(odd), 1u);
    EXPECT_EQ(state.Records().at(odd).Output, "/out/a.mp4");
    const struct {
        const char* Source;
        TFileStamp Stamp;
        bool Settled;
    } cases[] = {{odd.c_str(), stamp, true},
                 {odd.c_str(), {1234, 5679}, false},   // touched
                 {odd.c_str(), {1235, 5678}, false},   // grown
                 {"/videos/failed.mkv", stamp, true},  // not retried until it changes
                 {"/videos/stopped.mkv", stamp, false},
                 {"/videos/unknown.mkv", stamp, false}};
    for (const auto& c : cases) EXPECT_EQ(state.Settled(c.Source, c.Stamp), c.Settled) << c.Source;

    // A newer version's file, and a file of something else, are refused, not overwritten.
    for (const char* header : {"mkvconverter-watch-state\t2\n", "hello\n"}) {
        std::ofstream(folder / TWatchState::kFileName) << header;
        EXPECT_FALSE(state.Load(folder.string(), error)) << header;
        EXPECT_NE(error.find(TWatchState::kFileName), std::string::npos) << error;
    }
}

TEST(SettleTrackerTest, TakesAFileOnlyOnceUnchangedAndClosedForTheSettleTime) {
    using TClock = TSettleTracker::TClock;
    std::map<std::string, TFileStamp> stamps;
    bool writing = false;
    TSettleTracker tracker(
        2s,
        [&](const std::string& path) -> std::optional<TFileStamp> {
            const auto found = stamps.find(path);
            if (found == stamps.end()) return std::nullopt;
            return found->second;
        },
        [&](const std::string&) { return writing; });
    const TClock::time_point start{};
    stamps["a"] = {10, 1};
    tracker.Touch("a", start);
    EXPECT_TRUE(tracker.Complete(start + 1s).empty());
    stamps["a"] = {20, 2};  // grew: the settle time starts again
    EXPECT_TRUE(tracker.Complete(start + 1500ms).empty());
    EXPECT_TRUE(tracker.Complete(start + 3s).empty());
    writing = true;  // unchanged but still open for writing
    EXPECT_TRUE(tracker.Complete(start + 4s).empty());
    writing = false;
    EXPECT_TRUE(tracker.Complete(start + 5s).empty());
    const auto complete = tracker.Complete(start + 6s);
    ASSERT_EQ(complete.size(), 1u);
    EXPECT_EQ(complete[0].first, "a");
    EXPECT_EQ(complete[0].second, (TFileStamp{20, 2}));
    EXPECT_TRUE(tracker.Empty());
    // A file that went away is dropped.
    stamps["b"] = {1, 1};
    tracker.Touch("b", start);
    stamps.erase("b");
    EXPECT_TRUE(tracker.Complete(start + 10s).empty());
    EXPECT_TRUE(tracker.Empty());
}

}  // namespace
