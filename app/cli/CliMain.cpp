// mkvconverter-cli: the converter without its window, for batch work and scripts.

#include <cstdio>
#include <cstring>
#include <map>

#include "CliCommands.h"
#include "CliContext.h"

namespace {

const char kUsage[] =
    "usage: mkvconverter-cli [--loglevel LEVEL] COMMAND [ARGUMENTS]\n"
    "  profiles            list the output profiles: category, id, extension, name\n"
    "  probe FILE...       describe media files\n"
    "  convert -p PROFILE [-o FOLDER] [--start HH:MM:SS[.mmm]] [--end HH:MM:SS[.mmm]]\n"
    "          [--crop LEFT,TOP,RIGHT,BOTTOM] [--volume PERCENT] [--size WxH]\n"
    "          [--vbitrate NK] [--abitrate NK] [--audio all|first|N[,N...]]\n"
    "          [--subtitles all|none|N[,N...]] FILE...\n"
    "                      convert Matroska files, all at once (crop in percent)\n";

int Usage(const char* problem) {
    std::fprintf(stderr, "%s\n", problem);
    std::fputs(kUsage, stderr);
    return kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
    TArguments arguments(argv + 1, argv + argc);
    std::string level = "warning";
    if (arguments.size() >= 2 && arguments[0] == "--loglevel") {
        level = arguments[1];
        arguments.erase(arguments.begin(), arguments.begin() + 2);
    }
    // Asked for nothing, or for help: the usage is the answer, not an error.
    if (arguments.empty() || arguments[0] == "--help" || arguments[0] == "help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (!RouteLogToStandardError(level)) return Usage("unknown log level");

    static const std::map<std::string, int (*)(const TArguments&)> commands = {
        {"profiles", ListProfiles},
        {"probe", ProbeFiles},
        {"convert", ConvertFiles},
    };
    const auto command = commands.find(arguments[0]);
    if (command == commands.end()) return Usage(("unknown command: " + arguments[0]).c_str());
    return command->second(TArguments(arguments.begin() + 1, arguments.end()));
}
