// player-benchmark: plays a generated 60 s 720p H.264 + AAC Matroska file in the preview
// player, drawing into the real display widget at the preview area's 220 x 157, and prints
// the time to the first picture, the audio/video drift, CPU use and dropped pictures.
// Runs on Qt's offscreen platform and SDL's dummy audio driver unless told otherwise.
//
// usage: player-benchmark [SECONDS] [FOLDER]   (60 s; a temporary folder, removed after)

#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "BenchmarkSetup.h"
#include "PreviewPlayer.h"
#include "shell/bridges/PlayerDisplayWidget.h"
#include "shell/bridges/QtDispatcher.h"

namespace {

// Works in two phases with one widget and one player. First it opens the source kOpenRounds times,
// stopping as soon as a picture has been shown and painted, to get start-up times; then it plays
// the source once to the end, sampling the player's figures about ten times a second. Both phases
// wait with QTest::qWait, which keeps Qt's event loop running so that painting goes on while main
// waits. TTimedWidget must be restarted before each timed Open, since its count and clock belong
// to one round.
constexpr int kOpenRounds = 5;

// The widget, noting when the first picture was drawn and then painted.
class TTimedWidget : public TPlayerDisplayWidget {
  public:
    void ShowPicture(const TYUVPicture& picture, const TDisplayRect& rect) override {
        TPlayerDisplayWidget::ShowPicture(picture, rect);
        // Counted after the base class has been given the picture, so a paint that finds the count
        // above zero comes after that hand-over.
        pictures_ += 1;
    }
    void Restart() {
        pictures_ = 0;
        paintedAfterPicture_ = false;
        clock_.start();
    }
    int Pictures() const { return pictures_; }
    bool Painted() const { return paintedAfterPicture_; }
    double PaintedAt() const { return paintedAt_; }

  protected:
    void paintEvent(QPaintEvent* event) override {
        TPlayerDisplayWidget::paintEvent(event);
        // Paints before the first picture, such as the one for showing the widget, are passed
        // over, and later ones do not move the time. The clock is read after the base class has
        // painted, so the drawing itself is included, in milliseconds since Restart.
        if (pictures_ > 0 && !paintedAfterPicture_) {
            paintedAt_ = clock_.nsecsElapsed() / 1e6;
            paintedAfterPicture_ = true;
        }
    }

  private:
    // Atomic, so it can be raised on another thread than the one that polls it. The other fields
    // are used in paintEvent and by main, both on the GUI thread.
    std::atomic<int> pictures_{0};
    bool paintedAfterPicture_ = false;
    double paintedAt_ = 0;
    QElapsedTimer clock_;
};

// User plus system time of all threads of the process since it started; callers subtract two
// readings to get the cost of a stretch.
double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const TBenchmarkUsage usage(
        "player-benchmark [SECONDS] [FOLDER]   (60 s; a temporary folder, removed after)");
    usage.CheckWords(argc, argv, 2);
    const double seconds = argc > 1 ? usage.Seconds(argv[1]) : 60;
    const TBenchmarkFolder work(argc > 2 ? argv[2] : nullptr, "player-benchmark");
    QApplication application(argc, argv);
    if (!LoadBenchmarkLibraries()) return 1;
    std::string error;
    if (!TPreviewPlayer::LoadAVLib("", error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const std::string input = (work.Path() / "source-720p.mkv").string();
    if (!std::filesystem::exists(input)) {
        if (const std::string failure = GenerateTestMedia(RealSized720pSource(seconds), input);
            !failure.empty()) {
            std::fprintf(stderr, "%s\n", failure.c_str());
            return 1;
        }
    }

    TQtDispatcher dispatcher;
    TTimedWidget widget;
    widget.resize(220, 157);
    widget.show();
    TPreviewPlayer player;

    std::vector<double> firstPicture, firstPaint;
    for (int round = 0; round < kOpenRounds; ++round) {
        widget.Restart();
        QElapsedTimer clock;
        clock.start();
        if (!player.Open(input, &widget)) {
            std::fprintf(stderr, "%s\n", player.LastErrMsg().c_str());
            return 1;
        }
        while (widget.Pictures() == 0 && clock.elapsed() < 10000) QTest::qWait(1);
        firstPicture.push_back(clock.nsecsElapsed() / 1e6);
        while (!widget.Painted() && clock.elapsed() < 10000) QTest::qWait(1);
        firstPaint.push_back(widget.PaintedAt());
        player.Stop(true);
    }
    std::sort(firstPicture.begin(), firstPicture.end());
    std::sort(firstPaint.begin(), firstPaint.end());
    std::printf("first picture after Open: median %.0f ms, worst %.0f ms (%d opens)\n",
                firstPicture[kOpenRounds / 2], firstPicture.back(), kOpenRounds);
    std::printf("first paint of it:        median %.0f ms, worst %.0f ms\n",
                firstPaint[kOpenRounds / 2], firstPaint.back());

    if (!player.Open(input, &widget)) return 1;
    QElapsedTimer clock;
    clock.start();
    const double cpuStart = CpuSeconds();
    std::vector<double> drifts;
    double firstWall = 0, firstAudio = 0, lastWall = 0, lastAudio = 0;
    bool ended = false;
    player.SetOnState([&](void*, TPlayState state) { ended = ended || state == psEnd; });
    while (!ended && clock.elapsed() < (seconds + 10) * 1000) {
        QTest::qWait(100);
        if (clock.elapsed() < 1000) continue;  // the first second settles the clocks
        const TPlaybackFigures now = player.PlaybackFigures();
        drifts.push_back(std::fabs(now.AudioMinusShown) * 1000);
        if (ended) continue;
        lastWall = clock.nsecsElapsed() / 1e9;
        lastAudio = now.AudioClock;
        if (firstWall == 0) {
            firstWall = lastWall;
            firstAudio = lastAudio;
        }
    }
    const double wall = clock.nsecsElapsed() / 1e9, cpu = CpuSeconds() - cpuStart;
    const TPlaybackFigures figures = player.PlaybackFigures();
    const int64_t position = player.Position();
    player.Stop(true);
    std::printf("played %.1f s of %.0f s in %.1f s%s\n", position / 1e6, seconds, wall,
                ended ? " (end reported)" : "");
    std::sort(drifts.begin(), drifts.end());
    const auto percentile = [&](double p) {
        return drifts.empty() ? 0.0
                              : drifts[std::min(drifts.size() - 1, size_t(p * drifts.size()))];
    };
    const size_t over = size_t(drifts.end() - std::upper_bound(drifts.begin(), drifts.end(), 40.0));
    std::printf(
        "|audio clock - shown picture|: median %.1f ms, 95%% %.1f ms, worst %.1f ms; "
        "%zu of %zu samples over 40 ms\n",
        percentile(0.5), percentile(0.95), percentile(1.0), over, drifts.size());
    if (lastWall > firstWall)
        std::printf("audio clock ran at %.4f x real time (the audio driver's pace)\n",
                    (lastAudio - firstAudio) / (lastWall - firstWall));
    std::printf("CPU: %.2f cores (%.1f s in %.1f s)\n", cpu / wall, cpu, wall);
    std::printf("pictures dropped unseen: %d, skipped by the decoder: %d\n",
                figures.DroppedPictures, figures.SkippedPictures);
    return 0;
}
