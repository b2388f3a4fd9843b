#pragma once
// The process-wide logger: the program's own messages and the media libraries' log output.

#include <cstdarg>
#include <cstdint>
#include <functional>
#include <string>

#include "FFBaseComponent.h"

enum TLogLevel : int { llQuiet, llPanic, llFatal, llError, llWarning, llInfo, llVerbose, llDebug };

// The libraries' numeric levels (quiet -8, panic 0, ... debug 48) and ours.
TLogLevel LibraryToLogLevel(int libraryLevel);
int LogLevelToLibrary(TLogLevel level);

// The level the libraries' messages are filtered at; follows the logger's level once the
// libraries are loaded.
int LibraryLevel();

// A 32-bit number of the calling thread, the same for every message of that thread.
uint32_t CurrentThreadID();

struct TLogInfo {
    const void* Sender;
    uint32_t ThreadID;
    TLogLevel LogLevel;
    std::string LogMsg;
};
using TLogEvent = std::function<void(const TLogInfo& info)>;

// One logger per process. Thread-safe. With TriggerEventInMainThread set, every message, the
// program's own and the libraries' lines, reaches OnLog through PostToMainThread: queued in
// order, the logging thread goes on at once and an exception from the handler is dropped.
// Otherwise OnLog runs on the logging thread.
class TFFLogger : public TFFBaseComponent {
  public:
    // Replaces an automatically created logger; with any other logger present it throws
    // std::runtime_error "Allow creating only one instance of TFFLogger.".
    TFFLogger();
    TFFLogger(const TFFLogger&) = delete;
    TFFLogger& operator=(const TFFLogger&) = delete;
    ~TFFLogger() override;

    TLogLevel LogLevel() const;
    void SetLogLevel(TLogLevel level);
    bool TriggerEventInMainThread() const;
    void SetTriggerEventInMainThread(bool value);
    TLogEvent OnLog() const;
    void SetOnLog(TLogEvent handler);
    // Made by GetLogger because none existed.
    bool AutoCreated() const;

    void Log(const void* sender, TLogLevel level, const std::string& text);
    void LogFmt(const void* sender, TLogLevel level, const char* format, ...)
        __attribute__((format(printf, 4, 5)));

    // A level word ("quiet" ... "debug", any letter case) or a library level number; other
    // text throws std::invalid_argument.
    void SetLogLevelByName(const std::string& name);

    // Routes the libraries' log output here; avutil must be bound.
    void InstallLibraryLogCallback();
    // Passes LogLevel on to the libraries when avutil is bound.
    void ApplyLibraryLogLevel();

  private:
    friend void LibraryLogCallback(void* context, int level, const char* format, va_list args);

    TLogLevel logLevel_;
    bool triggerEventInMainThread_ = true;
    TLogEvent onLog_;
};

// The logger, created automatically when none exists.
TFFLogger& GetLogger();

// Installed into the libraries: joins each thread's pieces into lines and delivers them.
// Safe on any thread, also after the logger is gone at process end.
void LibraryLogCallback(void* context, int level, const char* format, va_list args);
