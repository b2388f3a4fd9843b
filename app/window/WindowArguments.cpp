#include "WindowArguments.h"

#include <QFileInfo>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "UiLanguage.h"

std::optional<int> AnswerInformationRequest(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // What follows "--" is a file even when it looks like an option: "-- --help" opens the
        // window and lists one file named --help.
        if (argument == "--") break;
        if (argument == "--version") {
            std::printf("mkvconverter %s\n", PROGRAM_VERSION);
            return 0;
        }
        if (argument == "--help" || argument == "-h") {
            std::fputs(Say("usage: mkvconverter [FILE...]\n"
                           "Opens the converter's window and adds the Matroska (MKV) files "
                           "named.\n\n"
                           "Options:\n"
                           "  -h, --help  show this help and exit\n"
                           "  --version   show the version and exit\n"
                           "  --          the arguments after it are files\n\n"
                           "MKVCONVERTER_LANG=zh or en chooses the language of the window.\n"
                           "Without a display, mkvconverter-cli converts the same way.\n",
                           "用法: mkvconverter [文件...]\n"
                           "打开转换器窗口并添加所列的 Matroska (MKV) 文件.\n\n"
                           "选项:\n"
                           "  -h, --help  显示此帮助并退出\n"
                           "  --version   显示版本并退出\n"
                           "  --          其后的参数都是文件\n\n"
                           "MKVCONVERTER_LANG=zh 或 en 选择窗口的语言.\n"
                           "没有显示器时, mkvconverter-cli 以同样的方式转换.\n"),
                       stdout);
            return 0;
        }
    }
    return std::nullopt;
}

std::optional<int> RefuseWithoutDisplay() {
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (const char* value = std::getenv(variable); value && *value) return std::nullopt;
    std::fputs(Say("mkvconverter: no display for the window (neither DISPLAY nor WAYLAND_DISPLAY "
                   "is set); mkvconverter-cli converts without one.\n",
                   "mkvconverter: 没有可用于窗口的显示器 (DISPLAY 和 WAYLAND_DISPLAY 均未设置); "
                   "mkvconverter-cli 无需显示器即可转换.\n"),
               stderr);
    return 1;
}

std::vector<std::string> CommandLineFiles(const QStringList& arguments) {
    std::vector<std::string> files;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        // Only the first argument is dropped as a separator; index 0, the program's name, is
        // passed over by the loop's start.
        if (i == 1 && arguments[i] == "--") continue;
        // A relative name is resolved against the working directory, and the file need not exist
        // for that.
        files.push_back(QFileInfo(arguments[i]).absoluteFilePath().toStdString());
    }
    return files;
}
