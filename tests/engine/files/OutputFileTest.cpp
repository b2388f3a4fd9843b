// What a run leaves under an output's final name: a complete file or nothing, never one that
// was there before, and only the one file its name says.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "FFUtils.h"
#include "TemporaryOutput.h"
#include "TranscodeHelpers.h"

namespace fs = std::filesystem;

namespace {

std::string Clip() {
    return MediaFile("output-file-clip.mkv", ClipSpec(64, 64, 1));
}

std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The names in `folder`, hidden ones included.
std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class TOutputFileTest : public TJobTest {
  protected:
    void SetUp() override {
        TJobTest::SetUp();
        folder_ = TestFolder() + "output-files/";
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    // Runs the described job to its end and releases it.
    TRunRecord Run() {
        TRunRecord record;
        Record(job, record);
        job.StartJob(false);
        job.ReleaseAll();
        return record;
    }
    std::string folder_;
};

// Until its end the output is a hidden file beside the final name; then it has that name.
TEST_F(TOutputFileTest, ACompleteOutputTakesItsFinalNameAtTheEnd) {
    const std::string output = folder_ + "done.mkv";
    ASSERT_TRUE(Describe(job, {Clip()}, CopyOptions(), output));
    const std::string writing = job.Files().OutputFile(0).WritingName;
    EXPECT_EQ(Names(folder_), std::vector<std::string>{fs::path(writing).filename().string()});
    const TRunRecord record = Run();
    EXPECT_TRUE(record.Finished) << record.ErrorMessage;
    EXPECT_EQ(Names(folder_), std::vector<std::string>{"done.mkv"});
    EXPECT_EQ(ReadPackets(output).Error, "");
}

// A file that took the final name while the run lasted stays as it was: the run fails, and
// its own file goes.
TEST_F(TOutputFileTest, AFileThatTookTheNameMeanwhileIsKept) {
    const std::string output = folder_ + "taken.mkv";
    ASSERT_TRUE(Describe(job, {Clip()}, CopyOptions(), output));
    std::ofstream(output) << "someone else's";
    const TRunRecord record = Run();
    EXPECT_TRUE(record.Failed);
    EXPECT_EQ(record.ErrorMessage, FormatAVError(output, AVERROR(EEXIST)));
    EXPECT_EQ(Contents(output), "someone else's");
    EXPECT_EQ(Names(folder_), std::vector<std::string>{"taken.mkv"});
}

// The output folder deleted during the run: nothing can be completed, and the run says so.
TEST_F(TOutputFileTest, ADeletedOutputFolderFailsTheRun) {
    const std::string output = folder_ + "gone.mkv";
    ASSERT_TRUE(Describe(job, {Clip()}, CopyOptions(), output));
    fs::remove_all(folder_);
    const TRunRecord record = Run();
    EXPECT_FALSE(record.Finished);
    EXPECT_TRUE(record.Failed);
    EXPECT_EQ(record.ErrorMessage, FormatAVError(output, AVERROR(ENOENT)));
    EXPECT_FALSE(fs::exists(folder_));
}

// A name is text: an image muxer, which would number a series of pictures after a "%d" in
// it, writes the one file of that name.
TEST_F(TOutputFileTest, APatternInTheNameIsPlainText) {
    const std::string output = folder_ + "picture%d.jpg";
    ASSERT_TRUE(
        Describe(job, {Clip()}, {{"an", "1"}, {"vframes", "1"}, {"pix_fmt", "yuvj420p"}}, output));
    const TRunRecord record = Run();
    EXPECT_TRUE(record.Finished) << record.ErrorMessage;
    EXPECT_EQ(Names(folder_), std::vector<std::string>{"picture%d.jpg"});
    EXPECT_GT(fs::file_size(output), 0u);
}

// A symlink at the output's name, dangling or not, is no free name.
TEST_F(TOutputFileTest, NoOutputIsWrittenThroughASymlink) {
    const std::string target = folder_ + "target.mkv";
    const std::string writing = TemporaryOutputName(folder_ + "linked.mkv");
    fs::create_symlink(target, writing);
    EXPECT_LT(job.AddOutput(folder_ + "linked.mkv", false), 0);
    EXPECT_EQ(job.LastErrorText(), FormatAVError(folder_ + "linked.mkv", AVERROR(EEXIST)));
    EXPECT_FALSE(fs::exists(target));
}

}  // namespace
