#include "shell/bridges/LogBridge.h"

#include "FFLog.h"
#include "PfDataAdapter.h"
#include "TextFormat.h"

TLogBridge::TLogBridge(TPfDataAdapter& hub) : target_(std::make_shared<TPfDataAdapter*>(&hub)) {
    TFFLogger& logger = GetLogger();
    logger.SetTriggerEventInMainThread(true);
    logger.SetOnLog([target = std::weak_ptr(target_)](const TLogInfo& info) {
        const std::shared_ptr<TPfDataAdapter*> hub = target.lock();
        if (!hub) return;
        const std::string line = FormatText("#%u.%d: %s", unsigned(info.ThreadID),
                                            int(info.LogLevel), info.LogMsg.c_str());
        // The libraries' lines come with the logger itself as their sender.
        if (info.Sender == &GetLogger())
            (*hub)->LogLibraryLine(line);
        else
            (*hub)->LogLine(line);
    });
}

TLogBridge::~TLogBridge() {
    GetLogger().SetOnLog({});
}
