// Progress reports: the handler's values and the text line, the final summary, and the
// per-frame video statistics.
#include <cmath>
#include <mutex>

#include "TextFormat.h"
#include "job/FFmpegException.h"
#include "run/TranscodeLoop.h"

namespace {

// Takes the squared error as a share of its largest possible value: 0.001 gives 30 dB, and no
// error at all gives infinity.
double Psnr(double error) {
    return -10.0 * std::log10(error);
}

int64_t OutputSize(const TOutputFile& file) {
    AVIOContext* pb = file.Context->pb;
    if (!pb) return file.ClosedSize;
    const int64_t size = FF.avio_size(pb);
    return size > 0 ? size : std::max<int64_t>(0, FF.avio_seek(pb, 0, SEEK_CUR));
}

}  // namespace

// The quantiser, picture type and plane errors the encoder attaches to a picture's packet.
void TTranscodeLoop::ReadQualityStats(TOutputStream& output, const AVPacket* packet) {
    size_t size = 0;
    const uint8_t* stats = FF.av_packet_get_side_data(packet, AV_PKT_DATA_QUALITY_STATS, &size);
    if (!stats || size < 6) return;
    const int quality = int(stats[0] | stats[1] << 8 | stats[2] << 16 | uint32_t(stats[3]) << 24);
    output.Quality = float(quality) / FF_QP2LAMBDA;
    output.PictureType = FF.av_get_picture_type_char(AVPictureType(stats[4]));
    const int errors = std::min<int>(stats[5], 3);
    for (int i = 0; i < errors && 8 + 8 * size_t(i) + 8 <= size; ++i) {
        uint64_t value = 0;
        for (int b = 7; b >= 0; --b) value = value << 8 | stats[8 + 8 * i + b];
        output.PlaneErrors[size_t(i)] = value;
    }
}

void TTranscodeLoop::Report(bool final, int inputIndex) {
    TTranscodeTables& run = *run_;
    std::unique_lock<std::mutex> written(run.WriteLock);
    const int64_t size = OutputSize(files_.OutputFile(0));
    std::string line;
    TProgressReport report;
    report.InputIndex = inputIndex;
    report.TotalTime = files_.ProgressTotal();
    double time = 1e10;
    bool firstVideo = true;
    for (TOutputStream& output : run.OutputStreams) {
        if (!output.Active) continue;
        const float quality = output.EncodingNeeded ? output.Quality : -1;
        if (output.Type == AVMEDIA_TYPE_VIDEO && firstVideo) {
            firstVideo = false;
            if (output.FrameNumber == 0) return;  // nothing to tell before the first picture
            const double elapsed = (FF.av_gettime_relative() - run.TimerStart) / 1e6;
            report.FrameNo = output.FrameNumber;
            report.FramesPerSecond = elapsed > 1 ? int(report.FrameNo / elapsed + 0.5) : 0;
            report.Quantizer = quality;
            line += FormatText("frame=%5d fps=%3d q=%3.1f ", report.FrameNo, report.FramesPerSecond,
                               double(quality));
            if (final) line += "L";
            if (opt_.QpHistogram) {
                const long qp = std::lround(quality);
                if (qp >= 0 && qp < long(run.QpHistogram.size())) ++run.QpHistogram[size_t(qp)];
                for (size_t j = 0; j < 32; ++j)
                    line += FormatText("%X", int(std::lround(std::log2(run.QpHistogram[j] + 1))));
            }
            const AVCodecContext* encoder = output.Encoder();
            if (output.EncodingNeeded && (encoder->flags & AV_CODEC_FLAG_PSNR)) {
                double errorSum = 0, scaleSum = 0;
                line += "PSNR=";
                for (int plane = 0; plane < 3; ++plane) {
                    const double error = final ? double(encoder->error[plane])
                                               : double(output.PlaneErrors[size_t(plane)]);
                    double scale = double(encoder->width) * encoder->height * 255.0 * 255.0;
                    if (final) scale *= report.FrameNo;
                    if (plane) scale /= 4;
                    errorSum += error;
                    scaleSum += scale;
                    line += FormatText("%c:%2.2f ", "YUV"[plane], Psnr(error / scale));
                }
                line += FormatText("*:%2.2f ", Psnr(errorSum / scaleSum));
            }
        } else if (output.Type == AVMEDIA_TYPE_VIDEO) {
            line += FormatText("q=%2.1f ", double(quality));
        }
        const double pts = output.Time / 1e6;
        if (pts > 0 && pts < time) time = pts;
    }
    if (time < 0.01) time = 0.01;
    written.unlock();
    const TProgressHandler& handler = control_.OnProgress;
    if (handler || opt_.Verbose > 0 || final) {
        const double bitrate = double(size) * 8 / time / 1000;
        line += FormatText("size=%8.0fkB time=%0.2f bitrate=%6.1fkbits/s", size / 1024.0, time,
                           bitrate);
        const TFrameSyncCounts& counts = run.SyncCounts;
        if (counts.Duplicated || counts.Dropped)
            line += FormatText(" dup=%d drop=%d", counts.Duplicated, counts.Dropped);
        if (counts.Event && opt_.Verbose >= 0 && handler) {
            run.SyncCounts.Event = false;
            Log(llVerbose, line);
        }
        if (handler) {
            report.OutputTime = int64_t(time * AV_TIME_BASE);
            report.OutputSize = size;
            report.BitrateKbps = bitrate;
            handler(job_, report);
        } else if (opt_.Verbose >= 0) {
            Log(llVerbose, line);
        }
    }
    if (final && opt_.Verbose >= 0) ReportSummary(size);
}

void TTranscodeLoop::ReportSummary(int64_t outputSize) {
    const TTranscodeTables& run = *run_;
    const int64_t payload = run.VideoBytes + run.AudioBytes + run.HeaderBytes;
    // With nothing written there is no overhead to speak of.
    const double overhead = payload > 0 ? double(outputSize - payload) * 100.0 / payload : 0.0;
    Log(llVerbose,
        FormatText("video:%1.0fkB audio:%1.0fkB global headers:%1.0fkB muxing overhead %f%%\r\n",
                   run.VideoBytes / 1024.0, run.AudioBytes / 1024.0, run.HeaderBytes / 1024.0,
                   overhead));
}

void TTranscodeLoop::WriteVideoStats(const TOutputStream& output, int frameSize) {
    if (opt_.VStatsFileName.empty()) return;
    TTranscodeTables& run = *run_;
    if (!run.VideoStats) {
        run.VideoStats.reset(std::fopen(opt_.VStatsFileName.c_str(), "w"));
        if (!run.VideoStats) throw FFmpegException("fopen fail: " + opt_.VStatsFileName);
    }
    const AVCodecContext* encoder = output.Encoder();
    std::string line =
        FormatText("frame= %5d q= %2.1f ", output.EncodedPictures, double(output.Quality));
    if (encoder->flags & AV_CODEC_FLAG_PSNR)
        line += FormatText("PSNR= %6.2f ",
                           Psnr(output.PlaneErrors[0] /
                                (double(encoder->width) * encoder->height * 255.0 * 255.0)));
    line += FormatText("f_size= %6d ", frameSize);
    const double timeBase = av_q2d(encoder->time_base);
    const double time = std::max(0.01, output.EncodedPictures * timeBase);
    const double frameBitrate = frameSize * 8 / timeBase / 1000;
    const double averageBitrate = run.VideoBytes * 8 / time / 1000;
    line += FormatText("s_size= %8.0fkB time= %0.3f br= %7.1fkbits/s avg_br= %7.1fkbits/s ",
                       run.VideoBytes / 1024.0, time, frameBitrate, averageBitrate);
    line += FormatText("type= %c\n", output.PictureType);
    std::fputs(line.c_str(), run.VideoStats.get());
}
