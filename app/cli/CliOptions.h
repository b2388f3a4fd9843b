#pragma once
// Command-line options as a table: each command lists its options once, and the parsing,
// the usage errors and the help lines all come from that list. "-h" and "--help" are known
// to every command; "--" ends the options, so that operands may begin with "-".

#include <functional>
#include <optional>
#include <string>
#include <vector>

using TArguments = std::vector<std::string>;

// Takes an option's value; false when it is wrong, with `expected` saying what it should be.
using TOptionAction = std::function<bool(const std::string& value, std::string& expected)>;

struct TOption {
    std::string Name;       // "-p" or "--start"
    std::string Alias;      // another spelling ("--profile"), or empty
    std::string ValueName;  // "PROFILE"; empty for an option without a value
    std::string Help;       // one line in the user's language
    TOptionAction Apply;
};

struct TCommandLine {
    TArguments Operands;
    bool HelpAsked = false;
};

// Options anywhere among the operands, "--long=value" too. With `stopAtOperand` the first
// operand and everything after it are operands (the program's options stop at the command).
// Nothing, with `error` naming the wrong argument, for a usage error.
std::optional<TCommandLine> ParseCommandLine(const std::vector<TOption>& options,
                                             const TArguments& arguments, std::string& error,
                                             bool stopAtOperand = false);

// Takes every "NAME VALUE" and "NAME=VALUE" before a "--" out of `arguments`, the last value
// winning: for an option of the program that may also follow the command. False when the
// name ends the arguments without a value.
bool TakeOption(TArguments& arguments, const std::string& name, std::string& value);

// "option NAME needs a value (VALUE-NAME)".
std::string MissingValueText(const std::string& name, const std::string& valueName);

// One aligned line per option, "-h, --help" last.
std::string OptionHelp(const std::vector<TOption>& options);

// Prints "mkvconverter-cli COMMAND: PROBLEM" and where to find help on standard error;
// returns the usage exit status.
int UsageError(const std::string& command, const std::string& problem);
