// Frame-processing libraries named by "vhook".
#include <dlfcn.h>

#include "EngineFixtures.h"

namespace {

class TVideoHookTest : public TJobTest {
  protected:
    void SetUp() override {
        TJobTest::SetUp();
        library_ = dlopen(VHOOK_FIXTURE, RTLD_NOW);
        ASSERT_NE(library_, nullptr) << dlerror();
    }
    std::string Configured() const {
        return reinterpret_cast<const char* (*)()>(dlsym(library_, "FixtureConfigured"))();
    }
    int Released() const {
        return reinterpret_cast<int (*)()>(dlsym(library_, "FixtureReleased"))();
    }
    void* library_ = nullptr;
};

TEST_F(TVideoHookTest, LibrariesAreConfiguredWithTheirWordsAndReleasedWithTheJob) {
    const std::string path = VHOOK_FIXTURE;
    job.SetEngineOption("vhook", path + "  -size  10");
    EXPECT_EQ(Configured(), path + "|-size|10");
    job.SetEngineOption("vhook", path + "|a b|c");
    EXPECT_EQ(Configured(), path + "|a b|c");
    EXPECT_EQ(job.Options().VideoHooks.size(), 2u);
    const int before = Released();
    job.ReleaseAll();
    EXPECT_EQ(Released(), before + 2);
    EXPECT_TRUE(job.Options().VideoHooks.empty());
}

TEST_F(TVideoHookTest, FailuresAreLoggedAndRaised) {
    TLogCapture log;
    const std::string path = VHOOK_FIXTURE;
    EXPECT_EQ(ErrorOf([&] { job.SetEngineOption("vhook", path + " fail"); }),
              "Failed to add video hook function: " + path + " fail");
    EXPECT_TRUE(log.Has(llError, "Failed to Configure " + path));
    // A library without the entry points.
    EXPECT_EQ(ErrorOf([&] { job.SetEngineOption("vhook", "libm.so.6"); }),
              "Failed to add video hook function: libm.so.6");
    EXPECT_TRUE(log.Has(llError, "Failed to find Process entrypoint in libm.so.6"));
    EXPECT_EQ(ErrorOf([&] { job.SetEngineOption("vhook", " "); }),
              "Failed to add video hook function:  ");
    EXPECT_TRUE(job.Options().VideoHooks.empty());
}

}  // namespace
