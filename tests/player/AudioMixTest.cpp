#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "PlayerFixtures.h"

namespace {

// The loudest sample SDL's disk driver wrote for a playback of `file` at these settings.
int PlayedPeak(const std::string& file, bool mute, int volume) {
    const std::string output = TestFolder() + "played.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    TPreviewPlayer player;
    player.SetMute(mute);
    player.SetAudioVolume(volume);
    const bool opened = player.Open(file, nullptr);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_TRUE(opened) << player.LastErrMsg();
    if (!opened) return -1;
    EXPECT_TRUE(WaitUntil([&] { return player.Position() > 600000; }));
    player.Stop(true);
    std::ifstream in(output, std::ios::binary);
    const std::vector<char> bytes(std::istreambuf_iterator<char>(in), {});
    EXPECT_GT(bytes.size(), 44100u);
    int peak = 0;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        int16_t sample;
        std::memcpy(&sample, bytes.data() + i, 2);
        peak = std::max(peak, std::abs(int(sample)));
    }
    return peak;
}

TEST_F(PlayerTest, VolumeAndMuteSetWhatTheDevicePlays) {
    TTestMediaSpec spec;
    spec.VideoCodec.clear();
    spec.Duration = 2;
    const std::string file = PlayerFile("tone.mkv", spec);
    // Half of 32767 is about 16383. Volume 64 of SDL's 128 halves that to about 8192, while volume
    // 0 and mute must give pure silence. The -1 of a failed Open lies outside every range.
    const struct {
        bool Mute;
        int Volume;
        int Low, High;  // the tone's peak is half of full scale
    } cases[] = {
        {false, 128, 15500, 17000}, {false, 64, 7700, 8500}, {false, 0, 0, 0}, {true, 128, 0, 0}};
    for (const auto& c : cases)
        EXPECT_PRED3([](int peak, int low, int high) { return peak >= low && peak <= high; },
                     PlayedPeak(file, c.Mute, c.Volume), c.Low, c.High)
            << "mute " << c.Mute << ", volume " << c.Volume;
}

}  // namespace
