#pragma once
// Runs the headless converter as a script would and keeps what it said.

#include <string>

struct TCliRun {
    int Status = -1;
    std::string Output;  // standard output
    std::string Errors;  // standard error
};

// `arguments` are shell words.
TCliRun RunCli(const std::string& arguments);
