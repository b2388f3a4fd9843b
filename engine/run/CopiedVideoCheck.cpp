// A copied picture stream is read back from the complete file before the file takes its final
// name: a container that cannot carry the stream as it is leaves pictures no player shows,
// and such a file is a failure, not an output.
#include <filesystem>

#include "TextFormat.h"
#include "UiLanguage.h"
#include "VideoEnds.h"
#include "job/FFmpegException.h"
#include "run/TranscodeLoop.h"

namespace {

// Most of a part's packets give a picture; a seek into an open group of pictures loses the
// few that refer to the pictures before it.
bool Decodes(const TDecodedShare& part) {
    return part.Pictures * 2 >= part.Packets;
}

}  // namespace

void TTranscodeLoop::CheckCopiedVideo(const TOutputFile& file) {
    for (const TOutputFileStream& output : file.Streams) {
        const AVCodecParameters* parameters = output.Stream->codecpar;
        if (!output.StreamCopy || parameters->codec_type != AVMEDIA_TYPE_VIDEO) continue;
        // What no decoder here reads, a copy keeps as it came; there is nothing to judge.
        if (!FF.avcodec_find_decoder(parameters->codec_id)) continue;
        TVideoEnds ends;
        std::string error;
        if (DecodeVideoEnds(file.WritingName, output.Stream->index, ends, error)) {
            Log(llVerbose,
                FormatText("%s: copied video stream #%d gives %d pictures of %d "
                           "packets at its start, %d of %d at its end",
                           file.FileName.c_str(), output.Stream->index, ends.Start.Pictures,
                           ends.Start.Packets, ends.End.Pictures, ends.End.Packets));
            if (Decodes(ends.Start) && Decodes(ends.End)) continue;
        } else {
            Log(llVerbose, error);
            // A file gone from under its name is told by the rename that follows.
            std::error_code gone;
            if (!std::filesystem::exists(file.WritingName, gone)) return;
        }
        throw FFmpegException(FormatText(
            Say("%s: the copied %s video does not decode from the written file, which is not "
                "kept: choose a profile that re-encodes",
                "%s: 写入文件中复制的 %s 视频无法解码, 文件未保留: 请选择一个重新编码的配置"),
            file.FileName.c_str(), FF.avcodec_get_name(parameters->codec_id)));
    }
}
