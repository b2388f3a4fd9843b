// The stream tables of a run, and the input stream that feeds each output stream.
#include "FFUtils.h"
#include "TextFormat.h"
#include "UiLanguage.h"
#include "job/FFmpegException.h"
#include "setup/RunSetup.h"

namespace {

// Both methods below call this just before they throw, so that the log shows the output's layout
// beside the error.
void DumpOutput(const TOutputFile& file, int index) {
    FF.av_dump_format(file.Context.get(), index, file.Context->url, 1);
}

}  // namespace

void TRunSetup::BuildStreamTables() {
    TTranscodeTables& run = *run_;
    const int64_t now = FF.av_gettime_relative();
    for (int f = 0; f < files_.InputCount(); ++f) {
        TInputFile& file = *inputs_[size_t(f)];
        const int count = int(file.Context->nb_streams);
        run.Files.push_back({false, false, int(run.InputStreams.size()), count});
        for (int s = 0; s < count; ++s) {
            TInputStream& input = run.InputStreams.emplace_back();
            input.FileIndex = f;
            input.StreamIndex = s;
            input.Stream = file.Context->streams[s];
            input.Entry = &file.Streams[size_t(s)];
            if (opt_.RateEmulation) input.StartWallTime = now;
        }
    }

    size_t total = 0;
    for (int k = 0; k < files_.OutputCount(); ++k) {
        const TOutputFile& file = files_.OutputFile(k);
        if (file.Streams.empty()) {
            DumpOutput(file, k);
            Log(llVerbose, FormatText("Output file #%d does not contain any stream", k));
            throw FFmpegException(
                FormatText(Say("%s: the source has nothing this profile converts (a sound "
                               "profile needs sound): choose another profile",
                               "%s: 源文件没有这个配置可转换的内容 (音频配置需要声音): "
                               "请选择其他配置"),
                           file.FileName.c_str()));
        }
        total += file.Streams.size();
    }
    if (!opt_.StreamMaps.empty()) {
        if (opt_.StreamMaps.size() != total)
            throw FFmpegException("Number of stream maps must match number of output streams");
        const auto exists = [&run](int file, int stream) {
            return file >= 0 && file < int(run.Files.size()) && stream >= 0 &&
                   stream < run.Files[size_t(file)].StreamCount;
        };
        for (const TStreamMap& map : opt_.StreamMaps) {
            if (!exists(map.FileIndex, map.StreamIndex))
                throw FFmpegException(FormatText("Could not find input stream #%d.%d",
                                                 map.FileIndex, map.StreamIndex));
            if (!exists(map.SyncFileIndex, map.SyncStreamIndex))
                throw FFmpegException(FormatText("Could not find sync stream #%d.%d",
                                                 map.SyncFileIndex, map.SyncStreamIndex));
        }
    }
    for (int k = 0; k < files_.OutputCount(); ++k) {
        TOutputFile& file = *outputs_[joining_ ? 0 : size_t(k)];
        for (size_t j = 0; j < file.Streams.size(); ++j) {
            TOutputStream& output = run.OutputStreams.emplace_back();
            output.FileIndex = k;
            output.StreamIndex = int(j);
            output.File = &file;
            output.Entry = &file.Streams[j];
            output.Type = output.Encoder()->codec_type;
        }
    }
    run.SegmentSize = joining_ ? int(files_.OutputFile(0).Streams.size()) : 0;
}

void TRunSetup::ChooseSources() {
    TTranscodeTables& run = *run_;
    for (size_t n = 0; n < run.OutputStreams.size(); ++n) {
        TOutputStream& output = run.OutputStreams[n];
        if (!opt_.StreamMaps.empty()) {
            const TStreamMap& map = opt_.StreamMaps[n];
            output.Source = &run.Input(map.FileIndex, map.StreamIndex);
            if (output.Source->Type() != output.Type) {
                DumpOutput(*output.File, output.FileIndex);
                throw FFmpegException(FormatText(
                    "Codec type mismatch for mapping #%d.%d (%s) -> #%d.%d (%s)", map.FileIndex,
                    map.StreamIndex, MediaTypeName(output.Source->Type()).c_str(), output.FileIndex,
                    output.StreamIndex, MediaTypeName(output.Type).c_str()));
            }
            output.Sync = &run.Input(map.SyncFileIndex, map.SyncStreamIndex);
        } else {
            output.Source = FindSource(output);
            output.Sync = output.Source;
        }
        output.Source->Unused = false;
        output.Active = true;
    }
}

// The unused stream of the right kind that the probe knows best; else, unless a program is
// selected or the job joins, the last one of that kind even though it is used already.
TInputStream* TRunSetup::FindSource(const TOutputStream& output) {
    TTranscodeTables& run = *run_;
    const auto usable = [&](const TInputStream& input) {
        return input.Type() == output.Type && input.Stream->discard != AVDISCARD_ALL &&
               (!joining_ || input.FileIndex == output.FileIndex);
    };
    // The library's own choice of a file's best stream weighs, after the disposition, the
    // frames it saw while probing.
    const auto best = [&](const TInputStream& input) {
        return FF.av_find_best_stream(inputs_[size_t(input.FileIndex)]->Context.get(), output.Type,
                                      -1, -1, nullptr, 0) == input.StreamIndex;
    };
    TInputStream* found = nullptr;
    bool foundBest = false;
    for (TInputStream& input : run.InputStreams) {
        if (!input.Unused || !usable(input)) continue;
        const bool isBest = best(input);
        if (!found || (isBest && !foundBest)) {
            found = &input;
            foundBest = isBest;
        }
    }
    if (!found && opt_.ProgramID == 0 && !joining_)
        for (TInputStream& input : run.InputStreams)
            if (usable(input)) found = &input;
    if (!found) {
        DumpOutput(*output.File, output.FileIndex);
        throw FFmpegException(
            FormatText("Could not find input stream matching output stream #%d.%d (%s)",
                       output.FileIndex, output.StreamIndex, MediaTypeName(output.Type).c_str()));
    }
    return found;
}
