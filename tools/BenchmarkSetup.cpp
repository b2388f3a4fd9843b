#include "BenchmarkSetup.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "FFLoad.h"
#include "FFLog.h"

namespace fs = std::filesystem;

TBenchmarkFolder::TBenchmarkFolder(const char* given, const char* name)
    : path_(given ? fs::path(given)
                  : fs::temp_directory_path() / (std::string(name) + "-" + std::to_string(getpid()))),
      keep_(given != nullptr) {
    fs::create_directories(path_);
}

TBenchmarkFolder::~TBenchmarkFolder() {
    std::error_code ignored;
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
