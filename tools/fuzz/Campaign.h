#pragma once
// A fuzzing campaign against the headless converter: damaged media to its probe and convert
// commands, damaged catalogs to its profiles command, many runs at once, each with a time
// limit. Every run that crashes, trips a sanitizer, hangs, leaves a file behind or reports
// a conversion done without its file keeps its input among the findings.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

struct TCampaignSettings {
    std::string Cli;   // the converter, preferably a sanitizer build
    std::string Work;  // working folder; the findings go to its "findings" folder
    uint64_t Seed = 1;
    int Probes = 0, Converts = 0, Catalogs = 0;
    int Jobs = 4;
    // Variable and fixed frame rates, letterboxed MPEG-2 and copies among them.
    std::vector<std::string> Profiles = {"mp4-h264", "mkv-h264", "audio-mp3",
                                         "webm-vp9", "dvd",      "remux-mkv"};
    std::chrono::milliseconds ProbeLimit{30000}, ConvertLimit{180000}, CatalogLimit{30000};
};

struct TModeCounts {
    int Runs = 0;
    // Exit status 0; 3, a source that ended before its stated duration (its output holds
    // what it had); 1, a refusal or failure with its message.
    int Succeeded = 0, EndedEarly = 0, Refused = 0;
    int Crashes = 0, SanitizerReports = 0, Hangs = 0;
    int Leftovers = 0;        // a file left where none belongs
    int DoneWithoutFile = 0;  // a conversion that succeeded without its output
    int OtherStatus = 0;      // any other exit status

    int Findings() const {
        return Crashes + SanitizerReports + Hangs + Leftovers + DoneWithoutFile + OtherStatus;
    }
};

struct TCampaignCounts {
    TModeCounts Probe, Convert, Catalog;
};

// Runs the campaign over the seed files; prints a summary line per mode on standard output.
TCampaignCounts RunCampaign(const TCampaignSettings& settings,
                            const std::vector<std::string>& seeds,
                            const std::string& catalogFolder);
