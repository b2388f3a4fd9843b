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
        (*hub)->LogLine(FormatText("#%u.%d: %s", unsigned(info.ThreadID), int(info.LogLevel),
                                   info.LogMsg.c_str()));
    });
}

TLogBridge::~TLogBridge() {
    GetLogger().SetOnLog({});
}
