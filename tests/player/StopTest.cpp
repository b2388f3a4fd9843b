#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

#include "PlayerFixtures.h"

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

TEST_F(PlayerTest, StopReturnsWhileTheReadThreadWaitsForData) {
    const std::string file = PlayerFile("pattern4.mkv", PatternVideoSpec(4));
    TStallingServer server(file, 0.5);
    TZIDudedu player;
    TRecordingDisplay display(320, 240);
    ASSERT_TRUE(player.Open(server.URL(), &display)) << player.LastErrMsg();
    // Playback goes on until the served half runs out; the read thread then waits.
    ASSERT_TRUE(WaitUntil([&] { return player.Position() > 1000000; }));
    const auto stalls = [&] {
        const int before = display.LastShown().Count;
        PollServingMainThread(300);
        return display.LastShown().Count == before;
    };
    ASSERT_TRUE(WaitUntil(stalls));
    EXPECT_LT(display.LastShown().Count, 90);  // of 100 pictures
    EXPECT_NE(player.PlayState(), psEnd);
    const auto start = std::chrono::steady_clock::now();
    player.Stop(true);
    EXPECT_FALSE(player.Playing());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

}  // namespace
