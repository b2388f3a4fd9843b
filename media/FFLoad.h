#pragma once
// Run-time loading of the media libraries and SDL into the function tables.
// Used from the main thread; the tables are read by any thread afterwards.

#include <cstdint>
#include <mutex>
#include <string>

enum TLibraryIndex : int {
    liAVCodec,
    liAVDevice,
    liAVFilter,
    liAVFormat,
    liAVUtil,
    liSWScale,
    liCLibrary,
    liSDL,
    liSWResample,
    kLibraryCount
};

using TLibrarySet = uint32_t;  // bit n stands for TLibraryIndex n
constexpr TLibrarySet LibraryBit(TLibraryIndex index) {
    return 1u << index;
}
constexpr TLibrarySet AllLibraries = (1u << kLibraryCount) - 1;
// avdevice is never needed: it is in no load request.
constexpr TLibrarySet PlayerLibraries = AllLibraries & ~LibraryBit(liAVDevice);
// avfilter, the slowest to load with its dependencies, comes with the first filter graph a
// conversion builds (RequireLibrary): a copy or a plain re-encode never needs it.
constexpr TLibrarySet EncoderLibraries =
    PlayerLibraries & ~LibraryBit(liSDL) & ~LibraryBit(liAVFilter);

// The shared-object name of a library, e.g. "libavcodec.so.59".
std::string LibraryFileName(TLibraryIndex index);

// The function tables are process-wide, so there is one loader: FFLoader(). Loading and
// unloading take turns under one lock; LastError belongs to the thread that loads sets.
class TFFLoader {
  public:
    TFFLoader(const TFFLoader&) = delete;
    TFFLoader& operator=(const TFFLoader&) = delete;
    ~TFFLoader();

    // Folder searched first; empty means the system's default search only.
    void SetLibraryPath(const std::string& folder) {
        std::lock_guard guard(lock_);
        libraryPath_ = folder;
    }
    const std::string& LastError() const { return lastError_; }

    // All or nothing: when one library of the set fails, the libraries this call loaded are
    // unloaded again. Libraries an earlier call loaded stay, as running work may use them.
    bool LoadLibraries(TLibrarySet set);
    bool AreLibrariesLoaded(TLibrarySet set) const;
    bool IsLibraryLoaded(TLibraryIndex index) const;
    void UnloadLibraries(TLibrarySet set);
    void UnloadOneLibrary(TLibraryIndex index);
    // A library that some work needs only at times, loaded from any thread on first need;
    // false with the load error in `error`.
    bool RequireLibrary(TLibraryIndex index, std::string& error);

  private:
    friend TFFLoader& FFLoader();
    TFFLoader() = default;

    struct TLibraryStatus {
        void* Handle = nullptr;
        bool Bound = false;
    };
    bool LoadOneLibrary(TLibraryIndex index);
    void* OpenLibrary(TLibraryIndex index);

    mutable std::recursive_mutex lock_;
    std::string libraryPath_;
    std::string lastError_;
    TLibraryStatus status_[kLibraryCount];
};

TFFLoader& FFLoader();

// Held around every codec open and close and every stream probe, in every component.
std::mutex& CodecLock();
