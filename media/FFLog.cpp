#include "FFLog.h"

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cassert>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>

#include "FFApi.h"
#include "FFLogLines.h"
#include "MainThread.h"
#include "PlainText.h"
#include "TextFormat.h"

namespace {

constexpr int kMessageSize = 2048;

// Guards every logger setting, the single-logger pointer and the storage below. Recursive:
// replacing the automatic logger destroys it while the lock is held.
constinit std::recursive_mutex gLoggerLock;
constinit TFFLogger* gLogger = nullptr;
// Kept outside gStorage so that it can still be read once that object is destroyed.
constinit bool gShutDown = false;

// Atomic because the callback compares it before taking the lock.
constinit std::atomic<int> gLibraryLevel{AV_LOG_INFO};

// Freed at process end. The libraries may log after that; their messages are then dropped.
struct TLoggerStorage {
    std::unique_ptr<TFFLogger> AutoLogger;
    TLogList Lines;
    ~TLoggerStorage() {
        std::lock_guard lock(gLoggerLock);
        gShutDown = true;
        AutoLogger.reset();
    }
};
constinit TLoggerStorage gStorage;

// A logging thread never waits for the main thread: the main thread may be waiting for it
// (a probe decoding with slice threads, a player stopping its audio callback).
void Deliver(const TLogEvent& handler, bool inMainThread, const TLogInfo& info) {
    if (inMainThread)
        PostToMainThread([handler, info] { handler(info); });
    else
        handler(info);
}

int LevelNumber(const std::string& text) {
    if (const std::optional<int> level = WholeNumber(text)) return *level;
    throw std::invalid_argument(NotAWholeNumberMessage(text));
}

std::string LinePrefix(void* context) {
    if (!context) return {};
    // A library context begins with a pointer to its AVClass, so the context is read as a pointer
    // to that pointer.
    const AVClass* avClass = *static_cast<const AVClass**>(context);
    if (!avClass) return {};
    const char* name = avClass->item_name ? avClass->item_name(context) : avClass->class_name;
    return FormatText("[%s @ %p]", name ? name : "", context);
}

}  // namespace

TLogLevel LibraryToLogLevel(int libraryLevel) {
    // Library levels are 8 apart: -8 gives 0 (llQuiet), 32 gives 5 (llInfo), 48 gives 7 (llDebug).
    // A value in between takes the step below, 20 giving 3 (llError), and 56 is clamped from 8 to
    // 7.
    return TLogLevel(std::clamp(libraryLevel / 8 + 1, int(llQuiet), int(llDebug)));
}

int LogLevelToLibrary(TLogLevel level) {
    return (int(level) - 1) * 8;
}

int LibraryLevel() {
    return gLibraryLevel;
}

uint32_t CurrentThreadID() {
    return uint32_t(gettid());
}

TFFLogger::TFFLogger() : logLevel_(LibraryToLogLevel(gLibraryLevel)) {
    std::lock_guard lock(gLoggerLock);
    // Must come before the check: the automatic logger's destructor clears gLogger, so only a
    // logger the program made itself is refused. That destructor takes the lock again on this
    // thread.
    gStorage.AutoLogger.reset();
    if (gLogger) throw std::runtime_error("Allow creating only one instance of TFFLogger.");
    gLogger = this;
}

TFFLogger::~TFFLogger() {
    std::lock_guard lock(gLoggerLock);
    if (gLogger == this) gLogger = nullptr;
}

TLogLevel TFFLogger::LogLevel() const {
    std::lock_guard lock(gLoggerLock);
    return logLevel_;
}

void TFFLogger::SetLogLevel(TLogLevel level) {
    {
        std::lock_guard lock(gLoggerLock);
        if (level == logLevel_) return;
        logLevel_ = level;
    }
    // Called after the early return above, so setting the level it already has does not reach the
    // libraries.
    ApplyLibraryLogLevel();
}

bool TFFLogger::TriggerEventInMainThread() const {
    std::lock_guard lock(gLoggerLock);
    return triggerEventInMainThread_;
}

void TFFLogger::SetTriggerEventInMainThread(bool value) {
    std::lock_guard lock(gLoggerLock);
    triggerEventInMainThread_ = value;
}

TLogEvent TFFLogger::OnLog() const {
    std::lock_guard lock(gLoggerLock);
    return onLog_;
}

void TFFLogger::SetOnLog(TLogEvent handler) {
    std::lock_guard lock(gLoggerLock);
    // A message that copied the previous handler before this point is still delivered to that one.
    // An empty handler turns delivery off.
    onLog_ = std::move(handler);
}

bool TFFLogger::AutoCreated() const {
    std::lock_guard lock(gLoggerLock);
    return gStorage.AutoLogger.get() == this;
}

void TFFLogger::Log(const void* sender, TLogLevel level, const std::string& text) {
    TLogEvent handler;
    bool inMainThread = true;
    {
        std::lock_guard lock(gLoggerLock);
        // A verbose message passes at every level but quiet.
        const bool wanted = logLevel_ >= level || (level == llVerbose && logLevel_ != llQuiet);
        if (!wanted || !onLog_) return;
        // The copy keeps the handler callable after the lock is released, even if SetOnLog
        // replaces it meanwhile. Waiting for the main thread with the lock held would deadlock as
        // soon as that thread used the logger.
        handler = onLog_;
        inMainThread = triggerEventInMainThread_;
    }
    Deliver(handler, inMainThread, TLogInfo{sender, CurrentThreadID(), level, text});
}

void TFFLogger::LogFmt(const void* sender, TLogLevel level, const char* format, ...) {
    va_list args;
    va_start(args, format);
    // The text is built before Log checks the level, so a message that is then dropped still costs
    // its formatting.
    const std::string text = FormatTextV(format, args);
    va_end(args);
    Log(sender, level, text);
}

void TFFLogger::SetLogLevelByName(const std::string& name) {
    static const struct {
        const char* Word;
        int Level;
    } kWords[] = {{"quiet", AV_LOG_QUIET},     {"panic", AV_LOG_PANIC},     {"fatal", AV_LOG_FATAL},
                  {"error", AV_LOG_ERROR},     {"warning", AV_LOG_WARNING}, {"info", AV_LOG_INFO},
                  {"verbose", AV_LOG_VERBOSE}, {"debug", AV_LOG_DEBUG}};
    const auto word = std::find_if(std::begin(kWords), std::end(kWords), [&](const auto& entry) {
        return strcasecmp(entry.Word, name.c_str()) == 0;
    });
    // Words and numbers both use the library scale: "info" and "32" each end as llInfo, while "5"
    // gives 5 / 8 + 1 = 1, llPanic.
    SetLogLevel(LibraryToLogLevel(word != std::end(kWords) ? word->Level : LevelNumber(name)));
}

void TFFLogger::InstallLibraryLogCallback() {
    assert(FF.av_log_set_callback && FF.av_log_set_level);
    FF.av_log_set_callback(LibraryLogCallback);
    ApplyLibraryLogLevel();
}

void TFFLogger::ApplyLibraryLogLevel() {
    // Without avutil the level stays in the logger alone; InstallLibraryLogCallback passes it on
    // later.
    if (!FF.av_log_set_level) return;
    gLibraryLevel = LogLevelToLibrary(LogLevel());
    FF.av_log_set_level(gLibraryLevel);
}

TFFLogger& GetLogger() {
    std::lock_guard lock(gLoggerLock);
    if (!gLogger) {
        if (gShutDown) throw std::logic_error("The logger is asked for after process end.");
        // The constructor sets gLogger and resets AutoLogger, which is still empty here. The
        // automatic logger lives only until another TFFLogger is constructed, so callers should
        // not keep the reference.
        gStorage.AutoLogger = std::make_unique<TFFLogger>();
    }
    return *gLogger;
}

void LibraryLogCallback(void* context, int level, const char* format, va_list args) {
    if (level >= 0) level &= 0xff;  // the upper bits may carry a colour
    if (gLibraryLevel < level) return;
    const auto print = FF.vsnprintf;
    if (!print) return;  // the C library is not bound (yet or any more)

    char text[kMessageSize] = {};
    va_list copy;
    va_copy(copy, args);
    const int length = print(text, sizeof text, format, copy);
    va_end(copy);
    // A cut message keeps its line end, so that the next one does not join it.
    if (length >= kMessageSize) text[kMessageSize - 2] = '\n';

    const uint32_t threadId = CurrentThreadID();
    std::vector<std::string> lines;
    TLogEvent handler;
    bool inMainThread = true;
    const void* sender = nullptr;
    {
        std::lock_guard lock(gLoggerLock);
        if (gShutDown) return;
        lines = gStorage.Lines.Add(threadId, LinePrefix(context), text);
        if (lines.empty()) return;
        const TFFLogger& logger = GetLogger();
        handler = logger.onLog_;
        inMainThread = logger.triggerEventInMainThread_;
        sender = &logger;
    }
    if (!handler) return;
    const TLogLevel logLevel = LibraryToLogLevel(level);
    // An exception must not unwind through the library's C code: it stops here.
    try {
        for (const std::string& line : lines) {
            Deliver(handler, inMainThread, TLogInfo{sender, threadId, logLevel, line});
        }
    } catch (...) {
    }
}
