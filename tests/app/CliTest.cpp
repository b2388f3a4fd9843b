// The headless converter as a script sees it: commands, exit statuses and messages.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "FFDecode.h"
#include "TestMediaFiles.h"

namespace fs = std::filesystem;

namespace {

struct TRun {
    int Status = -1;
    std::string Out, Err;
};

// Runs the converter with the shell words `arguments`, optionally under `prefix`.
TRun Cli(const std::string& arguments, const std::string& prefix = "") {
    const fs::path err = TestFolder() + "stderr.txt";
    TRun run;
    const std::string command =
        prefix + " '" + CLI_PATH + "' " + arguments + " 2>'" + err.string() + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) run.Out.append(buffer, n);
    const int status = pclose(pipe);
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(err);
    std::stringstream text;
    text << in.rdbuf();
    run.Err = text.str();
    return run;
}

std::string Quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

class CliTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(LoadEncoderLibraries(error)) << error;
    }
    static fs::path Media(const std::string& name, const TTestMediaSpec& spec) {
        std::string error;
        const std::string path = GeneratedFile(name, spec, error);
        EXPECT_EQ(error, "") << name;
        return path;
    }
    static int64_t Duration(const std::string& path) {
        TFFDecoder probe;
        return probe.LoadFile(path) ? probe.FileStreamInfo().Duration : -2;
    }
    const fs::path folder_ = TestFolder();
};

}  // namespace

TEST_F(CliTest, ListsEveryProfileAsFourColumns) {
    const TRun run = Cli("profiles");
    ASSERT_EQ(run.Status, 0) << run.Err;
    std::istringstream lines(run.Out);
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count)
        EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 3) << line;
    EXPECT_GE(count, 30);
    EXPECT_NE(run.Out.find("common\tmp4-h264\tmp4\t"), std::string::npos);
}

TEST_F(CliTest, WithoutACommandItTellsHowToUseIt) {
    const TRun run = Cli("");
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out.rfind("usage: mkvconverter-cli", 0), 0u) << run.Out;
}

TEST_F(CliTest, ProbeDescribesFilesAndFailsOnMissingOnes) {
    const fs::path clip = Media("clip.mkv", TTestMediaSpec{});
    TRun run = Cli("probe " + Quoted(clip));
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_NE(run.Out.find("Format Name: matroska,webm"), std::string::npos) << run.Out;
    run = Cli("probe " + Quoted(clip) + " " + Quoted(folder_ / "missing.mkv"));
    EXPECT_EQ(run.Status, 1);
    EXPECT_NE(run.Err.find("missing.mkv: No such file or directory"), std::string::npos);
}

TEST_F(CliTest, WrongCommandLinesAreUsageErrors) {
    const fs::path clip = Media("clip.mkv", TTestMediaSpec{});
    const std::string file = " " + Quoted(clip);
    const struct {
        std::string Arguments, Message;
    } cases[] = {
        {"frobnicate", "unknown command"},
        {"convert" + file, "-p PROFILE is required"},
        {"convert -p mp4-h264", "no input files"},
        {"convert -p no-such-profile" + file, "unknown profile no-such-profile"},
        {"convert -p mp4-h264 --crop 10,10,10" + file, "--crop"},
        {"convert -p mp4-h264 --start 1:2" + file, "--start"},
        {"convert -p mp4-h264 --start 00:00:05 --end 00:00:01" + file, "--end must lie after"},
        {"convert -p mp4-h264 --size 641" + file, "--size"},
        {"convert -p mp4-h264 --vbitrate 800" + file, "--vbitrate"},
        {"convert -p mp4-h264 --frobnicate 1" + file, "unknown option"},
        {"--loglevel chatty profiles", "unknown log level"},
    };
    for (const auto& c : cases) {
        const TRun run = Cli(c.Arguments);
        EXPECT_EQ(run.Status, 2) << c.Arguments;
        EXPECT_NE(run.Err.find(c.Message), std::string::npos) << c.Arguments << "\n" << run.Err;
    }
}

TEST_F(CliTest, ConvertsMatroskaFilesAndRefusesOthers) {
    TTestMediaSpec spec;
    spec.Duration = 2;
    const fs::path mkv = Media("clip.mkv", TTestMediaSpec{});
    spec.Format = "mp4";
    const fs::path mp4 = Media("clip.mp4", spec);
    const fs::path out = folder_ / "out";
    const TRun run =
        Cli("convert -p avi-divx -o " + Quoted(out) + " " + Quoted(mkv) + " " + Quoted(mp4));
    EXPECT_EQ(run.Status, 1);  // one file was refused
    EXPECT_NE(run.Err.find(mp4.string() + "不是本产品所支持的输入视频格式,无法添加到列表."),
              std::string::npos)
        << run.Err;
    const std::string path = run.Out.substr(0, run.Out.find('\n'));
    EXPECT_EQ(fs::path(path).parent_path(), out);
    EXPECT_EQ(fs::path(path).filename().string().rfind("clip.mkv_(new)_", 0), 0u) << path;
    EXPECT_NEAR(double(Duration(path)), 2e6, 0.1e6);
}

TEST_F(CliTest, AnOutputFolderThatCannotBeMadeIsReported) {
    const fs::path clip = Media("clip.mkv", TTestMediaSpec{});
    const TRun run = Cli("convert -p mp4-h264 -o /proc/no-folder-here " + Quoted(clip));
    EXPECT_EQ(run.Status, 1);
    EXPECT_NE(run.Err.find("cannot create the output folder /proc/no-folder-here"),
              std::string::npos)
        << run.Err;
}

TEST_F(CliTest, TrimsToTheGivenRange) {
    TTestMediaSpec spec;
    spec.Duration = 4;
    const fs::path clip = Media("four.mkv", spec);
    const TRun run = Cli("convert -p mkv-h264 --start 00:00:01 --end 00:00:02.500 -o " +
                         Quoted(folder_ / "trim") + " " + Quoted(clip));
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_NEAR(double(Duration(run.Out.substr(0, run.Out.find('\n')))), 1.5e6, 0.1e6);
}

TEST_F(CliTest, CtrlCStopsCleanlyAndKeepsAValidShorterOutput) {
    TTestMediaSpec spec;
    spec.Width = 1280;
    spec.Height = 720;
    spec.Duration = 30;
    const fs::path clip = Media("long.mkv", spec);
    const fs::path out = folder_ / "stopped";
    const TRun run = Cli("convert -p mkv-hevc -o " + Quoted(out) + " " + Quoted(clip),
                         "timeout --preserve-status -s INT 2");
    EXPECT_EQ(run.Status, 130) << run.Err;
    ASSERT_TRUE(fs::exists(out));
    ASSERT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 1);
    const fs::path output = fs::directory_iterator(out)->path();
    const int64_t duration = Duration(output.string());
    EXPECT_GT(duration, 0) << output;
    EXPECT_LT(duration, 30e6);
}
