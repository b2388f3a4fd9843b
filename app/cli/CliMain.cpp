// mkvconverter-cli: the converter without its window, for batch work and scripts.

#include <cstdio>
#include <exception>
#include <map>

#include "CliCommands.h"
#include "CliContext.h"
#include "CliText.h"
#include "TextFormat.h"

#ifndef PROGRAM_VERSION
// Used when the build defines no version, so that --version still prints something.
#define PROGRAM_VERSION "unknown"
#endif

namespace {

std::string ProgramHelp(const std::vector<TOption>& options) {
    return std::string(Say(
               "usage: mkvconverter-cli [OPTIONS] COMMAND [ARGUMENTS]\n"
               "Converts Matroska (MKV) files without the window.\n\n"
               "Commands (COMMAND --help tells more):\n"
               "  profiles [--details]  list the output profiles: category, id, extension, name\n"
               "  profile ID...         what the profiles make: container, encoders, sizes, rates\n"
               "  probe FILE...         describe media files\n"
               "  convert -p PROFILE [OPTIONS] FILE...\n"
               "                        convert Matroska files\n"
               "  watch FOLDER -p PROFILE [OPTIONS]\n"
               "                        convert each Matroska file that arrives in a folder\n\n"
               "Options (--loglevel may also follow the command):\n",
               "用法: mkvconverter-cli [选项] 命令 [参数]\n"
               "不开窗口转换 Matroska (MKV) 文件.\n\n"
               "命令 (命令 --help 可查看详情):\n"
               "  profiles [--details]  列出输出配置: 分类, 编号, 扩展名, 名称\n"
               "  profile 编号...       配置的输出内容: 容器, 编码器, 尺寸, 码率\n"
               "  probe 文件...         显示媒体文件的信息\n"
               "  convert -p PROFILE [选项] 文件...\n"
               "                        转换 Matroska 文件\n"
               "  watch 文件夹 -p PROFILE [选项]\n"
               "                        转换到达文件夹的每个 Matroska 文件\n\n"
               "选项 (--loglevel 也可放在命令之后):\n")) +
           OptionHelp(options) +
           Say("\nExit status: 0 all done, 1 a file failed or was refused, 2 a wrong command "
               "line,\n3 a source ended before its stated duration (its output holds what it "
               "had),\n130, 143, 129 stopped by Ctrl-C, SIGTERM, SIGHUP (outputs stay valid).\n",
               "\n退出码: 0 全部完成, 1 有文件失败或被拒绝, 2 命令行有误,\n3 "
               "有源文件在其标称时长之前结束 "
               "(输出包含已有的内容),\n130, 143, 129 被 Ctrl-C, SIGTERM, SIGHUP 终止 "
               "(输出文件仍然有效).\n");
}

}  // namespace

int main(int argc, char** argv) {
    std::string level;  // the command's default unless given
    bool versionAsked = false;
    const std::vector<TOption> options = {
        {"--loglevel", "", "LEVEL",
         Say("what the media libraries tell on standard error: quiet, panic, fatal, error, "
             "warning (default; quiet for watch), info, verbose, debug",
             "媒体库在标准错误上输出的信息量: quiet (watch 的默认), panic, fatal, error, warning "
             "(默认), info, "
             "verbose, debug"),
         [&](const std::string& value, std::string&) {
             level = value;
             return true;
         }},
        {"--version", "", "", Say("show the version and exit", "显示版本并退出"),
         [&](const std::string&, std::string&) { return versionAsked = true; }},
    };
    std::string error;
    const auto line = ParseCommandLine(options, TArguments(argv + 1, argv + argc), error, true);
    if (!line) return UsageError("", error);
    // Asked for nothing, or for help: the usage is the answer, not an error.
    if (line->HelpAsked || (line->Operands.empty() && !versionAsked) ||
        (!line->Operands.empty() && line->Operands[0] == "help")) {
        std::fputs(ProgramHelp(options).c_str(), stdout);
        return 0;
    }
    if (versionAsked) {
        std::printf("%s %s\n", kProgram, PROGRAM_VERSION);
        return 0;
    }
    static const std::map<std::string, int (*)(const TArguments&)> commands = {
        {"profiles", ListProfiles}, {"profile", ShowProfiles}, {"probe", ProbeFiles},
        {"convert", ConvertFiles},  {"watch", WatchFolder},
    };
    const std::string& name = line->Operands[0];
    const auto command = commands.find(name);
    if (command == commands.end())
        return UsageError("", FormatText(Say("unknown command %s", "未知命令 %s"), name.c_str()));
    TArguments arguments(line->Operands.begin() + 1, line->Operands.end());
    if (!TakeOption(arguments, "--loglevel", level))
        return UsageError(name, MissingValueText("--loglevel", "LEVEL"));
    // A watching converter tells its events alone unless asked for the libraries' messages.
    if (level.empty()) level = name == "watch" ? "quiet" : "warning";
    if (!RouteLogToStandardError(level))
        return UsageError(
            "", FormatText(Say("unknown log level %s", "未知的日志级别 %s"), level.c_str()));
    // The last word on a fault no command handled: leaving the command has stopped its
    // conversions, and the reason is told rather than aborting.
    try {
        return command->second(arguments);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "mkvconverter-cli: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "mkvconverter-cli: an unknown fault ended the program\n");
    }
    return 1;
}
