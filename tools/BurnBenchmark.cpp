// burn-benchmark: what burning a styled ASS track into a 1080p H.264 conversion costs. A
// generated 1920x1080 25 fps H.264 + AAC Matroska file (the detailed scene, 8 Mbit/s) with an
// ASS track whose cues cover four fifths of the time, each a moving, turning sign with a
// karaoke line (so libass lays out every picture anew), is converted to MP4 with the
// mp4-h264 profile by mkvconverter-cli, without and with --burn-subtitles, in turn; each
// runs ROUNDS times in a process of its own, the best wall time counts. Prints the times, the
// CPU time, and the ratio of burned to plain; the machine's load beside them, since other
// work on it distorts the figures.
//
// The drawing alone is timed too, in this process on one thread: every cue decoded, then
// drawn into a 1080p picture at each of the conversion's frame times; its CPU time per
// picture against the plain conversion's, a figure that the machine's load moves little.
//
// usage: burn-benchmark [SECONDS] [ROUNDS] [FOLDER]   (30 s, 3 rounds, a temporary folder)

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchmarkSetup.h"
#include "FFDecode.h"
#include "FFHandles.h"
#include "FFLoad.h"
#include "StreamFrames.h"
#include "TestMedia.h"
#include "video/BurnedSubtitles.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kSign =
    "{\\an5\\move(40,60,340,220)\\t(\\frz30)\\bord2\\shad1\\fs22}Moving sign\\N"
    "{\\k30}Ka{\\k30}ra{\\k30}o{\\k30}ke {\\k40}line";

TTestMediaSpec Source(double seconds) {
    TTestMediaSpec spec;
    spec.Width = 1920;
    spec.Height = 1080;
    spec.Duration = seconds;
    spec.Detailed = true;
    spec.VideoOptions = {{"preset", "ultrafast"}, {"b", "8M"}};
    TTestSubtitleTrack signs;
    signs.Codec = "ass";
    signs.Font = "DejaVu Sans";
    signs.Text = kSign;
    spec.SubtitleTracks = {signs};
    return spec;
}

std::string LoadAverage() {
    std::ifstream file("/proc/loadavg");
    std::string one, five;
    file >> one >> five;
    return one + " " + five;
}

struct TBest {
    double Seconds = 1e300, CpuSeconds = 0;
};

// One conversion in a process of its own; the best run so far kept.
bool Convert(const std::string& cli, const fs::path& source, const fs::path& folder,
             const std::string& burn, TBest& best) {
    fs::remove_all(folder);
    std::vector<std::string> command = {cli, "convert", "-p", "mp4-h264", "-o", folder.string()};
    if (!burn.empty()) {
        command.push_back("--burn-subtitles");
        command.push_back(burn);
    }
    command.push_back(source.string());
    TChildRun run;
    if (!RunChild(command, folder.string() + ".log", run)) return false;
    if (run.Seconds < best.Seconds) best = {run.Seconds, run.CpuSeconds};
    return true;
}

double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + now.tv_nsec / 1e9;
}

// CPU seconds of drawing the subtitle stream `index` of the file into a 1920x1080 picture
// at every frame time; -1 when the file cannot be read.
double DrawingSeconds(const fs::path& source, int index, double seconds) {
    TFFDecoder probe;
    if (!probe.LoadFile(source.string())) return -1;
    AVFormatContext* context = probe.FormatContext();
    const AVStream* stream = context->streams[index];
    const TCodecContextPtr decoder = OpenStreamDecoder(*stream);
    if (!decoder) return -1;
    TBurnPlacement placement{1920, 1080, {}, 0, 0, 1920, 1080};
    TBurnedSubtitles burn({decoder.get(), {}, 0, false}, placement, nullptr);
    TPacketPtr packet(FF.av_packet_alloc());
    while (FF.av_read_frame(context, packet.get()) >= 0) {
        if (packet->stream_index == index) {
            AVSubtitle subtitle{};
            int got = 0;
            if (FF.avcodec_decode_subtitle2(decoder.get(), &subtitle, &got, packet.get()) >= 0 &&
                got) {
                const AVRational tb = stream->time_base;
                burn.Add(subtitle, FF.av_rescale_q(packet->pts, tb, {1, 1000000}),
                         FF.av_rescale_q(packet->duration, tb, {1, 1000000}));
                FF.avsubtitle_free(&subtitle);
            }
        }
        FF.av_packet_unref(packet.get());
    }
    TFramePtr picture(FF.av_frame_alloc());
    picture->format = AV_PIX_FMT_YUV420P;
    picture->width = 1920;
    picture->height = 1080;
    if (FF.av_frame_get_buffer(picture.get(), 0) < 0) return -1;
    const double start = ThreadSeconds();
    for (int frame = 0; frame < int(seconds * 25); ++frame)
        burn.Draw(picture.get(), int64_t(frame) * 40000);
    return ThreadSeconds() - start;
}

}  // namespace

int main(int argc, char** argv) {
    const TBenchmarkUsage usage("burn-benchmark [SECONDS] [ROUNDS] [FOLDER]");
    usage.CheckWords(argc, argv, 3);
    const double seconds = argc > 1 ? usage.Seconds(argv[1]) : 30;
    const int rounds = argc > 2 ? usage.Count(argv[2]) : 3;
    TBenchmarkFolder folder(argc > 3 ? argv[3] : nullptr, "burn-benchmark");
    if (!LoadBenchmarkLibraries()) return 1;
    const std::string cli =
        (fs::canonical("/proc/self/exe").parent_path() / "mkvconverter-cli").string();
    const fs::path source = folder.Path() / "signs.mkv";
    if (const std::string error = GenerateTestMedia(Source(seconds), source.string());
        !error.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::printf("1920x1080 25 fps, %.0f s, mp4-h264; best of %d; load before: %s\n", seconds,
                rounds, LoadAverage().c_str());
    TBest plain, burned;
    // Alternated, so that a change of the machine's load weighs on both alike.
    for (int round = 0; round < rounds; ++round)
        if (!Convert(cli, source, folder.Path() / "plain", "", plain) ||
            !Convert(cli, source, folder.Path() / "burned", "2", burned))
            return 1;
    std::printf("without burn-in  %7.2f s wall  %7.2f s CPU\n", plain.Seconds, plain.CpuSeconds);
    std::printf("ASS burned in    %7.2f s wall  %7.2f s CPU\n", burned.Seconds, burned.CpuSeconds);
    std::printf("burned / plain   %7.3f wall    %7.3f CPU   (at most 1.150 asked)\n",
                burned.Seconds / plain.Seconds, burned.CpuSeconds / plain.CpuSeconds);
    const double drawing = DrawingSeconds(source, 2, seconds);
    const int pictures = int(seconds * 25);
    std::printf(
        "drawing alone    %7.2f ms CPU a picture, %.3f of the plain conversion's "
        "%.2f ms CPU a picture\n",
        drawing * 1000 / pictures, drawing / plain.CpuSeconds, plain.CpuSeconds * 1000 / pictures);
    std::printf("load after: %s\n", LoadAverage().c_str());
    return 0;
}
