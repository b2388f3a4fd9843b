#include "EngineFixtures.h"

#include <unistd.h>

#include <filesystem>
#include <map>
#include <mutex>

#include "FFLoad.h"

namespace fs = std::filesystem;

namespace {

struct TFolder {
    TFolder()
        : Path((fs::temp_directory_path() / ("engine-tests-" + std::to_string(getpid())))
                   .string() +
               "/") {
        fs::create_directories(Path);
    }
    ~TFolder() {
        std::error_code ignored;
        fs::remove_all(Path, ignored);
    }
    std::string Path;
};

}  // namespace

bool LoadEngineLibraries(std::string& error) {
    TFFLoader& loader = FFLoader();
    if (loader.AreLibrariesLoaded(EncoderLibraries)) return true;
    if (loader.LoadLibraries(EncoderLibraries)) return true;
    error = loader.LastError();
    return false;
}

const std::string& TestFolder() {
    static TFolder folder;
    return folder.Path;
}

std::string MediaFile(const std::string& name, const TTestMediaSpec& spec) {
    static std::map<std::string, std::string> made;
    if (auto known = made.find(name); known != made.end()) return known->second;
    const std::string path = TestFolder() + name;
    const std::string error = GenerateTestMedia(spec, path);
    EXPECT_EQ(error, "") << name;
    return made[name] = path;
}

TTestMediaSpec SmallVideo(double seconds) {
    TTestMediaSpec spec;
    spec.Width = 64;
    spec.Height = 64;
    spec.AudioCodec.clear();
    spec.Duration = seconds;
    return spec;
}

std::string ErrorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const std::exception& error) {
        return error.what();
    }
    return {};
}

std::string OptionValue(void* object, const char* name) {
    uint8_t* value = nullptr;
    if (!object || FF.av_opt_get(object, name, 0, &value) < 0) return {};
    const TLibraryBuffer<uint8_t> owned(value);
    return reinterpret_cast<const char*>(value);
}

TLogCapture::TLogCapture() {
    TFFLogger& logger = GetLogger();
    savedLevel_ = logger.LogLevel();
    savedTrigger_ = logger.TriggerEventInMainThread();
    logger.SetTriggerEventInMainThread(false);
    logger.SetLogLevel(llInfo);
    logger.SetOnLog([this](const TLogInfo& info) {
        static std::mutex lock;
        std::lock_guard<std::mutex> guard(lock);
        Lines.push_back(info);
    });
}

TLogCapture::~TLogCapture() {
    TFFLogger& logger = GetLogger();
    logger.SetOnLog(nullptr);
    logger.SetLogLevel(savedLevel_);
    logger.SetTriggerEventInMainThread(savedTrigger_);
}

bool TLogCapture::Has(TLogLevel level, const std::string& text) const {
    for (const TLogInfo& line : Lines)
        if (line.LogLevel == level && line.LogMsg.find(text) != std::string::npos) return true;
    return false;
}
