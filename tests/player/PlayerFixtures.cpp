#include "PlayerFixtures.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "MainThread.h"
#include "ManualResetEvent.h"

TTestMediaSpec PatternVideoSpec(double seconds) {
    TTestMediaSpec spec = ClipSpec(1920, 128, seconds);
    spec.VideoOptions = {{"preset", "ultrafast"}, {"g", "10"}};
    return spec;
}

std::string PlayerFile(const std::string& name, const TTestMediaSpec& spec) {
    std::string error;
    const std::string path = GeneratedFile(name, spec, error);
    // EXPECT, since ASSERT can't be used in a function that returns a value; callers still get the
    // empty path.
    EXPECT_FALSE(path.empty()) << error;
    return path;
}

bool WaitUntil(const std::function<bool()>& condition, double seconds) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(int64_t(seconds * 1000));
    // The condition is tested before the deadline, so one that already holds succeeds even with
    // zero seconds.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        PollServingMainThread(5);
    }
    return true;
}

TPlayerRecord::TPlayerRecord(TPreviewPlayer& player) {
    player.SetOnState([this](void*, TPlayState state) { States.push_back(state); });
    player.SetOnPosition([this](void*, int64_t pts) { Positions.push_back(pts); });
    player.SetOnFileOpen([this](void*, int64_t duration, int width, int height, int&, int&) {
        ++FileOpens;
        OpenedDuration = duration;
        OpenedWidth = width;
        OpenedHeight = height;
    });
}

bool TPlayerRecord::HasState(TPlayState state) const {
    return std::find(States.begin(), States.end(), state) != States.end();
}

void PlayerTest::SetUpTestSuite() {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

void PlayerTest::SetUp() {
    std::string error;
    ASSERT_TRUE(LoadEncoderLibraries(error)) << error;
    ASSERT_TRUE(TPreviewPlayer::LoadAVLib("", error)) << error;
}
