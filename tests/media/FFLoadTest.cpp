#include "FFLoad.h"

#include <gtest/gtest.h>
#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "FFApi.h"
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
