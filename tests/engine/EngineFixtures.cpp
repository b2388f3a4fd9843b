#include "EngineFixtures.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>

#include "FFLoad.h"

namespace fs = std::filesystem;

std::string MediaFile(const std::string& name, const TTestMediaSpec& spec) {
    std::string error;
    const std::string path = GeneratedFile(name, spec, error);
    // EXPECT rather than ASSERT, which cannot be used in a function returning a value; the path is
    // returned even after a failure.
    EXPECT_EQ(error, "") << name;
    return path;
}

TTestMediaSpec SmallVideo(double seconds) {
    TTestMediaSpec spec = ClipSpec(64, 64, seconds);
    spec.AudioCodec.clear();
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
    // av_opt_get allocates the text; this owner frees it after the returned string has copied it.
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
        // Static, so every capture shares one lock for appending.
        static std::mutex lock;
        std::lock_guard<std::mutex> guard(lock);
        Lines.push_back(info);
    });
}

TLogCapture::~TLogCapture() {
    TFFLogger& logger = GetLogger();
    // The handler holds this object's address, so it is removed before Lines is destroyed.
    logger.SetOnLog(nullptr);
    logger.SetLogLevel(savedLevel_);
    logger.SetTriggerEventInMainThread(savedTrigger_);
}

bool TLogCapture::Has(TLogLevel level, const std::string& text) const {
    for (const TLogInfo& line : Lines)
        if (line.LogLevel == level && line.LogMsg.find(text) != std::string::npos) return true;
    return false;
}

TBrokenFilterLibrary::TBrokenFilterLibrary() {
    const std::filesystem::path folder = TestFolder() + "broken-libav";
    std::filesystem::create_directories(folder);
    Path = (folder / LibraryFileName(liAVFilter)).string();
    // The temporary stream closes at the end of this statement, so the text is written before the
    // loader is redirected.
    std::ofstream(Path) << "not a library";
    FFLoader().UnloadOneLibrary(liAVFilter);
    FFLoader().SetLibraryPath(folder.string());
}

TBrokenFilterLibrary::~TBrokenFilterLibrary() {
    FFLoader().SetLibraryPath("");
}
