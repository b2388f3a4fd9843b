#include <arpa/inet.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <thread>

#include "PlayLoopEvents.h"
#include "PlayerFixtures.h"
#include "SDLApi.h"

namespace {

// Serves the first part of a file to one client over TCP, then keeps the connection open
// without sending more, so that the player's next read waits.
class TStallingServer {
  public:
    TStallingServer(const std::string& file, double part) {
        std::ifstream in(file, std::ios::binary);
        data_.assign(std::istreambuf_iterator<char>(in), {});
        data_.resize(size_t(data_.size() * part));
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(listener_, 1);
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~TStallingServer() {
        {
            std::lock_guard lock(lock_);
            done_ = true;
        }
        finished_.notify_all();
        shutdown(listener_, SHUT_RDWR);
        thread_.join();
        close(listener_);
    }
    std::string URL() const { return "tcp://127.0.0.1:" + std::to_string(port_); }

  private:
    void Serve() {
        const int client = accept(listener_, nullptr, nullptr);
        if (client < 0) return;
        for (size_t sent = 0; sent < data_.size();) {
            const ssize_t n = send(client, data_.data() + sent, data_.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += size_t(n);
        }
        std::unique_lock lock(lock_);
        finished_.wait(lock, [this] { return done_; });
        close(client);
    }

    std::vector<char> data_;
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::mutex lock_;
    std::condition_variable finished_;
    bool done_ = false;
};

// Playback of a stalling server's file goes on until the served part runs out; the read
// thread then waits inside a packet read.
void WaitForTheStall(TPreviewPlayer& player, const TRecordingDisplay& display) {
    ASSERT_TRUE(WaitUntil([&] { return player.Position() > 1000000; }));
    const auto stalls = [&] {
        const int before = display.LastShown().Count;
        PollServingMainThread(300);
        return display.LastShown().Count == before;
    };
    ASSERT_TRUE(WaitUntil(stalls));
    EXPECT_LT(display.LastShown().Count, 90);  // of 100 pictures
    EXPECT_NE(player.PlayState(), psEnd);
}

TEST_F(PlayerTest, StopReturnsWhileTheReadThreadWaitsForData) {
    const std::string file = PlayerFile("pattern4.mkv", PatternVideoSpec(4));
    TStallingServer server(file, 0.5);
    TPreviewPlayer player;
    TRecordingDisplay display(320, 240);
    ASSERT_TRUE(player.Open(server.URL(), &display)) << player.LastErrMsg();
    ASSERT_NO_FATAL_FAILURE(WaitForTheStall(player, display));
    const auto start = std::chrono::steady_clock::now();
    player.Stop(true);
    EXPECT_FALSE(player.Playing());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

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

struct TUnheardQuitCase {
    const char* Name;
    bool ReadWaits;  // the read thread is inside a packet read when Stop comes
    int QuitPushes;  // Stop's own and the retries' before the caller tears down
};

void PrintTo(const TUnheardQuitCase& test, std::ostream* out) {
    *out << test.Name;
}

class UnheardQuitTest : public PlayerTest,
                        public ::testing::WithParamInterface<TUnheardQuitCase> {};

TEST_P(UnheardQuitTest, StopTearsThePlaybackDownFromTheCaller) {
    const TUnheardQuitCase& test = GetParam();
    const std::string file = PlayerFile("pattern4.mkv", PatternVideoSpec(4));
    std::optional<TStallingServer> server;
    if (test.ReadWaits) server.emplace(file, 0.5);
    TRecordingDisplay display(320, 240);
    TPreviewPlayer player;
    TPlayerRecord record(player);
    ASSERT_TRUE(player.Open(server ? server->URL() : file, &display)) << player.LastErrMsg();
    if (test.ReadWaits)
        ASSERT_NO_FATAL_FAILURE(WaitForTheStall(player, display));
    else
        ASSERT_TRUE(WaitUntil([&] { return player.Position() > 200000; }));
    {
        TQuitRefuser refuser;
        ASSERT_TRUE(refuser.Installed());
        player.Stop(true);
        EXPECT_EQ(refuser.Refused(), test.QuitPushes);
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

INSTANTIATE_TEST_SUITE_P(Stop, UnheardQuitTest,
                         ::testing::Values(TUnheardQuitCase{"ReadThreadWaiting", true, 10},
                                           TUnheardQuitCase{"ReadThreadIdle", false, 20}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
