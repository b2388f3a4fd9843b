/*
 * Runs a program repeatedly on deliberately damaged input and sorts the results into counts and
 * kept findings. For each mode, worker threads take run numbers from a shared counter; a run
 * mutates an input, writes it to its worker's folder, starts the program under a time limit, and
 * is judged by exit status, error output and the files left. Random choices follow from seed, mode
 * and run number, not from the thread, so the number of jobs doesn't change what a run does.
 * Counts and findings are written under one lock.
 */
#include "Campaign.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "Mutation.h"
#include "ProgramRun.h"

namespace fs = std::filesystem;

namespace {

// The values index kModeNames and select the random stream in RunOne, so a new order would need
// new names and would change what a given seed produces.
enum class TMode { Probe, Convert, Catalog };
// The converter's status for a source that ended before its stated duration.
constexpr int kEndedEarly = 3;
const char* const kModeNames[] = {"probe", "convert", "catalog"};

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

bool Contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

// What one run showed, and what it takes to reproduce it.
struct TOutcome {
    // Input holds the damaged bytes, not the original. InputName is relative to the catalog folder
    // in catalog runs. Command is joined with spaces for reading, without quoting.
    TProgramRun Run;
    std::vector<std::string> Findings;
    std::string Input, InputName, Mutation, Command, Errors;
};

class TCampaign {
  public:
    TCampaign(const TCampaignSettings& settings, const std::vector<std::string>& seeds,
              const std::string& catalogFolder)
        : settings_(settings),
          seeds_(seeds),
          catalogFolder_(catalogFolder),
          findings_(fs::path(settings.Work) / "findings") {
        fs::create_directories(findings_);
        // The catalog folder is read only when catalog runs are wanted, so other campaigns work
        // without one. Relative paths let the same name find the file in each worker's copy.
        if (settings.Catalogs > 0)
            for (const auto& entry : fs::recursive_directory_iterator(catalogFolder))
                if (entry.is_regular_file())
                    catalogFiles_.push_back(fs::relative(entry.path(), catalogFolder).string());
        std::sort(catalogFiles_.begin(), catalogFiles_.end());  // the same order everywhere
    }

    TModeCounts Run(TMode mode, int runs) {
        TModeCounts counts;
        std::atomic<int> next{0};
        std::vector<std::thread> workers;
        // Zero jobs still gives one worker; otherwise no run would take place.
        for (int w = 0; w < std::max(1, settings_.Jobs); ++w)
            workers.emplace_back([&, w] {
                const fs::path folder = PrepareWorker(mode, w);
                // The atomic increment hands out each run number once, and a worker held up by a
                // slow run simply takes fewer.
                for (int run; (run = next++) < runs;)
                    Count(mode, run, RunOne(mode, run, folder), counts);
            });
        // The workers write to the local counts by reference, so all must have ended before it is
        // returned.
        for (auto& worker : workers) worker.join();
        return counts;
    }

  private:
    fs::path PrepareWorker(TMode mode, int index) const {
        std::string name = "w";
        name += std::to_string(index);
        const fs::path folder = fs::path(settings_.Work) / name;
        // Worker folders are reused by the next mode and the next campaign; files from before
        // would otherwise be reported as leftovers.
        fs::remove_all(folder);
        fs::create_directories(folder / "out");
        if (mode == TMode::Catalog) {
            // A program folder of its own, whose catalog the runs damage one file at a time.
            const fs::path program = folder / "program";
            fs::create_directories(program);
            std::error_code error;
            // A link saves copying the binary for every worker. It fails across file systems, for
            // example, and then a copy is made.
            fs::create_hard_link(settings_.Cli, program / "mkvconverter-cli", error);
            if (error) fs::copy_file(settings_.Cli, program / "mkvconverter-cli");
            // Catalog files are copied, never linked, because damaging a linked file would damage
            // the source catalog.
            fs::copy(catalogFolder_, program / "Profile", fs::copy_options::recursive);
        }
        return folder;
    }

    TOutcome RunOne(TMode mode, int run, const fs::path& folder) const {
        // The mode fills the upper 32 bits and the run the lower, so convert run 5 and probe run 5
        // draw different numbers.
        TRandom random(settings_.Seed, (uint64_t(mode) << 32) | uint64_t(run));
        TOutcome outcome;
        std::vector<std::string> argv;
        fs::path damaged;
        std::string original;
        if (mode == TMode::Catalog) {
            // Runs go round the sorted list, which must not be empty as its size is the divisor.
            outcome.InputName = catalogFiles_[size_t(run) % catalogFiles_.size()];
            damaged = folder / "program" / "Profile" / outcome.InputName;
            // Kept so that the file can be restored below: each run is to see one damaged file in
            // an otherwise whole catalog.
            original = ReadFile(damaged);
            outcome.Input = original;
            outcome.Mutation = MutateText(outcome.Input, random);
            argv = {(folder / "program" / "mkvconverter-cli").string(), "profiles"};
        } else {
            outcome.InputName = "input.mkv";
            damaged = folder / outcome.InputName;
            outcome.Input = seeds_[size_t(run) % seeds_.size()];
            outcome.Mutation = MutateMedia(outcome.Input, random);
            argv = {settings_.Cli, kModeNames[int(mode)], damaged.string()};
            if (mode == TMode::Convert) {
                // Seeds and profiles advance together: with six seeds and four profiles, run 7
                // takes seed 1 and profile 3.
                const std::string& profile =
                    settings_.Profiles[size_t(run) % settings_.Profiles.size()];
                // The options go between the command word and the input path, which stays last.
                argv.insert(argv.begin() + 2, {"-p", profile, "-o", (folder / "out").string()});
            }
        }
        WriteFile(damaged, outcome.Input);
        for (const std::string& arg : argv)
            outcome.Command += (outcome.Command.empty() ? "" : " ") + arg;

        const auto limit = mode == TMode::Probe     ? settings_.ProbeLimit
                           : mode == TMode::Convert ? settings_.ConvertLimit
                                                    : settings_.CatalogLimit;
        outcome.Run = RunProgram(argv, (folder / "stdout.txt").string(),
                                 (folder / "stderr.txt").string(), limit, folder.string());
        // Read before Classify, which searches this text for sanitizer reports.
        outcome.Errors = ReadFile(folder / "stderr.txt");
        Classify(mode, folder, outcome);
        if (mode == TMode::Catalog) WriteFile(damaged, original);
        return outcome;
    }

    // Turns one run into finding strings, possibly several, and clears the folder for the next
    // run. Count tells the findings apart by these exact words, so both must change together.
    static void Classify(TMode mode, const fs::path& folder, TOutcome& outcome) {
        const TProgramRun& run = outcome.Run;
        const std::string& errors = outcome.Errors;
        auto& findings = outcome.Findings;
        if (run.TimedOut) findings.push_back("hang");
        // A signal on a run that timed out belongs to the hang and isn't counted as a crash too.
        // AddressSanitizer catches fatal signals itself and prints DEADLYSIGNAL, so the text is
        // searched as well as the signal.
        if ((run.Signal && !run.TimedOut) || Contains(errors, "DEADLYSIGNAL"))
            findings.push_back("crash");
        // UndefinedBehaviorSanitizer prints "runtime error:" and by default carries on, so this
        // can turn up even with exit status 0.
        if (Contains(errors, "ERROR: AddressSanitizer") || Contains(errors, "runtime error:") ||
            Contains(errors, "ERROR: LeakSanitizer"))
            findings.push_back("sanitizer");
        // Status 3 counts as a written result only for a conversion; from a probe it becomes the
        // finding "status 3". Status 1 is an orderly refusal and no finding.
        const bool wrote =
            run.ExitStatus == 0 || (mode == TMode::Convert && run.ExitStatus == kEndedEarly);
        if (!run.TimedOut && !run.Signal && !wrote && run.ExitStatus != 1)
            findings.push_back("status " + std::to_string(run.ExitStatus));

        // Counted before the folder is emptied, since the checks at the end need the number.
        size_t outputs = 0;
        for (const auto& entry : fs::directory_iterator(folder / "out")) {
            (void)entry;
            ++outputs;
        }
        fs::remove_all(folder / "out");
        fs::create_directory(folder / "out");
        // Stray files in the working folder: two-pass logs, statistics and the like.
        static const std::set<std::string> kExpected = {"out", "program", "input.mkv", "stdout.txt",
                                                        "stderr.txt"};
        for (const auto& entry : fs::directory_iterator(folder))
            if (!kExpected.count(entry.path().filename().string())) {
                findings.push_back("leftover " + entry.path().filename().string());
                fs::remove_all(entry.path());
            }
        // A run that was cut short may well leave a partial output, so only conversions that ended
        // by themselves are held to the rule of one file on success and none on refusal.
        if (mode != TMode::Convert || run.TimedOut || run.Signal) return;
        if (wrote && outputs == 0) findings.push_back("done without a file");
        if ((wrote && outputs > 1) || (!wrote && outputs > 0))
            findings.push_back("leftover output");
    }

    void Count(TMode mode, int run, const TOutcome& outcome, TModeCounts& counts) {
        // Held through Keep as well, so that the messages and files of two findings don't mix.
        std::lock_guard guard(lock_);
        ++counts.Runs;
        if (outcome.Run.ExitStatus == 0) ++counts.Succeeded;
        if (outcome.Run.ExitStatus == kEndedEarly) ++counts.EndedEarly;
        if (outcome.Run.ExitStatus == 1) ++counts.Refused;
        // Counts findings, not runs: one run can add both a crash and a sanitizer report, and
        // still be among the succeeded or refused.
        for (const std::string& finding : outcome.Findings) {
            if (finding == "hang")
                ++counts.Hangs;
            else if (finding == "crash")
                ++counts.Crashes;
            else if (finding == "sanitizer")
                ++counts.SanitizerReports;
            else if (finding == "done without a file")
                ++counts.DoneWithoutFile;
            else if (finding.rfind("leftover", 0) == 0)
                ++counts.Leftovers;
            else
                ++counts.OtherStatus;
        }
        if (!outcome.Findings.empty()) Keep(mode, run, outcome);
    }

    void Keep(TMode mode, int run, const TOutcome& outcome) const {
        // Mode and run make the names unique within a campaign, as in convert-12-input.mkv beside
        // convert-12.txt.
        const std::string stem = std::string(kModeNames[int(mode)]) + "-" + std::to_string(run);
        const std::string name = stem + "-" + fs::path(outcome.InputName).filename().string();
        WriteFile(findings_ / name, outcome.Input);
        std::string report = "command: " + outcome.Command + "\n";
        if (mode == TMode::Catalog) report += "damaged catalog file: " + outcome.InputName + "\n";
        report += "seed " + std::to_string(settings_.Seed) + ", run " + std::to_string(run) +
                  ", mutations: " + outcome.Mutation + "\nfindings:";
        for (const std::string& finding : outcome.Findings) report += " [" + finding + "]";
        // Keeps the last 16384 bytes: of 20000, the report starts at 3616.
        const size_t tail = outcome.Errors.size() > 16384 ? outcome.Errors.size() - 16384 : 0;
        report += "\nstandard error (end):\n" + outcome.Errors.substr(tail);
        WriteFile(findings_ / (stem + ".txt"), report);
        std::fprintf(stderr, "finding: %s (%s)\n", (findings_ / name).c_str(),
                     outcome.Mutation.c_str());
    }

    // Settings and seeds are references, so the caller's objects must outlive the campaign.
    const TCampaignSettings& settings_;
    const std::vector<std::string>& seeds_;
    const std::string catalogFolder_;
    const fs::path findings_;
    std::vector<std::string> catalogFiles_;
    std::mutex lock_;
};

void PrintCounts(const char* mode, const TModeCounts& c, bool convert) {
    std::printf(
        "%-8s %6d runs (%d succeeded, %d ended early, %d refused): %d crashes, "
        "%d sanitizer reports, %d hangs, %d leftovers",
        mode, c.Runs, c.Succeeded, c.EndedEarly, c.Refused, c.Crashes, c.SanitizerReports, c.Hangs,
        c.Leftovers);
    if (convert) std::printf(", %d done without a file", c.DoneWithoutFile);
    std::printf(", %d other exit statuses\n", c.OtherStatus);
    // Shows the line as soon as a mode ends, even when the output goes to a pipe.
    std::fflush(stdout);
}

}  // namespace

// The modes run one after another, as they share the worker folders. A mode with no runs prints
// nothing and leaves its counts at zero.
TCampaignCounts RunCampaign(const TCampaignSettings& settings,
                            const std::vector<std::string>& seeds,
                            const std::string& catalogFolder) {
    TCampaign campaign(settings, seeds, catalogFolder);
    TCampaignCounts counts;
    if (settings.Probes > 0)
        PrintCounts("probe", counts.Probe = campaign.Run(TMode::Probe, settings.Probes), false);
    if (settings.Converts > 0)
        PrintCounts("convert", counts.Convert = campaign.Run(TMode::Convert, settings.Converts),
                    true);
    if (settings.Catalogs > 0)
        PrintCounts("catalog", counts.Catalog = campaign.Run(TMode::Catalog, settings.Catalogs),
                    false);
    return counts;
}
