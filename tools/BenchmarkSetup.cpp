#include "BenchmarkSetup.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "FFLoad.h"
#include "FFLog.h"

namespace fs = std::filesystem;

void TBenchmarkUsage::CheckWords(int argc, char** argv, int most,
                                 std::initializer_list<std::string_view> options) const {
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        if (word == "-h" || word == "--help") Help();
        if (word.empty() || word[0] != '-') continue;
        bool known = false;
        for (const std::string_view option : options) known = known || word == option;
        char* end = nullptr;
        // A word such as "-5" is read to its end as a number and passes here, leaving its range to
        // Seconds or Count; "-x" stops at once and is refused.
        std::strtod(argv[i], &end);
        if (!known && *end != '\0') Refuse("unknown option " + std::string(word));
    }
    if (argc - 1 > most) Refuse("too many arguments");
}

double TBenchmarkUsage::Seconds(const char* word) const {
    char* end = nullptr;
    const double seconds = std::strtod(word, &end);
    // "60s" is refused for the text left over and an empty word for having no digits. The finite
    // test is needed for "nan", which compares false with 0 and would slip past the last
    // condition.
    if (end == word || *end != '\0' || !std::isfinite(seconds) || seconds <= 0)
        Refuse(std::string("'").append(word) + "' is not a number of seconds above 0");
    return seconds;
}

int TBenchmarkUsage::Count(const char* word) const {
    char* end = nullptr;
    const long count = std::strtol(word, &end, 10);
    if (end == word || *end != '\0' || count < 1 || count > std::numeric_limits<int>::max())
        Refuse(std::string("'").append(word) + "' is not a whole number from 1 on");
    return int(count);
}

void TBenchmarkUsage::Help() const {
    std::printf("usage: %s\n", usage_.c_str());
    std::exit(0);
}

void TBenchmarkUsage::Refuse(const std::string& why) const {
    std::fprintf(stderr, "%s\nusage: %s\n", why.c_str(), usage_.c_str());
    std::exit(2);
}

TBenchmarkFolder::TBenchmarkFolder(const char* given, const char* name)
    : path_(given
                ? fs::path(given)
                : fs::temp_directory_path() / (std::string(name) + "-" + std::to_string(getpid()))),
      keep_(given != nullptr) {
    fs::create_directories(path_);
}

TBenchmarkFolder::~TBenchmarkFolder() {
    std::error_code ignored;
    // The error_code form is used because an exception must not leave a destructor.
    if (!keep_) fs::remove_all(path_, ignored);
}

bool LoadBenchmarkLibraries() {
    if (!FFLoader().LoadLibraries(EncoderLibraries)) {
        std::fprintf(stderr, "%s\n", FFLoader().LastError().c_str());
        return false;
    }
    GetLogger().SetLogLevel(llError);
    return true;
}

TTestMediaSpec RealSized720pSource(double seconds) {
    TTestMediaSpec spec;
    spec.Width = 1280;
    spec.Height = 720;
    spec.Duration = seconds;
    spec.VideoOptions = {{"preset", "ultrafast"}, {"b", "5M"},
                         {"minrate", "5M"},       {"maxrate", "5M"},
                         {"bufsize", "2M"},       {"x264-params", "nal-hrd=cbr"}};
    return spec;
}

TTestMediaSpec CameraStored720pSource(double seconds) {
    TTestMediaSpec spec;
    spec.Width = 1280;
    spec.Height = 720;
    spec.Duration = seconds;
    spec.Detailed = true;
    spec.VideoOptions = {{"preset", "ultrafast"}, {"qp", "0"}};
    return spec;
}

namespace {

double Seconds(const timeval& time) {
    return double(time.tv_sec) + time.tv_usec / 1e6;
}

}  // namespace

bool RunChild(const std::vector<std::string>& command, const fs::path& log, TChildRun& run) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        std::vector<char*> args;
        for (const std::string& arg : command) args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        const int messages = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(messages, STDOUT_FILENO);
        dup2(messages, STDERR_FILENO);
        execvp(args[0], args.data());
        // Reached only when execvp fails. _exit leaves the parent's copied output buffers
        // unflushed, and status 127 makes the parent report the failure.
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    // wait4 returns the usage of this child alone, where getrusage would add up all children
    // waited for. A child ended by a signal also counts as failed, and `run` then stays untouched.
    if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed, see %s\n", command[0].c_str(), log.c_str());
        return false;
    }
    run.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.CpuSeconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
    run.PeakKB = usage.ru_maxrss;
    return true;
}
