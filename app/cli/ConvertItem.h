#pragma once
// One source file of the convert command, turned into its conversion the way a task row
// does it: probe, Matroska check, profile, the user's adjustments, the option records.

#include <memory>
#include <string>
#include <vector>

#include "ConvertRequest.h"
#include "FFDecode.h"
#include "MediaInfo.h"
#include "TaskOptions.h"

struct TConvertItem {
    std::unique_ptr<TMediaInfo> Info = std::make_unique<TMediaInfo>();
    // The source as the probe opened it: the conversion takes the open file over.
    std::unique_ptr<TFFDecoder> Probe = std::make_unique<TFFDecoder>();
    TInputOptions Input;
    TOutputOptions Output;
    std::vector<std::string> Notices;  // tracks the output container cannot hold
    std::string CopyConflict;          // why the copy profile will refuse the effects
};

// How far a source got through the probe.
enum class TProbeVerdict { Accepted, Unreadable, NotMatroska };

// Probes `file` into the item; the reason in `error` unless it was accepted.
TProbeVerdict ProbeItem(const std::string& file, TConvertItem& item, std::string& error);

// The conversion of a probed item: profile, adjustments, option records. False with the
// reason in `error`: the refusal of the trim or of a chosen track.
bool PrepareProbedItem(const TProfile& profile, const TConvertRequest& request, TConvertItem& item,
                       std::string& error);

// Both of the above: false with the reason in `error`.
bool PrepareItem(const std::string& file, const TProfile& profile, const TConvertRequest& request,
                 TConvertItem& item, std::string& error);

// Why `profile` cannot convert at constant quality `crf`: its video encoder has no such mode
// or a narrower range; empty when it can.
std::string CrfRefusal(const TProfile& profile, int crf);
