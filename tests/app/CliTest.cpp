// The headless converter as a script sees it: commands, exit statuses and messages.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "CliRun.h"
#include "FFApi.h"
#include "FFDecode.h"
#include "TestMediaFiles.h"

namespace fs = std::filesystem;

namespace {

// Without a line break find returns npos, and substr then gives the whole text.
std::string FirstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

// Common ground of the tests. The test process loads the media libraries too, so that it can make
// source files and measure the outputs by itself, apart from the converter it runs as a separate
// program.
class CliTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        // A failed ASSERT in SetUp keeps the test's body from running, which would need the
        // libraries.
        ASSERT_TRUE(LoadEncoderLibraries(error)) << error;
    }
    // Gives the path of a clip made to the spec. A failure is recorded with EXPECT and the test
    // goes on, since ASSERT can be used only in functions that return nothing.
    static fs::path Media(const std::string& name, const TTestMediaSpec& spec) {
        std::string error;
        const std::string path = GeneratedFile(name, spec, error);
        EXPECT_EQ(error, "") << name;
        return path;
    }
    // The length in microseconds, or -2 for a file that cannot be opened. The tests compare it
    // with positive lengths, so an unreadable output fails them without a check of its own.
    static int64_t Duration(const std::string& path) {
        TFFDecoder probe;
        return probe.LoadFile(path) ? probe.FileStreamInfo().Duration : -2;
    }
    // Each length the file states, in microseconds: its duration, where each chapter ends
    // and each stream's "DURATION" tag.
    static std::vector<std::pair<std::string, int64_t>> DeclaredLengths(const std::string& path) {
        TFFDecoder probe;
        // This -2 would pass a test for an upper limit, so a caller that sets one must also ask
        // that the file opens, as the stop signal test does with Duration.
        if (!probe.LoadFile(path)) return {{"unreadable", -2}};
        const AVFormatContext* context = probe.FormatContext();
        std::vector<std::pair<std::string, int64_t>> lengths = {{"duration", context->duration}};
        for (unsigned c = 0; c < context->nb_chapters; ++c) {
            // A chapter's end counts in the chapter's own time base: at 1/1000 an end of 2500
            // becomes 2500000 microseconds.
            const AVChapter* chapter = context->chapters[c];
            lengths.emplace_back("chapter " + std::to_string(c),
                                 FF.av_rescale_q(chapter->end, chapter->time_base, {1, 1000000}));
        }
        for (unsigned s = 0; s < context->nb_streams; ++s) {
            const AVDictionaryEntry* tag =
                FF.av_dict_get(context->streams[s]->metadata, "DURATION", nullptr, 0);
            // "00:00:02.500" is read as 0, 0 and 2.5 and becomes 2500000. A stream without the
            // tag, or with one of another form, adds no entry.
            int hours = 0, minutes = 0;
            double seconds = 0;
            if (tag && std::sscanf(tag->value, "%d:%d:%lf", &hours, &minutes, &seconds) == 3)
                lengths.emplace_back("stream " + std::to_string(s) + " tag",
                                     int64_t((hours * 3600 + minutes * 60 + seconds) * 1e6));
        }
        return lengths;
    }
    const fs::path folder_ = TestFolder();
};

}  // namespace

TEST_F(CliTest, ListsEveryProfileAsFourColumns) {
    // Three tabs make four columns: category, id, container and name. RunCli sets the C locale, so
    // the names come in English.
    const TCliRun run = RunCli("profiles");
    ASSERT_EQ(run.Status, 0) << run.Errors;
    std::istringstream lines(run.Output);
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count)
        EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 3) << line;
    // A lower limit, so that the catalog can grow without a change here.
    EXPECT_GE(count, 30);
    EXPECT_NE(run.Output.find("common\tmp4-h264\tmp4\tMP4 Video (H.264)\n"), std::string::npos);
    // LC_ALL outranks LANG, and RunProgram sets it to C; the prefix has to empty it before LANG
    // can pick Chinese. Of the four columns only the name differs from the English line.
    const TCliRun chinese = RunCli("profiles", "env LC_ALL= LANG=zh_CN.UTF-8");
    EXPECT_NE(chinese.Output.find("common\tmp4-h264\tmp4\tMP4 视频 (H.264)\n"), std::string::npos);
}

// A profile told without the catalog's XML, in the user's language.
TEST_F(CliTest, ProfileDetailsTellWhatAProfileMakes) {
    TCliRun run = RunCli("profile mp4-h264 audio-mp3");
    ASSERT_EQ(run.Status, 0) << run.Errors;
    EXPECT_EQ(FirstLine(run.Output), "mp4-h264: MP4 Video (H.264)");
    for (const char* part :
         {"\n  H.264 + AAC, source size, plays almost anywhere\n",
          "category   common (General Video)", "container  mp4 (also: m4v)",
          "video      H.264 (libx264), the default", "video      MPEG-4 (mpeg4)",
          "bitrate       2000K; choices: 256K,",
          "quality       CRF 23; choices: 16, 18, 20, 22, 23, 25, 28, 32",
          "size          Source size; choices:", "channels      Stereo; choices: Mono, Stereo",
          "sample rate   44100", "\naudio-mp3: MP3 Audio\n", "video      none"})
        EXPECT_NE(run.Output.find(part), std::string::npos) << part << "\n" << run.Output;
    // No Chinese is left untranslated (CJK characters begin with bytes E3 to E9).
    EXPECT_EQ(run.Output.find_first_of("\xe3\xe4\xe5\xe6\xe7\xe8\xe9"), std::string::npos)
        << run.Output;

    run = RunCli("profile mp4-h264", "env LC_ALL= LANG=zh_CN.UTF-8");
    EXPECT_EQ(FirstLine(run.Output), "mp4-h264: MP4 视频 (H.264)");
    EXPECT_NE(run.Output.find("分类       common (常用视频)"), std::string::npos) << run.Output;
    EXPECT_NE(run.Output.find("声道          立体声; 可选: 单声道, 立体声, 5.1声道"),
              std::string::npos)
        << run.Output;

    // Every profile of the list is told by --details.
    const TCliRun list = RunCli("profiles"), details = RunCli("profiles --details");
    ASSERT_EQ(details.Status, 0) << details.Errors;
    std::istringstream lines(list.Output);
    for (std::string line; std::getline(lines, line);) {
        const std::string id = line.substr(
            line.find('\t') + 1, line.find('\t', line.find('\t') + 1) - line.find('\t') - 1);
        EXPECT_NE(("\n" + details.Output).find("\n" + id + ": "), std::string::npos) << id;
    }
}

// A script reading the first line learns that the file is no Matroska source; what the
// libraries see follows.
TEST_F(CliTest, ProbeOfAnotherFormatSaysSoFirst) {
    TTestMediaSpec spec;
    spec.Format = "mp4";
    const fs::path mp4 = Media("probe-other.mp4", spec);
    const TCliRun run = RunCli("probe " + Quoted(mp4));
    EXPECT_EQ(run.Status, 0) << run.Errors;
    EXPECT_EQ(FirstLine(run.Output), mp4.string() +
                                         ": not a Matroska file; only Matroska (MKV) "
                                         "sources are converted");
    EXPECT_NE(run.Output.find("Format Name: mov,mp4"), std::string::npos) << run.Output;
}

TEST_F(CliTest, ProbeDescribesFilesAndFailsOnMissingOnes) {
    const fs::path clip = Media("clip.mkv", TTestMediaSpec{});
    TCliRun run = RunCli("probe " + Quoted(clip));
    EXPECT_EQ(run.Status, 0) << run.Errors;
    EXPECT_NE(run.Output.find("Format Name: matroska,webm"), std::string::npos) << run.Output;
    // A good file and a missing one in the same call: one failure is enough for status 1, and the
    // message names the file it is about.
    run = RunCli("probe " + Quoted(clip) + " " + Quoted(folder_ / "missing.mkv"));
    EXPECT_EQ(run.Status, 1);
    EXPECT_NE(run.Errors.find("missing.mkv: No such file or directory"), std::string::npos);
}

// Each case: the command line, its exit status, and how the first line of standard output
// (or, when the status is not 0, of standard error) begins.
TEST_F(CliTest, CommandLinesFollowTheUsualConventions) {
    const fs::path clip = Media("clip.mkv", TTestMediaSpec{});
    const std::string file = " " + Quoted(clip);
    const std::string missing = Quoted(folder_ / "missing.mkv");
    const std::string out = " -o " + Quoted(folder_ / "conventions");
    const struct {
        std::string Arguments;
        int Status;
        std::string FirstLine;
    } cases[] = {
        {"", 0, "usage: mkvconverter-cli [OPTIONS] COMMAND"},
        {"--help", 0, "usage: mkvconverter-cli [OPTIONS] COMMAND"},
        {"-h profiles", 0, "usage: mkvconverter-cli [OPTIONS] COMMAND"},
        {"--version", 0, "mkvconverter-cli 1."},
        {"convert --help", 0, "usage: mkvconverter-cli convert"},
        {"convert -p mp4-h264 -h" + file, 0, "usage: mkvconverter-cli convert"},
        {"probe -h", 0, "usage: mkvconverter-cli probe"},
        {"profiles --help", 0, "usage: mkvconverter-cli profiles"},
        {"frobnicate", 2, "mkvconverter-cli: unknown command frobnicate"},
        {"--frobnicate", 2, "mkvconverter-cli: unknown option --frobnicate"},
        {"--loglevel chatty profiles", 2, "mkvconverter-cli: unknown log level chatty"},
        {"--loglevel", 2, "mkvconverter-cli: option --loglevel needs a value"},
        {"probe", 2, "mkvconverter-cli probe: at least one file is needed"},
        {"probe -clip.mkv", 2, "mkvconverter-cli probe: unknown option -clip.mkv"},
        {"profile --help", 0, "usage: mkvconverter-cli profile"},
        {"profile", 2, "mkvconverter-cli profile: at least one profile id is needed"},
        {"profile mp4-h264 no-such", 2, "mkvconverter-cli profile: unknown profile no-such"},
        {"profiles extra", 2, "mkvconverter-cli profiles: unexpected argument extra"},
        {"convert" + file, 2, "mkvconverter-cli convert: -p PROFILE is required"},
        {"convert -p", 2, "mkvconverter-cli convert: option -p needs a value (PROFILE)"},
        {"convert -p mp4-h264", 2, "mkvconverter-cli convert: no input files"},
        {"convert -p mp4-h264 --frobnicate", 2,
         "mkvconverter-cli convert: unknown option --frobnicate"},
        {"convert -p mp4-h264 --volume=50=2" + file, 2, "mkvconverter-cli convert: --volume:"},
        {"convert --jobs=2 --frobnicate=1" + file, 2,
         "mkvconverter-cli convert: unknown option --frobnicate"},
        {"convert -p no-such-profile" + file, 2,
         "mkvconverter-cli convert: unknown profile no-such-profile"},
        {"convert -p mp4-h264 --crop 10,10,10" + file, 2, "mkvconverter-cli convert: --crop:"},
        {"convert -p mp4-h264 --start 1:2" + file, 2, "mkvconverter-cli convert: --start:"},
        {"convert -p mp4-h264 --start 1:60" + file, 2, "mkvconverter-cli convert: --start:"},
        {"convert -p mp4-h264 --start 1.5x" + file, 2, "mkvconverter-cli convert: --start:"},
        {"convert -p mp4-h264 --start 1:03 --end 62.5" + file, 2,
         "mkvconverter-cli convert: --end must lie after"},
        {"convert -p mp4-h264 --crf 20 --vbitrate 800K" + file, 2,
         "mkvconverter-cli convert: --crf and --vbitrate exclude each other"},
        {"convert -p mp4-h264 --quality high --vbitrate 800K" + file, 2,
         "mkvconverter-cli convert: --quality and --vbitrate exclude each other"},
        {"convert -p mp4-h264 --quality best" + file, 2, "mkvconverter-cli convert: --quality:"},
        {"probe --loglevel chatty" + file, 2, "mkvconverter-cli: unknown log level chatty"},
        {"probe" + file + " --loglevel", 2,
         "mkvconverter-cli probe: option --loglevel needs a value (LEVEL)"},
        {"convert -p mp4-h264 --start 00:00:05 --end 00:00:01" + file, 2,
         "mkvconverter-cli convert: --end must lie after"},
        {"convert -p mp4-h264 --size 641" + file, 2, "mkvconverter-cli convert: --size:"},
        {"convert -p mp4-h264 --size 46341x46341" + file, 2, "mkvconverter-cli convert: --size:"},
        {"convert -p mp4-h264 --size 8193x64" + file, 2, "mkvconverter-cli convert: --size:"},
        {"convert -p mp4-h264 --vbitrate 800" + file, 2, "mkvconverter-cli convert: --vbitrate:"},
        // Numbers past what the records hold are refused rather than wrapped.
        {"convert -p mp4-h264 --abitrate 2147484K" + file, 2,
         "mkvconverter-cli convert: --abitrate:"},
        {"convert -p mp4-h264 --start 99999999999999999999:00:00" + file, 2,
         "mkvconverter-cli convert: --start:"},
        {"convert -p mp4-h264 --jobs -1" + file, 2, "mkvconverter-cli convert: --jobs:"},
        {"convert -p mp4-h264 --jobs two" + file, 2, "mkvconverter-cli convert: --jobs:"},
        {"convert -p avi-divx --crf 20" + file, 2,
         "mkvconverter-cli convert: --crf: profile avi-divx encodes with mpeg4, which has no "
         "constant-quality mode"},
        {"convert -p mp4-h264 --crf 60" + file, 2,
         "mkvconverter-cli convert: --crf: the libx264 encoder takes 0 to 51"},
        {"convert -p webm-vp9 --crf 64" + file, 2, "mkvconverter-cli convert: --crf:"},
        {"convert -p mp4-h264 --target-size 25M --crf 20" + file, 2,
         "mkvconverter-cli convert: --target-size excludes --crf and --vbitrate"},
        {"convert -p mp4-h264 --target-size 25MB" + file, 2,
         "mkvconverter-cli convert: --target-size:"},
        {"convert -p mp4-h264 --target-size 900K" + file, 2,
         "mkvconverter-cli convert: --target-size:"},
        // A failed file says why even when the libraries are silenced.
        {"--loglevel quiet probe " + missing, 1, (folder_ / "missing.mkv: No such file").string()},
        {"--loglevel quiet convert -p mp4-h264" + out + " " + missing, 1,
         (folder_ / "missing.mkv: No such file").string()},
        {"convert --loglevel=quiet -p mp4-h264" + out + " " + missing, 1,
         (folder_ / "missing.mkv: No such file").string()},
    };
    for (const auto& c : cases) {
        const TCliRun run = RunCli(c.Arguments);
        EXPECT_EQ(run.Status, c.Status) << c.Arguments << "\n" << run.Errors;
        const std::string line = FirstLine(c.Status == 0 ? run.Output : run.Errors);
        EXPECT_EQ(line.rfind(c.FirstLine, 0), 0u) << c.Arguments << "\n" << line;
        if (c.Status != 0) {
            EXPECT_EQ(run.Output, "") << c.Arguments;
        }
    }
}

TEST_F(CliTest, NamesThatBeginWithADashFollowTwoDashes) {
    const fs::path folder = folder_ / "dashes";
    fs::create_directories(folder);
    // Without an overwrite option copy_file throws when the copy is already there.
    fs::copy_file(Media("clip.mkv", TTestMediaSpec{}), folder / "-clip.mkv");
    // Goes in front of the program as a shell command of its own. The name has to be given bare,
    // from within its folder, because a full path would begin with a slash and not with the dash
    // under test.
    const std::string here = "cd " + Quoted(folder) + " && ";
    TCliRun run = RunCli("probe -- -clip.mkv", here);
    EXPECT_EQ(run.Status, 0) << run.Errors;
    EXPECT_NE(run.Output.find("Format Name: matroska"), std::string::npos) << run.Output;
    // The output option stands before the two dashes, as what follows them is taken as file names.
    // "out" is relative to the folder that the prefix changed to.
    run = RunCli("convert -p mkv-h264 -o out -- -clip.mkv", here);
    ASSERT_EQ(run.Status, 0) << run.Errors;
    // Only the start of the name is fixed; what follows "_(new)_" is left open.
    EXPECT_EQ(fs::path(FirstLine(run.Output)).filename().string().rfind("-clip.mkv_(new)_", 0), 0u)
        << run.Output;
}

// Every name is a local file: names that begin like network addresses, as sources and as the
// output folder, are read and written here; a FIFO is refused instead of waited on.
TEST_F(CliTest, NamesWithColonsAreLocalFilesAndOnlyFilesAreRead) {
    const fs::path folder = folder_ / "colons";
    fs::create_directories(folder / "tcp:127.0.0.1:9");
    for (const char* name : {"http:127.0.0.1:9.mkv", "12:30 news.mkv"})
        fs::copy_file(Media("clip.mkv", TTestMediaSpec{}), folder / name,
                      fs::copy_options::overwrite_existing);
    const std::string here = "cd " + Quoted(folder) + " && ";
    TCliRun run = RunCli(
        "convert -p mkv-h264 -o tcp:127.0.0.1:9 'http:127.0.0.1:9.mkv' "
        "'12:30 news.mkv'",
        here);
    ASSERT_EQ(run.Status, 0) << run.Errors;
    int outputs = 0;
    for (const auto& entry : fs::directory_iterator(folder / "tcp:127.0.0.1:9"))
        outputs += Duration(entry.path().string()) > 0;
    EXPECT_EQ(outputs, 2) << run.Output;

    ASSERT_EQ(mkfifo((folder / "fifo.mkv").c_str(), 0600), 0);
    run = RunCli("probe fifo.mkv", here);
    EXPECT_NE(run.Status, 0);
    EXPECT_NE(run.Errors.find("fifo.mkv"), std::string::npos) << run.Errors;
    run = RunCli("convert -p mkv-h264 -o out fifo.mkv", here);
    EXPECT_EQ(run.Status, 1);
    EXPECT_NE(run.Errors.find("fifo.mkv"), std::string::npos) << run.Errors;
}

// A name the system cannot look up (longer than a path may be) is refused with a message,
// never ended on with an exception.
TEST_F(CliTest, ANameTooLongToLookUpIsRefused) {
    std::string tooLong = folder_.string();
    while (tooLong.size() < 5000) tooLong += "/" + std::string(200, 'n');
    const TCliRun run = RunCli("watch -p mkv-h264 " + Quoted(tooLong));
    EXPECT_EQ(run.Status, 2) << run.Errors;
    EXPECT_NE(run.Errors.find("is not a folder"), std::string::npos) << run.Errors;
}

// Standard output stays one path a line whatever the names hold: a backslash, a newline and a
// tab are written as C writes them, and the listing read back that way names the outputs.
TEST_F(CliTest, ListedPathsStayOneALine) {
    const fs::path folder = folder_ / "listing";
    fs::create_directories(folder);
    const std::vector<std::string> names = {"two\nlines.mkv", "tab\tand\\slash.mkv", "plain.mkv"};
    std::string arguments = "convert -p remux-mkv -o out";
    for (const std::string& name : names) {
        fs::copy_file(Media("clip.mkv", TTestMediaSpec{}), folder / name,
                      fs::copy_options::overwrite_existing);
        arguments += " '" + name + "'";
    }
    const TCliRun run = RunCli(arguments + " | cat", "cd " + Quoted(folder) + " && ");
    ASSERT_EQ(run.Status, 0) << run.Errors;
    std::vector<std::string> lines;
    std::istringstream listing(run.Output);
    for (std::string line; std::getline(listing, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), names.size()) << run.Output;
    std::set<std::string> sources;  // the outputs come in the order they end
    for (const std::string& line : lines) {
        std::string path;
        for (size_t at = 0; at < line.size(); ++at) {
            if (line[at] != '\\' || at + 1 == line.size()) {
                path += line[at];
                continue;
            }
            const char escaped = line[++at];
            path += escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
        }
        const std::string name = fs::path(path).filename().string();
        sources.insert(name.substr(0, name.find("_(new)_")));
        EXPECT_GT(Duration((folder / path).string()), 0) << path;
    }
    EXPECT_EQ(sources, std::set<std::string>(names.begin(), names.end()));
}

TEST_F(CliTest, WithoutAHomeFolderItAsksForAnOutputFolder) {
    // A user namespace gives an account that has no entry, with HOME unset.
    const std::string noAccount = "env -u HOME unshare --user --map-user=54321 --map-group=54321";
    // A trial run with "true" finds out whether this user may make a namespace at all. Many
    // containers forbid it, and the test is then skipped and not failed.
    if (std::system((noAccount + " true 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "user namespaces are not available here";
    const TCliRun run =
        RunCli("convert -p mp4-h264 " + Quoted(Media("clip.mkv", TTestMediaSpec{})), noAccount);
    // Counted with the faulty command lines, since the user can put it right with an option.
    EXPECT_EQ(run.Status, 2);
    EXPECT_NE(run.Errors.find("name one with -o FOLDER"), std::string::npos) << run.Errors;
    // A documents folder built on an empty home path would land in the file system's root.
    EXPECT_FALSE(fs::exists("/Documents"));
}

TEST_F(CliTest, ConvertsMatroskaFilesAndRefusesOthers) {
    TTestMediaSpec spec;
    spec.Duration = 2;
    // Made from an untouched spec, whose length of two seconds the last check relies on. The
    // changed spec serves only the MP4 file.
    const fs::path mkv = Media("clip.mkv", TTestMediaSpec{});
    spec.Format = "mp4";
    const fs::path mp4 = Media("clip.mp4", spec);
    const fs::path out = folder_ / "out";
    // Both files go into one call, to show that the refused one does not keep the other from being
    // converted.
    const TCliRun run =
        RunCli("convert -p avi-divx -o " + Quoted(out) + " " + Quoted(mkv) + " " + Quoted(mp4));
    EXPECT_EQ(run.Status, 1);  // one file was refused
    EXPECT_NE(run.Errors.find(mp4.string() + ": not a Matroska file"), std::string::npos)
        << run.Errors;
    // The first line of standard output is the path of the new file, which is how the test learns
    // the name that the converter chose.
    const std::string path = run.Output.substr(0, run.Output.find('\n'));
    EXPECT_EQ(fs::path(path).parent_path(), out);
    EXPECT_EQ(fs::path(path).filename().string().rfind("clip.mkv_(new)_", 0), 0u) << path;
    // The 0.1 seconds of tolerance leave room for frames that do not end exactly at two seconds.
    EXPECT_NEAR(double(Duration(path)), 2e6, 0.1e6);
}

TEST_F(CliTest, ItsOwnMessagesSpeakChineseInAChineseLocale) {
    TTestMediaSpec spec;
    spec.Format = "mp4";
    const fs::path mp4 = Media("clip.mp4", spec);
    const std::string chinese = "env LC_ALL= LANG=zh_CN.UTF-8";
    TCliRun run =
        RunCli("convert -p mp4-h264 -o " + Quoted(folder_ / "zh") + " " + Quoted(mp4), chinese);
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(FirstLine(run.Errors),
              mp4.string() + "不是本产品所支持的输入视频格式,无法添加到列表.");
    run = RunCli("convert --frobnicate", chinese);
    EXPECT_EQ(FirstLine(run.Errors), "mkvconverter-cli convert: 未知选项 --frobnicate");
    // So do the library codes' texts.
    run = RunCli("probe " + Quoted(folder_ / "missing.mkv"), chinese);
    EXPECT_NE(run.Errors.find("missing.mkv: 文件或文件夹不存在"), std::string::npos) << run.Errors;
    const fs::path fifo = folder_ / "管道.mkv";
    fs::remove(fifo);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    run = RunCli("probe " + Quoted(fifo), chinese);
    EXPECT_NE(run.Errors.find("管道.mkv: 不是普通文件"), std::string::npos) << run.Errors;
    const fs::path junk = folder_ / "junk.mkv";
    std::ofstream(junk, std::ios::binary) << std::string(4096, '\0');
    run = RunCli("probe " + Quoted(junk), chinese);
    EXPECT_NE(run.Errors.find("junk.mkv: 处理输入时发现无效数据"), std::string::npos) << run.Errors;
    // And the notices about tracks.
    TTestMediaSpec styled;
    styled.SubtitleTracks = {{"ass", {}}};
    const fs::path clip = Media("styled-subtitles.mkv", styled);
    const struct {
        const char* Arguments;
        const char* Said;
    } notices[] = {
        {"-p mp4-h264",
         "字幕流 #2 (ass) 转为 mov_text 写入 .mp4: 文字保留, 样式、位置和特效将丢失"},
        {"-p avi-xvid", ".avi 无法容纳字幕: 略去 1 条字幕轨"},
        {"-p mkv-h264 --audio 3", "流 #3 不是源文件的音频轨"},
        {"-p mkv-h264 --subtitles 1", "流 #1 不是源文件的字幕轨"},
    };
    for (const auto& notice : notices) {
        run = RunCli(std::string("convert ") + notice.Arguments + " -o " + Quoted(folder_ / "zh") +
                         " " + Quoted(clip),
                     chinese);
        EXPECT_NE(run.Errors.find(notice.Said), std::string::npos) << run.Errors;
    }
}

// Each failure a user can cause tells what happened and what to do, in the user's language,
// never in the libraries' words; the libraries' lines wait at the verbose level.
TEST_F(CliTest, FailuresAUserCausesSayWhatHappenedAndWhatToDo) {
    const fs::path folder = folder_ / "failures";
    fs::create_directories(folder / "folder.mkv");
    fs::create_directories(folder / "locked");
    fs::permissions(folder, fs::perms::all);
    fs::permissions(folder / "locked", fs::perms::owner_read | fs::perms::owner_exec |
                                           fs::perms::group_read | fs::perms::others_read |
                                           fs::perms::group_exec | fs::perms::others_exec);
    fs::copy_file(Media("clip.mkv", TTestMediaSpec{}), folder / "private.mkv",
                  fs::copy_options::overwrite_existing);
    fs::permissions(folder / "private.mkv", fs::perms::owner_write);
    TTestMediaSpec silent;
    silent.AudioCodec = "";
    const fs::path silentClip = Media("silent.mkv", silent);
    TTestMediaSpec vp9;
    vp9.VideoCodec = "libvpx-vp9";
    vp9.VideoOptions = {{"deadline", "realtime"}, {"cpu-used", "8"}};
    const fs::path vp9Clip = Media("vp9.mkv", vp9);
    const fs::path clip = Media("clip.mkv", TTestMediaSpec{});
    // Another account, to whom permissions apply; a small disk of its own.
    const std::string otherAccount = "unshare --user --map-user=54321 --map-group=54321";
    const bool accounts = std::system((otherAccount + " true 2>/dev/null").c_str()) == 0;
    const fs::path small = folder / "small";
    fs::create_directories(small);
    const std::string mountSmall = "mount -t tmpfs -o size=24k none " + small.string();
    const std::string smallDisk =
        "unshare --mount sh -c '" + mountSmall + " && exec \"$0\" \"$@\"'";
    const bool disks =
        std::system(("unshare --mount sh -c '" + mountSmall + "' 2>/dev/null").c_str()) == 0;
    const std::string here = "cd " + Quoted(folder) + " && ";
    const struct {
        const char* Name;
        bool Possible;
        std::string Wrapper, Arguments;  // the command that runs the converter, if any
        const char* English;
        const char* Chinese;
    } cases[] = {
        {"a folder as input", true, "", "convert -p mkv-h264 -o out folder.mkv",
         "folder.mkv: this is a folder, not a file: name a video file",
         "folder.mkv: 这是一个文件夹, 不是文件: 请给出一个视频文件"},
        {"a source that may not be read", accounts, otherAccount,
         "convert -p mkv-h264 -o /tmp private.mkv",
         "private.mkv: permission denied: check the permissions of the file and its folder, or "
         "choose another one",
         "private.mkv: 没有权限"},
        {"a folder that may not be written", accounts, otherAccount,
         "convert -p mkv-h264 -o locked " + Quoted(clip),
         ": permission denied: check the permissions of the file and its folder, or choose "
         "another one",
         ": 没有权限: 请检查文件及其所在文件夹的权限, 或换一个"},
        {"a full disk", disks, smallDisk,
         "convert -p mkv-h264 -o " + Quoted(small) + " " + Quoted(clip),
         ": the disk is full: free some space or choose another output folder",
         ": 磁盘已满: 请腾出空间或选择其他输出文件夹"},
        {"an audio profile on a silent source", true, "",
         "convert -p audio-mp3 -o out " + Quoted(silentClip),
         "silent.mkv: the source has no sound for this audio profile: choose a profile that "
         "converts video",
         "silent.mkv: 源文件没有声音, 无法用音频配置转换: 请选择一个转换视频的配置"},
        {"a picture larger than the encoder makes", true, "",
         "convert -p mkv-h264 --size 8192x8192 -o out " + Quoted(clip),
         "clip.mkv: A picture of 8192x8192 is larger than the H.264 encoder libx264 takes: at "
         "most 139264 macroblocks of 16x16, 8192x4352 at the widest. Choose a smaller picture "
         "size.",
         "clip.mkv: 8192x8192 的画面超出了 H.264 编码器 libx264 的上限: 最大 139264 个 16x16 "
         "宏块, 最宽为 8192x4352。请选小一些的视频分辨率。"},
        {"a codec the container refuses", true, "",
         "convert -p remux-mov -o out " + Quoted(vp9Clip),
         "vp9.mkv: the video is vp9, which .mov cannot hold: choose remux-mkv, which copies every "
         "codec, or a profile that re-encodes",
         "vp9.mkv: 视频编码为 vp9, .mov 无法容纳: 请选择可复制任何编码的 remux-mkv"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        if (!c.Possible) {
            std::printf("skipped here: %s\n", c.Name);
            continue;
        }
        for (const bool chinese : {false, true}) {
            const TCliRun run = RunCli(
                c.Arguments, here + (chinese ? "env LC_ALL= LANG=zh_CN.UTF-8 " : "") + c.Wrapper);
            EXPECT_EQ(run.Status, 1) << run.Errors;
            EXPECT_NE(run.Errors.find(chinese ? c.Chinese : c.English), std::string::npos)
                << run.Errors;
            for (const char* libraryWords : {"Error number", "-strict", "Output file #"})
                EXPECT_EQ(run.Errors.find(libraryWords), std::string::npos) << run.Errors;
        }
    }
    fs::permissions(folder / "private.mkv", fs::perms::owner_all);
}

// The catalog is read while the libraries load; each failure is told with its own text, the
// catalog's first, and nothing is converted.
TEST_F(CliTest, ABrokenCatalogOrLibraryIsToldBeforeAnythingIsConverted) {
    const fs::path clip = Media("clip.mkv", TTestMediaSpec{});
    const struct {
        const char* Name;
        bool BrokenCatalog, BrokenLibrary;
        const char* Told;
        const char* NotTold;
    } cases[] = {{"catalog", true, false, "general.xml: not well-formed XML", "Load library"},
                 {"library", false, true, "libavutil.so.57 error: ", "general.xml"},
                 {"both", true, true, "general.xml: not well-formed XML", "Load library"}};
    const fs::path shipped = fs::path(CLI_PATH).parent_path();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const fs::path program = folder_ / c.Name;
        fs::remove_all(program);
        fs::create_directories(program / "LibAV");
        fs::copy(shipped / "Profile", program / "Profile", fs::copy_options::recursive);
        fs::copy_file(CLI_PATH, program / "mkvconverter-cli");
        if (c.BrokenCatalog) std::ofstream(program / "Profile" / "general.xml") << "<general";
        if (c.BrokenLibrary) std::ofstream(program / "LibAV" / "libavutil.so.57") << "no library";
        const TCliRun run =
            RunProgram((program / "mkvconverter-cli").string(),
                       "convert -p remux-mp4 -o " + Quoted(program / "out") + " " + Quoted(clip));
        EXPECT_EQ(run.Status, 1);
        EXPECT_NE(run.Errors.find(c.Told), std::string::npos) << run.Errors;
        EXPECT_EQ(run.Errors.find(c.NotTold), std::string::npos) << run.Errors;
        EXPECT_EQ(run.Output, "");
        EXPECT_FALSE(fs::exists(program / "out"));
    }
}

// The filter library loads only for a filter graph: without it a remux and a plain
// re-encode still convert.
TEST_F(CliTest, ABrokenFilterLibraryStopsNoConversionThatNeedsNoFilters) {
    const fs::path clip = Media("clip.mkv", TTestMediaSpec{});
    // A private copy of the program again, in which a single library is spoiled.
    const fs::path program = folder_ / "no-filters";
    fs::remove_all(program);
    fs::create_directories(program / "LibAV");
    fs::copy(fs::path(CLI_PATH).parent_path() / "Profile", program / "Profile",
             fs::copy_options::recursive);
    fs::copy_file(CLI_PATH, program / "mkvconverter-cli");
    // A text file is no shared library, so an attempt to load it fails.
    std::ofstream(program / "LibAV" / "libavfilter.so.8") << "no library";
    for (const char* profile : {"remux-mp4", "mp4-h264"}) {
        const TCliRun run = RunProgram((program / "mkvconverter-cli").string(),
                                       std::string("convert -p ") + profile + " -o " +
                                           Quoted(program / "out") + " " + Quoted(clip));
        EXPECT_EQ(run.Status, 0) << profile << ": " << run.Errors;
        // The length is checked besides the status, to show that a full file of two seconds was
        // written and not merely that no error came up.
        EXPECT_NEAR(double(Duration(FirstLine(run.Output))), 2e6, 0.1e6) << profile;
    }
}

TEST_F(CliTest, AnOutputFolderThatCannotBeMadeIsReported) {
    const fs::path clip = Media("clip.mkv", TTestMediaSpec{});
    // Nobody can make a folder in /proc, not even root, so the test gives the same result under
    // any account.
    const TCliRun run = RunCli("convert -p mp4-h264 -o /proc/no-folder-here " + Quoted(clip));
    EXPECT_EQ(run.Status, 1);
    EXPECT_NE(run.Errors.find("cannot create the output folder /proc/no-folder-here"),
              std::string::npos)
        << run.Errors;
}

TEST_F(CliTest, TrimsToTheGivenRange) {
    TTestMediaSpec spec;
    spec.Duration = 4;
    const fs::path clip = Media("four.mkv", spec);
    const TCliRun run = RunCli("convert -p mkv-h264 --start 00:00:01 --end 00:00:02.500 -o " +
                               Quoted(folder_ / "trim") + " " + Quoted(clip));
    ASSERT_EQ(run.Status, 0) << run.Errors;
    // From second 1 to second 2.5 makes 1.5 seconds out of the four of the clip. The end has a
    // fraction, so cutting it to whole seconds would give 1 and fail.
    EXPECT_NEAR(double(Duration(run.Output.substr(0, run.Output.find('\n')))), 1.5e6, 0.1e6);
}

// A file cut off after 45 % of its bytes still states the full duration in its header.
TEST_F(CliTest, ATruncatedSourceConvertsWhatItHoldsWithAWarning) {
    TTestMediaSpec spec;
    spec.Duration = 5;
    const fs::path whole = Media("five.mkv", spec);
    const fs::path cut = folder_ / "cut.mkv";
    // The cut is made on a copy, as the whole file is converted too at the end. Overwriting lets
    // the test run again in the same folder.
    fs::copy_file(whole, cut, fs::copy_options::overwrite_existing);
    // Multiplied before it is divided, so that the whole-number division loses less than one byte.
    // 45 % of five seconds is about 2.25, which the warning shows as 00:00:02.
    fs::resize_file(cut, fs::file_size(whole) * 45 / 100);
    const std::string out = " -o " + Quoted(folder_ / "truncated") + " ";

    TCliRun run = RunCli("convert -p mp4-h264" + out + Quoted(cut));
    // Status 3 tells a conversion with a warning from a clean one (0) and from a failure (1):
    // there is an output, but it is shorter than the source claimed.
    EXPECT_EQ(run.Status, 3) << run.Errors;
    EXPECT_NE(run.Errors.find("cut.mkv: warning: the source ended at 00:00:02 of 00:00:05"),
              std::string::npos)
        << run.Errors;
    const int64_t duration = Duration(FirstLine(run.Output));
    // Wide limits around the expected 2.25 seconds, since bytes are not spread evenly over the
    // playing time.
    EXPECT_GT(duration, 1.5e6);
    EXPECT_LT(duration, 3e6);
    // A failure elsewhere is the stronger news.
    run = RunCli("convert -p mp4-h264" + out + Quoted(cut) + " " + Quoted(folder_ / "missing.mkv"));
    EXPECT_EQ(run.Status, 1) << run.Errors;
    // A whole source gives no warning.
    run = RunCli("convert -p mp4-h264" + out + Quoted(whole));
    EXPECT_EQ(run.Status, 0) << run.Errors;
    EXPECT_EQ(run.Errors.find("warning"), std::string::npos) << run.Errors;
}

// Where the output ends is told by its pictures and sound: text tracks whose last cue ends
// before them are no sign of a short source, converted one at a time or together, while the
// same file cut at half its bytes still is.
TEST_F(CliTest, OnlyPicturesAndSoundTellASourceThatEndedEarly) {
    TTestMediaSpec spec;
    spec.Duration = 10;
    spec.AudioStreams = 2;
    spec.SubtitleTracks = {{"subrip", {}, 9.2}, {"ass", {}, 9.2}};
    const fs::path whole = Media("subtitled.mkv", spec);
    const fs::path copy = folder_ / "subtitled-copy.mkv";
    const fs::path cut = folder_ / "subtitled-cut.mkv";
    fs::copy_file(whole, copy, fs::copy_options::overwrite_existing);
    fs::copy_file(whole, cut, fs::copy_options::overwrite_existing);
    fs::resize_file(cut, fs::file_size(whole) / 2);
    const struct {
        const char* Name;
        std::string Files;
        int Status;
    } cases[] = {
        {"one whole", Quoted(whole), 0},
        {"two whole at once", Quoted(whole) + " " + Quoted(copy), 0},
        {"cut", Quoted(cut), 3},
    };
    for (const char* profile : {"mp4-h264", "mkv-h264"})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(profile) + ", " + c.Name);
            const TCliRun run = RunCli(std::string("convert -p ") + profile + " -o " +
                                       Quoted(folder_ / "subtitled") + " " + c.Files);
            EXPECT_EQ(run.Status, c.Status) << run.Errors;
            EXPECT_EQ(run.Errors.find("warning: the source ended at") != std::string::npos,
                      c.Status == 3)
                << run.Errors;
        }
}

// A lower constant-quality number spends more bits on the same pictures.
TEST_F(CliTest, ConstantQualityReplacesTheBitrate) {
    TTestMediaSpec spec = ClipSpec(1280, 720, 2);
    spec.AudioCodec.clear();
    const std::string clip = Quoted(Media("silent720.mkv", spec));
    for (const char* profile : {"mp4-h264", "webm-vp9", "mkv-av1"}) {
        int64_t sizes[2] = {};
        for (int i = 0; i < 2; ++i) {
            const char* crf = i == 0 ? "5" : "45";
            const TCliRun run = RunCli(std::string("convert -p ") + profile + " --crf " + crf +
                                       " -o " + Quoted(folder_ / "crf") + " " + clip);
            ASSERT_EQ(run.Status, 0) << profile << " " << crf << "\n" << run.Errors;
            sizes[i] = int64_t(fs::file_size(FirstLine(run.Output)));
        }
        EXPECT_GT(sizes[0], sizes[1]) << profile;
    }
}

// --target-size: the output lands just under the size asked, its sound included; a size too
// small to watch is refused before anything is converted. --estimate converts nothing and says
// the size, measured on samples at constant quality.
TEST_F(CliTest, TargetSizeFitsTheOutputAndEstimatesComeFromSamples) {
    TTestMediaSpec spec = ClipSpec(320, 180, 40);
    spec.Detailed = true;
    const std::string clip = Quoted(Media("detailed180-40s.mkv", spec));
    const std::string out = " -o " + Quoted(folder_ / "target") + " ";
    TCliRun run = RunCli("convert -p mp4-h264 --target-size 1500K" + out + clip);
    ASSERT_EQ(run.Status, 0) << run.Errors;
    const double written = double(fs::file_size(FirstLine(run.Output)));
    EXPECT_LT(written, 1500.0 * 1024);
    EXPECT_GT(written, 0.9 * 1500 * 1024);

    run = RunCli("convert -p mp4-h264 --target-size 1M --abitrate 256K" + out + clip);
    EXPECT_EQ(run.Status, 1);
    EXPECT_NE(run.Errors.find("--target-size: 1.0 MB is too small"), std::string::npos)
        << run.Errors;
    EXPECT_EQ(run.Output, "");

    run = RunCli("convert -p mp4-h264 --crf 23 --estimate" + out + clip);
    ASSERT_EQ(run.Status, 0) << run.Errors;
    std::string name, bytes, text;
    std::istringstream line(FirstLine(run.Output));
    std::getline(line, name, '\t');
    std::getline(line, bytes, '\t');
    std::getline(line, text);
    EXPECT_NE(text.find("(from samples)"), std::string::npos) << run.Output;
    run = RunCli("convert -p mp4-h264 --crf 23" + out + clip);
    ASSERT_EQ(run.Status, 0) << run.Errors;
    const double converted = double(fs::file_size(FirstLine(run.Output)));
    EXPECT_NEAR(std::stod(bytes) / converted, 1.0, 0.2) << bytes << " " << converted;
}

// The settings libx264 and libx265 write into their streams, as "name=value" words.
std::string EncoderSettings(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const size_t start = bytes.find("options: ");
    return start == std::string::npos ? "" : bytes.substr(start, bytes.find('\0', start) - start);
}

// --quality high is the window's 高: the highest bitrate, and the encoders' slower settings.
TEST_F(CliTest, HighQualityRunsTheEncodersAtTheirQualityFirstSettings) {
    TTestMediaSpec spec = ClipSpec(320, 180, 1);
    spec.AudioCodec.clear();
    const std::string clip = Quoted(Media("silent180.mkv", spec));
    struct TCase {
        const char* Profile;
        const char* Quality;
        std::vector<const char*> Settings;
    };
    const TCase cases[] = {
        {"mp4-h264", "normal", {" subme=7 ", " ref=3 ", " me=hex "}},
        {"mp4-h264", "high", {" subme=8 ", " ref=5 ", " me=umh ", " b_adapt=2 "}},
        {"mkv-hevc", "normal", {" rc-lookahead=15 ", " rd=2 "}},  // fast
        {"mkv-hevc", "high", {" rc-lookahead=20 ", " rd=3 "}},    // medium
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Profile) + " " + c.Quality);
        const TCliRun run = RunCli(std::string("convert -p ") + c.Profile + " --quality " +
                                   c.Quality + " -o " + Quoted(folder_ / "quality") + " " + clip);
        ASSERT_EQ(run.Status, 0) << run.Errors;
        const std::string settings = EncoderSettings(FirstLine(run.Output)) + " ";
        for (const char* setting : c.Settings)
            EXPECT_NE(settings.find(setting), std::string::npos) << setting << " in " << settings;
    }
}

// With --jobs 1 the second file starts only when the first has ended.
TEST_F(CliTest, JobsLimitsTheFilesConvertedAtOnce) {
    const fs::path folder = folder_ / "jobs";
    fs::create_directories(folder);
    TTestMediaSpec spec;
    spec.Duration = 8;  // long enough for progress lines before the end
    const fs::path clip = Media("eight.mkv", spec);
    // The same clip under two names, so that the messages of the two conversions can be told
    // apart.
    fs::copy_file(clip, folder / "first.mkv");
    fs::copy_file(clip, folder / "second.mkv");
    const TCliRun run = RunCli("convert -p mkv-h264 --jobs 1 -o " + Quoted(folder / "out") + " " +
                               Quoted(folder / "first.mkv") + " " + Quoted(folder / "second.mkv"));
    ASSERT_EQ(run.Status, 0) << run.Errors;
    const size_t firstDone = run.Errors.find("first.mkv: done");
    // The full path with " [" after it marks a progress line of the second file, as opposed to its
    // "done" line.
    const size_t secondStarts = run.Errors.find((folder / "second.mkv").string() + " [");
    ASSERT_NE(firstDone, std::string::npos) << run.Errors;
    // Needed before the comparison: npos is the largest number there is, so a second file that
    // never showed progress would count as starting late.
    ASSERT_NE(secondStarts, std::string::npos) << run.Errors;
    // Standard error is kept in the order it was written, so a smaller position in the text means
    // an earlier time.
    EXPECT_LT(firstDone, secondStarts) << run.Errors;
}

// Ctrl-C, SIGTERM and SIGHUP stop every task the same way: the outputs stay playable, state
// no more than they hold (the source's chapters and lengths are cut at the stop) and are
// listed as stopped; the exit status is 128 + the signal's number. A file still waiting for
// its turn leaves nothing behind.
TEST_F(CliTest, StopSignalsKeepValidShorterOutputs) {
    TTestMediaSpec spec = ClipSpec(1280, 720, 30);
    spec.Chapters = 3;
    const fs::path clip = Media("long.mkv", spec);
    // One conversion at a time and several at once run on threads of their own; both stop.
    const struct {
        const char* Name;
        const char* Signal;
        int Status;
        std::string More;
        bool OneOutput;
        const char* Profile;
    } cases[] = {{"INT", "INT", 130, "--jobs 1 " + Quoted(clip), true, "mp4-h264"},
                 {"TERM", "TERM", 143, "", true, "mp4-h264"},
                 {"HUP", "HUP", 129, "", true, "mp4-h264"},
                 {"INT-at-once", "INT", 130, Quoted(clip), false, "mp4-h264"},
                 {"INT-mkv", "INT", 130, "", true, "mkv-h264"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const fs::path out = folder_ / (std::string("stopped-") + c.Name);
        // MP4 is the container that needs its index written at the end. The signal comes
        // once the output holds some pictures, however fast the machine converts.
        const std::string signalWhenWriting =
            std::string("sh -c '\"$0\" \"$@\" & p=$!; until [ -n \"$(find \"") + out.string() +
            "\" -type f -size +100k 2>/dev/null)\" ] || ! kill -0 $p 2>/dev/null; do sleep 0.05; " +
            "done; kill -" + c.Signal + " $p; wait $p'";
        const TCliRun run = RunCli(std::string("convert -p ") + c.Profile + " -o " + Quoted(out) +
                                       " " + c.More + " " + Quoted(clip),
                                   signalWhenWriting);
        EXPECT_EQ(run.Status, c.Status) << run.Errors;
        ASSERT_TRUE(fs::exists(out));
        const auto outputs = std::distance(fs::directory_iterator(out), fs::directory_iterator());
        if (c.OneOutput) {
            EXPECT_EQ(outputs, 1);
        }
        ASSERT_GE(outputs, 1);
        EXPECT_EQ(std::count(run.Output.begin(), run.Output.end(), '\n'), outputs) << run.Output;
        for (const auto& entry : fs::directory_iterator(out)) {
            const fs::path output = entry.path();
            EXPECT_NE(run.Output.find(output.string() + "\tstopped\n"), std::string::npos)
                << run.Output;
            EXPECT_GT(Duration(output.string()), 0) << output;
            for (const auto& [what, length] : DeclaredLengths(output.string()))
                EXPECT_LT(length, 30e6) << output << ": " << what;
        }
    }
}
