#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "FFApi.h"
#include "FFLoad.h"
#include "SDLApi.h"

namespace fs = std::filesystem;

// Every test starts from a loader with nothing loaded and a folder of its own; later tests
// of the process load what they need again.
class FFLoadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        FFLoader().UnloadLibraries(AllLibraries);
        folder_ = fs::temp_directory_path() / ("libav-" + std::to_string(getpid()));
        fs::create_directories(folder_);
    }
    void TearDown() override {
        FFLoader().UnloadLibraries(AllLibraries);
        FFLoader().SetLibraryPath("");
        fs::remove_all(folder_);
    }
    static void ExpectNothingLoaded() {
        for (int index = 0; index < kLibraryCount; ++index)
            EXPECT_FALSE(FFLoader().IsLibraryLoaded(TLibraryIndex(index))) << index;
    }
    fs::path folder_;
};

TEST_F(FFLoadTest, LoadsTheEncoderSetByDefaultSearchAndFillsTheTable) {
    TFFLoader& loader = FFLoader();
    loader.SetLibraryPath("");
    ASSERT_TRUE(loader.LoadLibraries(EncoderLibraries)) << loader.LastError();
    EXPECT_TRUE(loader.AreLibrariesLoaded(EncoderLibraries));
    EXPECT_FALSE(loader.IsLibraryLoaded(liAVDevice));
    EXPECT_FALSE(loader.IsLibraryLoaded(liSDL));
    ASSERT_NE(FF.avcodec_find_encoder_by_name, nullptr);
    EXPECT_NE(FF.avcodec_find_encoder_by_name("libx264"), nullptr);
    EXPECT_NE(FF.swr_convert, nullptr);
    // A second request for libraries already bound changes nothing.
    EXPECT_TRUE(loader.LoadLibraries(LibraryBit(liAVUtil) | LibraryBit(liAVCodec)));
    EXPECT_TRUE(loader.AreLibrariesLoaded(EncoderLibraries));

    loader.UnloadLibraries(AllLibraries);
    EXPECT_EQ(FF.avcodec_find_encoder_by_name, nullptr);
}

TEST_F(FFLoadTest, PlayerSetAddsSdl) {
    ASSERT_TRUE(FFLoader().LoadLibraries(PlayerLibraries)) << FFLoader().LastError();
    EXPECT_TRUE(FFLoader().IsLibraryLoaded(liSDL));
    EXPECT_NE(SDLApi.SDL_GetTicks, nullptr);
}

TEST_F(FFLoadTest, AFailingLibraryFailsTheSetWithTheLoadErrorText) {
    // A file that is not a library stands in the folder under SDL's name.
    std::ofstream(folder_ / LibraryFileName(liSDL)) << "not a library";
    FFLoader().SetLibraryPath(folder_.string());
    EXPECT_FALSE(FFLoader().LoadLibraries(PlayerLibraries));
    const std::string expected =
        "Load library " + (folder_ / LibraryFileName(liSDL)).string() + " error: ";
    EXPECT_EQ(FFLoader().LastError().rfind(expected, 0), 0u) << FFLoader().LastError();
    EXPECT_GT(FFLoader().LastError().size(), expected.size());
    ExpectNothingLoaded();
}

TEST_F(FFLoadTest, ALibraryWithoutAnEntryPointIsUnloadedWithTheFunctionErrorText) {
    FFLoader().SetLibraryPath(STAND_IN_LIBAV_DIR);
    EXPECT_FALSE(FFLoader().LoadLibraries(LibraryBit(liAVUtil) | LibraryBit(liSWScale)));
    const std::string expected = "Load function sws_getContext@libswscale.so.6 error: ";
    EXPECT_EQ(FFLoader().LastError().rfind(expected, 0), 0u) << FFLoader().LastError();
    ExpectNothingLoaded();
    EXPECT_EQ(FF.sws_getContext, nullptr);
}

TEST_F(FFLoadTest, LibrariesThatAnEarlierRequestLoadedSurviveAFailedSet) {
    ASSERT_TRUE(FFLoader().LoadLibraries(EncoderLibraries)) << FFLoader().LastError();
    std::ofstream(folder_ / LibraryFileName(liSDL)) << "not a library";
    FFLoader().SetLibraryPath(folder_.string());
    EXPECT_FALSE(FFLoader().LoadLibraries(PlayerLibraries));
    // A running conversion still uses these.
    EXPECT_TRUE(FFLoader().AreLibrariesLoaded(EncoderLibraries));
    EXPECT_NE(FF.avcodec_open2, nullptr);
}

TEST_F(FFLoadTest, LibrariesInTheFolderAreTakenFromThere) {
    const fs::path system = "/usr/lib/x86_64-linux-gnu";
    if (!fs::exists(system / LibraryFileName(liAVUtil))) GTEST_SKIP() << "no multiarch folder";
    fs::copy_file(system / LibraryFileName(liAVUtil), folder_ / LibraryFileName(liAVUtil));
    FFLoader().SetLibraryPath(folder_.string() + "/");
    ASSERT_TRUE(FFLoader().LoadLibraries(LibraryBit(liAVUtil))) << FFLoader().LastError();
    Dl_info where{};
    ASSERT_NE(dladdr(reinterpret_cast<void*>(FF.av_malloc), &where), 0);
    EXPECT_EQ(fs::path(where.dli_fname).parent_path(), folder_);
}

// The filter library is not in the encoder's set: it comes on first need, from whichever
// threads need it at once, and a second need changes nothing.
TEST_F(FFLoadTest, TheFilterLibraryComesOnFirstNeedFromAnyThread) {
    ASSERT_TRUE(FFLoader().LoadLibraries(EncoderLibraries)) << FFLoader().LastError();
    EXPECT_FALSE(FFLoader().IsLibraryLoaded(liAVFilter));
    EXPECT_EQ(FF.avfilter_graph_alloc, nullptr);
    std::vector<std::string> errors(4);
    std::vector<int> loaded(4, 0);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < errors.size(); ++i)
        threads.emplace_back(
            [&, i] { loaded[i] = FFLoader().RequireLibrary(liAVFilter, errors[i]); });
    for (std::thread& thread : threads) thread.join();
    for (size_t i = 0; i < errors.size(); ++i) EXPECT_TRUE(loaded[i]) << errors[i];
    EXPECT_TRUE(FFLoader().IsLibraryLoaded(liAVFilter));
    EXPECT_NE(FF.avfilter_graph_alloc, nullptr);
    std::string error;
    EXPECT_TRUE(FFLoader().RequireLibrary(liAVFilter, error));
}

// A broken filter library leaves the encoder's set usable and is told when it is needed,
// with the load error text; once it is repaired, the next need loads it.
TEST_F(FFLoadTest, ABrokenFilterLibraryIsToldWhenNeeded) {
    const fs::path broken = folder_ / LibraryFileName(liAVFilter);
    std::ofstream(broken) << "not a library";
    FFLoader().SetLibraryPath(folder_.string());
    ASSERT_TRUE(FFLoader().LoadLibraries(EncoderLibraries)) << FFLoader().LastError();
    std::string error;
    EXPECT_FALSE(FFLoader().RequireLibrary(liAVFilter, error));
    const std::string expected = "Load library " + broken.string() + " error: ";
    EXPECT_EQ(error.rfind(expected, 0), 0u) << error;
    EXPECT_GT(error.size(), expected.size());
    EXPECT_FALSE(FFLoader().IsLibraryLoaded(liAVFilter));
    EXPECT_TRUE(FFLoader().AreLibrariesLoaded(EncoderLibraries));
    fs::remove(broken);
    EXPECT_TRUE(FFLoader().RequireLibrary(liAVFilter, error)) << error;
}
