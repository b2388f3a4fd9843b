#include "SampledSize.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "FFEncode.h"

namespace {

// A folder of its own under the system's temporary one, taken away with what is in it.
class TScratchFolder {
  public:
    TScratchFolder() {
        std::error_code error;
        std::string pattern = (std::filesystem::temp_directory_path(error) / "samples-XXXXXX");
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    TScratchFolder(const TScratchFolder&) = delete;
    TScratchFolder& operator=(const TScratchFolder&) = delete;
    ~TScratchFolder() {
        std::error_code error;
        if (!path_.empty()) std::filesystem::remove_all(path_, error);
    }
    const std::string& Path() const { return path_; }

  private:
    std::string path_;
};

struct TPiece {
    int64_t Start = 0, Length = 0;  // microseconds into the output
};

// Three pieces spread over the output; the whole of an output hardly longer than they are.
std::vector<TPiece> Pieces(int64_t length) {
    const auto piece = int64_t(kSampleSeconds * 1e6);
    if (length <= 4 * piece) return {{0, length}};
    std::vector<TPiece> pieces;
    for (const double at : {1.0 / 6, 1.0 / 2, 5.0 / 6})
        pieces.push_back({int64_t(double(length) * at) - piece / 2, piece});
    return pieces;
}

// The bytes the piece converted into, or -1 with the reason.
int64_t ConvertPiece(const TInputOptions& input, const TOutputOptions& output, const TPiece& piece,
                     const std::string& name, const std::atomic<bool>& stop, std::string& error) {
    TFFEncoder encoder;
    encoder.SetTriggerEventInMainThread(false);
    // The pieces run on this thread, so the stop is heard at the next report: soon, as the
    // window may wait for it.
    encoder.SetProgressInterval(100);
    encoder.OnProgress = [&stop](TCustomEncoder& self, PProgressInfo) {
        if (stop) self.StopAll(false);
    };
    TTerminateInfo ended;
    encoder.OnTerminate = [&ended](TCustomEncoder&, const TTerminateInfo& info) {
        if (info.TaskIndex >= 0) ended = info;
    };
    TInputOptions in = input;
    in.StartTime = (input.StartTime == AV_NOPTS_VALUE ? 0 : input.StartTime) + piece.Start;
    TOutputOptions out = output;
    out.FileName = name;
    out.RecordingTime = piece.Length;
    out.VideoOutputHook = out.VideoInputHook = out.AudioHook = false;  // no one draws on them
    const int task = encoder.AddTask(in.FileName, &in);
    if (task < 0 || !encoder.SetOutputFile(task, out.FileName, &out)) {
        error = encoder.LastErrMsg();
        return -1;
    }
    encoder.StartTask(0);
    if (stop) return -1;
    if (!ended.Completed) {
        error = ended.FailureText;
        return -1;
    }
    std::error_code sizeError;
    const auto bytes = std::filesystem::file_size(name, sizeError);
    return sizeError ? -1 : int64_t(bytes);
}

}  // namespace

int64_t MeasureSampledSize(const TInputOptions& input, const TOutputOptions& output, int64_t length,
                           const std::atomic<bool>& stop, std::string& error) {
    if (length <= 0) {
        error = "the length is unknown";
        return -1;
    }
    const TScratchFolder folder;
    if (folder.Path().empty()) {
        error = "no scratch folder";
        return -1;
    }
    int index = 0;
    const auto convert = [&](const TPiece& piece) {
        const std::string name =
            folder.Path() + "/piece" + std::to_string(++index) + output.FileExt;
        return stop ? -1 : ConvertPiece(input, output, piece, name, stop, error);
    };
    const std::vector<TPiece> pieces = Pieces(length);
    if (pieces.size() == 1) {
        const int64_t whole = convert(pieces.front());
        if (whole >= 0) error.clear();
        return stop ? -1 : whole;
    }
    // Each piece starts as a file does: headers, a key picture, encoders finding their pace. A
    // lead of one second converted alone tells that start from the rest: the pieces' rest
    // gives the rate of the film, and one start is added, as the whole file has one.
    const auto lead = int64_t(kSampleLeadSeconds * 1e6);
    int64_t steadyBytes = 0, steadyTime = 0, startBytes = 0, starts = 0;
    for (const TPiece& piece : pieces) {
        const int64_t started = convert({piece.Start, lead});
        const int64_t whole = started < 0 ? -1 : convert(piece);
        if (whole < 0) continue;
        steadyBytes += std::max<int64_t>(whole - started, 0);
        steadyTime += piece.Length - lead;
        startBytes += started;
        ++starts;
    }
    if (stop || starts == 0) return -1;
    error.clear();
    const double rate = double(steadyBytes) / double(steadyTime);  // bytes per microsecond
    const double start = std::max(double(startBytes) / double(starts) - rate * double(lead), 0.0);
    return int64_t(rate * double(length) + start);
}
