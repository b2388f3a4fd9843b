#include "FFLoad.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "FFApi.h"
#include "SDLApi.h"

namespace fs = std::filesystem;

TEST(FFLoad, LoadsTheEncoderSetByDefaultSearchAndFillsTheTable) {
    TFFLoader& loader = FFLoader();
    loader.SetLibraryPath("");
    ASSERT_TRUE(loader.LoadLibraries(EncoderLibraries)) << loader.LastError();
    EXPECT_TRUE(loader.AreLibrariesLoaded(EncoderLibraries));
    EXPECT_FALSE(loader.IsLibraryLoaded(liAVDevice));
    ASSERT_NE(FF.avcodec_find_encoder_by_name, nullptr);
    EXPECT_NE(FF.avcodec_find_encoder_by_name("libx264"), nullptr);
    EXPECT_NE(FF.swr_convert, nullptr);
    // A second request for libraries already bound changes nothing.
    EXPECT_TRUE(loader.LoadLibraries(LibraryBit(liAVUtil) | LibraryBit(liAVCodec)));
    EXPECT_TRUE(loader.AreLibrariesLoaded(EncoderLibraries));
}

TEST(FFLoad, PlayerSetAddsSdl) {
    TFFLoader loader;
    ASSERT_TRUE(loader.LoadLibraries(PlayerLibraries)) << loader.LastError();
    EXPECT_TRUE(loader.IsLibraryLoaded(liSDL));
    EXPECT_NE(SDLApi.SDL_GetTicks, nullptr);
}

class FFLoadFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("libav-" + std::to_string(getpid()));
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }
    fs::path folder_;
};

TEST_F(FFLoadFolderTest, AFailingLibraryFailsTheSetWithTheLoadErrorText) {
    // A file that is not a library stands in the folder under SDL's name.
    std::ofstream(folder_ / LibraryFileName(liSDL)) << "not a library";
    TFFLoader loader;
    loader.SetLibraryPath(folder_.string());
    EXPECT_FALSE(loader.LoadLibraries(PlayerLibraries));
    const std::string expected =
        "Load library " + (folder_ / LibraryFileName(liSDL)).string() + " error: ";
    EXPECT_EQ(loader.LastError().rfind(expected, 0), 0u) << loader.LastError();
    EXPECT_GT(loader.LastError().size(), expected.size());
    // Nothing of the failed set stays loaded by this loader.
    for (int index = 0; index < kLibraryCount; ++index)
        EXPECT_FALSE(loader.IsLibraryLoaded(TLibraryIndex(index))) << index;
}

TEST_F(FFLoadFolderTest, LibrariesInTheFolderAreTakenFromThere) {
    const fs::path system = "/usr/lib/x86_64-linux-gnu";
    if (!fs::exists(system / LibraryFileName(liAVUtil))) GTEST_SKIP() << "no multiarch folder";
    fs::copy_file(system / LibraryFileName(liAVUtil), folder_ / LibraryFileName(liAVUtil));
    TFFLoader loader;
    loader.SetLibraryPath(folder_.string() + "/");
    ASSERT_TRUE(loader.LoadLibraries(LibraryBit(liAVUtil))) << loader.LastError();
    EXPECT_TRUE(loader.IsLibraryLoaded(liAVUtil));
}
