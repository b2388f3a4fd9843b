#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

#include "FFDecode.h"
#include "FFLog.h"
#include "MainThread.h"
#include "MediaFixtures.h"

namespace {

// Ends the process when the main thread hangs, so that a dead lock fails the test instead of
// stalling the run.
class TWatchdog {
  public:
    explicit TWatchdog(std::chrono::seconds limit)
        : thread_([this, limit] {
              std::unique_lock lock(lock_);
              if (!done_.wait_for(lock, limit, [this] { return finished_; })) {
                  std::fprintf(stderr, "The main thread hangs: dead lock.\n");
                  std::_Exit(EXIT_FAILURE);
              }
          }) {}
    ~TWatchdog() {
        {
            std::lock_guard lock(lock_);
            finished_ = true;
        }
        done_.notify_all();
        thread_.join();
    }

  private:
    std::mutex lock_;
    std::condition_variable done_;
    bool finished_ = false;
    std::thread thread_;
};

std::string DamagedMpeg2File() {
    TTestMediaSpec spec = ClipSpec(720, 576, 2);
    spec.VideoCodec = "mpeg2video";
    spec.VideoOptions = {};
    spec.AudioCodec = "";
    std::string error;
    const std::string good = GeneratedFile("mpeg2.mkv", spec, error);
    if (!error.empty()) return {};
    std::ifstream in(good, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Every 61st byte after the header is noise: the pictures' slices fail to decode.
    uint32_t state = 7;
    for (size_t i = 2000; i < bytes.size(); i += 61) {
        state = state * 1664525 + 1013904223;
        bytes[i] = char(state >> 24);
    }
    const std::string path = TestFolder() + "damaged-mpeg2.mkv";
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

}  // namespace

// The probe decodes on the main thread while the decoder's slice threads log; their lines must
// not wait for the busy main thread.
TEST(ProbeLogTest, ADamagedFileProbesWithMainThreadDeliveryOn) {
    REQUIRE_MEDIA_LIBRARIES();
    const std::string path = DamagedMpeg2File();
    ASSERT_FALSE(path.empty());

    TFFLogger logger;
    logger.InstallLibraryLogCallback();
    logger.SetTriggerEventInMainThread(true);
    std::vector<uint32_t> threads;
    logger.SetOnLog([&](const TLogInfo& info) { threads.push_back(info.ThreadID); });
    THeadlessDispatcher dispatcher;
    SetMainThreadDispatcher(&dispatcher);
    {
        TWatchdog watchdog(std::chrono::seconds(120));
        TFFDecoder decoder;
        ASSERT_TRUE(decoder.LoadFile(path)) << decoder.LastErrMsg();
        for (int pictures = 0; pictures < 100 && decoder.Decode(-1);) ++pictures;
    }
    dispatcher.ProcessPendingMessages();
    SetMainThreadDispatcher(nullptr);
    logger.SetOnLog({});

    size_t fromOtherThreads = 0;
    for (uint32_t id : threads) fromOtherThreads += id != CurrentThreadID();
    EXPECT_GT(fromOtherThreads, 0u) << "no slice thread logged; the file is not damaged enough";
}
