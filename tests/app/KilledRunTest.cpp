// A converter killed outright (kill -9, the OOM killer, a power loss) leaves no file under a
// final name that does not play to its end; the next run clears what it left and says so.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CliRun.h"
#include "ConvertedFiles.h"
#include "TemporaryOutput.h"
#include "TestMediaFiles.h"

namespace fs = std::filesystem;

namespace {

// Runs `arguments` and kills the converter with SIGKILL once a file in `folder` holds some
// pictures.
TCliRun RunKilled(const std::string& arguments, const fs::path& folder) {
    const std::string killWhenWriting =
        "sh -c '\"$0\" \"$@\" & p=$!; until [ -n \"$(find " + Quoted(folder) +
        " -type f -size +50k 2>/dev/null)\" ] || ! kill -0 $p 2>/dev/null; do sleep 0.02; done; "
        "kill -9 $p; wait $p'";
    return RunCli(arguments, killWhenWriting);
}

TEST(KilledRun, NoFileUnderAFinalNameIsIncomplete) {
    std::string error;
    ASSERT_TRUE(LoadEncoderLibraries(error)) << error;
    constexpr int kSeconds = 6;
    std::string sources;
    for (int k = 0; k < 4; ++k) {
        const std::string name = "killed-" + std::to_string(k) + ".mkv";
        sources += ' ';
        sources += Quoted(GeneratedFile(name, ClipSpec(640, 360, kSeconds), error));
        ASSERT_EQ(error, "");
    }
    for (const char* profile : {"mp4-h264", "mkv-h264"}) {
        SCOPED_TRACE(profile);
        const fs::path out = fs::path(TestFolder()) / (std::string("killed-") + profile);
        fs::remove_all(out);
        const TCliRun killed =
            RunKilled(std::string("convert -p ") + profile + " -o " + Quoted(out) + sources, out);
        EXPECT_EQ(killed.Status, 128 + 9) << killed.Errors;
        std::vector<std::string> leftovers;
        for (const auto& entry : fs::directory_iterator(out)) {
            const std::string path = entry.path().string();
            if (IsTemporaryOutputName(path)) {
                leftovers.push_back(path);
                continue;
            }
            const TFileFacts facts = ReadFacts(path);
            EXPECT_EQ(facts.Error, "") << path;
            EXPECT_GE(facts.Video.End, kSeconds * 1'000'000 - 100'000) << path;
            EXPECT_GE(facts.Audio.End, kSeconds * 1'000'000 - 100'000) << path;
        }
        EXPECT_FALSE(leftovers.empty()) << "killed after the end";

        // The next run into the folder removes them, one line each.
        const TCliRun next = RunCli("convert -p " + std::string(profile) + " -o " + Quoted(out) +
                                    " " + Quoted(TestFolder() + "killed-0.mkv"));
        EXPECT_EQ(next.Status, 0) << next.Errors;
        for (const std::string& path : leftovers) {
            EXPECT_NE(next.Errors.find("removed the unfinished output of an earlier run: " + path),
                      std::string::npos)
                << next.Errors;
            EXPECT_FALSE(fs::exists(path));
        }
    }
}

}  // namespace
