#pragma once
// Shared by the tests of running jobs: describing a job, running it, and reading back what
// it wrote packet by packet.

#include <string>
#include <utility>
#include <vector>

#include "EngineFixtures.h"

// Every packet of a file, read through the libraries.
struct TStreamPackets {
    AVMediaType Type = AVMEDIA_TYPE_UNKNOWN;
    int Count = 0;
    int64_t Bytes = 0;               // of every packet
    int64_t First = AV_NOPTS_VALUE;  // microseconds: the first packet's dts
    int64_t End = AV_NOPTS_VALUE;    // the latest packet's pts plus its duration
    int64_t LargestGap = 0;          // between the dts of neighbouring packets
    bool Monotonic = true;           // the dts never went back
};
struct TMediaPackets {
    std::string Error;     // empty when the file could be read
    int64_t Duration = 0;  // of the container, microseconds
    std::vector<TStreamPackets> Streams;
    const TStreamPackets* Of(AVMediaType type) const;
};
TMediaPackets ReadPackets(const std::string& path);

// Copies `input` into `output` (same format) with every timestamp moved by `shift`
// microseconds; returns an error text, empty on success.
std::string RemuxShifted(const std::string& input, const std::string& output, int64_t shift);

// `name` in the test folder, absent.
std::string FreshOutput(const std::string& name);

using TOptionList = std::vector<std::pair<std::string, std::string>>;

// Opens the inputs, sets the output options and adds the output; false (with a test failure)
// when a step is refused.
bool Describe(TCustomFFmpeg& job, const std::vector<std::string>& inputs,
              const TOptionList& outputOptions, const std::string& output, bool join = false);
// Stream copy of every kind, then the other options.
TOptionList CopyOptions(const TOptionList& more = {});

// What the handlers saw of one run.
struct TRunRecord {
    int Terminations = 0;
    bool Finished = false, Failed = false;
    std::string ErrorMessage;
    std::vector<TProgressReport> Reports;
};
// Installs handlers that fill the record; the record must outlive the run.
void Record(TCustomFFmpeg& job, TRunRecord& record);
