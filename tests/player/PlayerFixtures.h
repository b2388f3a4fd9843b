#pragma once
// Shared by the player's tests: libraries, generated files, and waits that serve the main
// thread the way a window's event loop would.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "PreviewPlayer.h"
#include "RecordingDisplay.h"
#include "TestMediaFiles.h"

// Pictures of 1920 x 128 make the pattern's marker cycle 60 frames (2.4 s) long.
TTestMediaSpec PatternVideoSpec(double seconds);
// A generated file by name, or "" with the test failed.
std::string PlayerFile(const std::string& name, const TTestMediaSpec& spec);

// Serves the main thread until `condition` holds; false after `seconds` without it.
bool WaitUntil(const std::function<bool()>& condition, double seconds = 20);

// What the player reported through its events, on the main thread.
struct TPlayerRecord {
    explicit TPlayerRecord(TPreviewPlayer& player);
    bool HasState(TPlayState state) const;
    std::vector<TPlayState> States;
    std::vector<int64_t> Positions;
    int FileOpens = 0;
    int64_t OpenedDuration = 0;
    int OpenedWidth = 0, OpenedHeight = 0;
};

class PlayerTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite();
    void SetUp() override;
};
