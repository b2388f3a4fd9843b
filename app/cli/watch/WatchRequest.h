#pragma once
// The command line of the watch command: the folder, the conversion settings convert takes,
// which files to leave alone and what becomes of a converted source.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ConvertRequest.h"

enum class TThenAction { Keep, Move, Delete };

struct TWatchRequest {
    TConvertRequest Convert;  // its Files stay empty
    std::string Folder;
    bool Recursive = false;
    TThenAction Then = TThenAction::Keep;
    std::string MoveFolder;  // for TThenAction::Move
    int64_t MinSize = 0;     // bytes
    int MinHeight = 0;       // pixels of the source's picture
    bool SkipMatching = false;
    double SettleSeconds = 5;
    bool HelpAsked = false;
};

// The request, or nothing with `error` telling what is wrong.
std::optional<TWatchRequest> ParseWatchRequest(const std::vector<std::string>& arguments,
                                               std::string& error);

std::string WatchHelp();
