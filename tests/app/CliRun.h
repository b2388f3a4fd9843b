#pragma once
// Runs the headless converter as a script would and keeps what it said.

#include <filesystem>
#include <string>

// The path as one shell word.
std::string Quoted(const std::filesystem::path& path);

struct TCliRun {
    int Status = -1;
    std::string Output;  // standard output
    std::string Errors;  // standard error
};

// `arguments` are shell words, run under the shell words `prefix` when given. Messages are
// English unless the prefix picks a language ("env LC_ALL= LANG=zh_CN.UTF-8").
TCliRun RunCli(const std::string& arguments, const std::string& prefix = "");
// The same for a copy of the converter elsewhere, with its own data and library folders.
TCliRun RunProgram(const std::string& program, const std::string& arguments,
                   const std::string& prefix = "");
