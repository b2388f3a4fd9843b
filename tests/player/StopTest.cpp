#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>

#include "PlayLoopEvents.h"
#include "PlayerFixtures.h"
#include "SDLApi.h"

namespace {

// SDL's event filter refusing the player's quit events and counting them: the play thread
// never hears one, as when it is stuck, and the caller has to tear the playback down.
class TQuitRefuser {
  public:
    TQuitRefuser() {
        // The player's SDL, loaded at run time; its entry table has no use for the filter.
        if (void* sdl = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_NOLOAD)) {
            setFilter_ =
                reinterpret_cast<decltype(&SDL_SetEventFilter)>(dlsym(sdl, "SDL_SetEventFilter"));
            dlclose(sdl);
        }
        if (setFilter_) setFilter_(&Refuse, this);
    }
    ~TQuitRefuser() {
        if (setFilter_) setFilter_(nullptr, nullptr);
    }
    bool Installed() const { return setFilter_ != nullptr; }
    int Refused() const { return refused_; }

  private:
    static int Refuse(void* self, SDL_Event* event) {
        if (event->type < SDL_USEREVENT || event->user.code != lcQuit) return 1;
        ++static_cast<TQuitRefuser*>(self)->refused_;
        return 0;
    }

    decltype(&SDL_SetEventFilter) setFilter_ = nullptr;
    std::atomic<int> refused_{0};
};

TEST_F(PlayerTest, StopTearsThePlaybackDownFromTheCallerWhenQuitIsUnheard) {
    const std::string file = PlayerFile("pattern4.mkv", PatternVideoSpec(4));
    TRecordingDisplay display(320, 240);
    TPreviewPlayer player;
    TPlayerRecord record(player);
    ASSERT_TRUE(player.Open(file, &display)) << player.LastErrMsg();
    ASSERT_TRUE(WaitUntil([&] { return player.Position() > 200000; }));
    {
        TQuitRefuser refuser;
        ASSERT_TRUE(refuser.Installed());
        player.Stop(true);
        // Stop's own quit and the retries' before the caller tears down.
        EXPECT_EQ(refuser.Refused(), 20);
    }
    EXPECT_FALSE(player.Playing());
    EXPECT_EQ(player.Position(), -1);
    ASSERT_TRUE(WaitUntil([&] { return record.HasState(psStop); }));

    // Nothing of the torn-down playback is left in the way of the next one.
    const int shownBefore = display.LastShown().Count;
    ASSERT_TRUE(player.Open(file, &display)) << player.LastErrMsg();
    ASSERT_TRUE(WaitUntil([&] { return display.LastShown().Count > shownBefore; }));
    player.Stop(true);
    EXPECT_FALSE(player.Playing());
}

}  // namespace
