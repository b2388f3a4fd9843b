#include <cstdio>

#include "CliCommands.h"
#include "CliContext.h"
#include "FFDecode.h"

int ProbeFiles(const TArguments& files) {
    if (files.empty()) {
        std::fprintf(stderr, "probe needs at least one file\n");
        return kExitUsage;
    }
    if (!LoadMediaLibraries()) return 1;
    int status = 0;
    for (const std::string& file : files) {
        TFFDecoder probe;
        if (!probe.LoadFile(file)) {  // the probe logs its reason
            status = 1;
            continue;
        }
        std::string text = probe.FileInfoText();
        for (auto at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at))
            text.erase(at, 1);
        std::fputs(text.c_str(), stdout);
        std::fputs("\n", stdout);
    }
    return status;
}
