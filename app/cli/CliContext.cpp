#include "CliContext.h"

#include <cstdio>
#include <mutex>
#include <stdexcept>

#include "FFLoad.h"
#include "FFLog.h"

bool LoadShippedCatalog(TPfDataService& service) {
    try {
        return service.LoadCatalog("Profile/", "general.xml");
    } catch (const TCatalogError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return false;
    }
}

bool LoadMediaLibraries() {
    TFFLoader& loader = FFLoader();
    loader.SetLibraryPath(ProgramFolder() + "LibAV");
    if (loader.LoadLibraries(EncoderLibraries)) return true;
    std::fprintf(stderr, "%s\n", loader.LastError().c_str());
    return false;
}

bool RouteLogToStandardError(const std::string& level) {
    TFFLogger& logger = GetLogger();
    try {
        logger.SetLogLevelByName(level);
    } catch (const std::exception&) {
        return false;
    }
    logger.SetTriggerEventInMainThread(false);
    // The logger lets verbose lines through at every level but quiet; here the level is
    // the user's limit.
    logger.SetOnLog([limit = logger.LogLevel()](const TLogInfo& info) {
        if (info.LogLevel > limit) return;
        static std::mutex lock;
        std::lock_guard guard(lock);
        std::fprintf(stderr, "%s\n", info.LogMsg.c_str());
    });
    return true;
}
