#include "CliOptions.h"

#include <algorithm>
#include <cstdio>

#include "CliCommands.h"
#include "CliText.h"
#include "TerminalText.h"
#include "TextFormat.h"

namespace {

// The pointer leads into the caller's table; null means unknown. The alias is compared only when
// there is one, so an empty name cannot match an option without an alias.
const TOption* Find(const std::vector<TOption>& options, const std::string& name) {
    const auto found = std::find_if(options.begin(), options.end(), [&](const TOption& option) {
        return option.Name == name || (!option.Alias.empty() && option.Alias == name);
    });
    return found == options.end() ? nullptr : &*found;
}

// A lone "-" is an operand, and so is an empty argument.
bool IsOption(const std::string& argument) {
    return argument.size() > 1 && argument[0] == '-';
}

}  // namespace

std::optional<TCommandLine> ParseCommandLine(const std::vector<TOption>& options,
                                             const TArguments& arguments, std::string& error,
                                             bool stopAtOperand) {
    TCommandLine line;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--") {
            line.Operands.insert(line.Operands.end(), arguments.begin() + long(i) + 1,
                                 arguments.end());
            break;
        }
        if (!IsOption(argument)) {
            if (stopAtOperand) {
                line.Operands.assign(arguments.begin() + long(i), arguments.end());
                break;
            }
            line.Operands.push_back(argument);
            continue;
        }
        if (argument == "-h" || argument == "--help") {
            line.HelpAsked = true;
            continue;
        }
        // "--name=value" carries its value; short options take the next argument.
        const size_t equals = argument.rfind("--", 0) == 0 ? argument.find('=') : std::string::npos;
        const std::string name = argument.substr(0, equals);
        const TOption* option = Find(options, name);
        if (!option) {
            error = FormatText(Say("unknown option %s", "未知选项 %s"), name.c_str());
            return std::nullopt;
        }
        if (option->ValueName.empty()) {
            if (equals != std::string::npos) {
                error = FormatText(Say("option %s takes no value", "选项 %s 不带值"), name.c_str());
                return std::nullopt;
            }
            std::string expected;
            option->Apply("", expected);
            continue;
        }
        std::string value;
        if (equals != std::string::npos) {
            value = argument.substr(equals + 1);
        } else if (i + 1 < arguments.size()) {
            value = arguments[++i];
        } else {
            error = MissingValueText(name, option->ValueName);
            return std::nullopt;
        }
        std::string expected;
        if (!option->Apply(value, expected)) {
            error = FormatText(Say("%s: %s expected, got \"%s\"", "%s: 应为 %s, 实为 \"%s\""),
                               name.c_str(), expected.c_str(), value.c_str());
            return std::nullopt;
        }
    }
    return line;
}

std::string MissingValueText(const std::string& name, const std::string& valueName) {
    return FormatText(Say("option %s needs a value (%s)", "选项 %s 需要一个值 (%s)"), name.c_str(),
                      valueName.c_str());
}

bool TakeOption(TArguments& arguments, const std::string& name, std::string& value) {
    for (size_t i = 0; i < arguments.size() && arguments[i] != "--";) {
        const std::string& argument = arguments[i];
        if (argument == name) {
            if (i + 1 == arguments.size()) return false;
            value = arguments[i + 1];
            arguments.erase(arguments.begin() + long(i), arguments.begin() + long(i) + 2);
        } else if (argument.rfind(name + "=", 0) == 0) {
            value = argument.substr(name.size() + 1);
            arguments.erase(arguments.begin() + long(i));
        } else {
            ++i;
        }
    }
    return true;
}

std::string OptionHelp(const std::vector<TOption>& options) {
    std::string text;
    const auto add = [&](std::string names, const std::string& help) {
        // Names are padded to 26 columns, which with the 2 of indent puts the help at column 28.
        // Longer names get a line of their own, and the help starts on the next line at the same
        // column.
        if (names.size() < 26)
            names.resize(26, ' ');
        else
            names += "\n" + std::string(28, ' ');
        text += "  " + names + WrapText(help, 79, 28) + "\n";
    };
    for (const TOption& option : options) {
        std::string names = option.Name;
        if (!option.Alias.empty()) names += ", " + option.Alias;
        if (!option.ValueName.empty()) names += " " + option.ValueName;
        add(names, option.Help);
    }
    add("-h, --help", Say("show this help and exit", "显示本帮助并退出"));
    return text;
}

int UsageError(const std::string& command, const std::string& problem) {
    const std::string where = command.empty() ? kProgram : std::string(kProgram) + " " + command;
    std::fprintf(stderr, "%s: %s\n", where.c_str(), problem.c_str());
    std::fprintf(stderr,
                 Say("Try '%s --help' for more information.\n", "请用 '%s --help' 查看用法.\n"),
                 where.c_str());
    // Returned so that callers can print and leave in one statement.
    return kExitUsage;
}
