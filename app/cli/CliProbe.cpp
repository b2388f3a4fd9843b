#include <cstdio>

#include "CliCommands.h"
#include "CliContext.h"
#include "CliText.h"
#include "ConversionSettings.h"
#include "FFDecode.h"
#include "SourceTracks.h"
#include "SubtitleKeeping.h"

int ProbeFiles(const TArguments& arguments) {
    std::string error;
    const auto line = ParseCommandLine({}, arguments, error);
    if (!line) return UsageError("probe", error);
    if (line->HelpAsked) {
        std::fputs(Say("usage: mkvconverter-cli probe [--] FILE...\n"
                       "Describes media files as the media libraries see them.\n\n",
                       "用法: mkvconverter-cli probe [--] 文件...\n"
                       "显示媒体库所见的媒体文件信息.\n\n"),
                   stdout);
        std::fputs(OptionHelp({}).c_str(), stdout);
        return 0;
    }
    if (line->Operands.empty())
        return UsageError("probe", Say("at least one file is needed", "至少需要一个文件"));
    TPfDataService catalog(DataFolder());
    if (!LoadCatalogAndLibraries(catalog)) return kExitFailed;
    int status = 0;
    for (const std::string& file : line->Operands) {
        TFFDecoder probe;
        if (!LoadProbe(probe, file, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            status = kExitFailed;
            continue;
        }
        std::string text = probe.FileInfoText();
        // Said first, so that a script reading one line learns it; what the libraries see
        // follows all the same.
        if (!IsMatroskaSource(text)) std::printf("%s\n", NotMatroskaText(file).c_str());
        for (auto at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at))
            text.erase(at, 1);
        std::fputs(text.c_str(), stdout);
        std::fputs("\n", stdout);
        const std::string keeping =
            TrackKeepingText(SourceTracksOf(probe.FormatContext()), catalog.General());
        std::fputs(keeping.c_str(), stdout);
    }
    return status;
}
