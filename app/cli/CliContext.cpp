#include "CliContext.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <future>
#include <mutex>
#include <stdexcept>

#include "CliText.h"
#include "FFDecode.h"
#include "FFLoad.h"
#include "FFLog.h"
#include "TemporaryOutput.h"
#include "TextFormat.h"

namespace {

// The probe whose failure its caller reports: the log does not repeat it.
std::atomic<const void*> gSelfReported{nullptr};
std::atomic<bool> gOwnErrorsTold{true};

}  // namespace

bool LoadShippedCatalog(TPfDataService& service) {
    try {
        return service.LoadCatalog("Profile/", "general.xml");
    } catch (const TCatalogError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return false;
    }
}

namespace {

bool LoadLibrariesQuietly() {
    TFFLoader& loader = FFLoader();
    loader.SetLibraryPath(ProgramFolder() + "LibAV");
    return loader.LoadLibraries(EncoderLibraries);
}

bool ReportLoadFailure() {
    std::fprintf(stderr, "%s\n", FFLoader().LastError().c_str());
    return false;
}

}  // namespace

bool LoadMediaLibraries() {
    return LoadLibrariesQuietly() || ReportLoadFailure();
}

bool LoadCatalogAndLibraries(TPfDataService& service) {
    std::future<bool> catalog =
        std::async(std::launch::async, [&service] { return LoadShippedCatalog(service); });
    const bool loaded = LoadLibrariesQuietly();
    // get() waits for the catalog thread, which prints its own reason. Returning here leaves a
    // library failure untold when both went wrong.
    if (!catalog.get()) return false;
    return loaded || ReportLoadFailure();
}

bool RouteLogToStandardError(const std::string& level) {
    TFFLogger& logger = GetLogger();
    try {
        logger.SetLogLevelByName(level);
    } catch (const std::exception&) {
        return false;
    }
    const TLogLevel limit = logger.LogLevel();
    // The converter's own errors (a file that cannot be opened) pass at every level; the
    // libraries' messages are held to the user's limit.
    logger.SetLogLevel(std::max(limit, llError));
    logger.SetTriggerEventInMainThread(false);
    logger.SetOnLog([limit, library = static_cast<const void*>(&logger)](const TLogInfo& info) {
        const bool fromLibrary = info.Sender == library;
        if (info.Sender == gSelfReported && info.LogLevel <= llError) return;
        if (!fromLibrary && !gOwnErrorsTold) return;
        if (info.LogLevel > (fromLibrary ? limit : std::max(limit, llError))) return;
        static std::mutex lock;
        std::lock_guard guard(lock);
        std::fprintf(stderr, "%s\n", info.LogMsg.c_str());
    });
    return true;
}

bool LoadProbe(TFFDecoder& probe, const std::string& file, std::string& error) {
    // Set only while LoadFile runs, so later errors from the same decoder are logged again.
    gSelfReported = &probe;
    const bool loaded = probe.LoadFile(file);
    gSelfReported = nullptr;
    if (!loaded) error = probe.LastErrMsg();
    return loaded;
}

bool MakeOutputFolder(const std::string& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!error) return true;
    std::fprintf(stderr,
                 Say("cannot create the output folder %s: %s\n", "无法创建输出文件夹 %s: %s\n"),
                 folder.c_str(), error.message().c_str());
    return false;
}

void RemoveStaleOutputs(const std::string& folder) {
    for (const std::string& path : RemoveStaleTemporaryOutputs(folder))
        std::fprintf(stderr,
                     Say("removed the unfinished output of an earlier run: %s\n",
                         "已删除先前未完成的输出文件: %s\n"),
                     path.c_str());
}

void TellOwnErrors(bool told) {
    gOwnErrorsTold = told;
}
