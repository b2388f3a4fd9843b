#include "FFLoad.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cassert>
#include <stdexcept>

#include "FFApi.h"
#include "FFLog.h"
#include "SDLApi.h"
#include "TextFormat.h"

TFFApi FF;
TSDLApi SDLApi;

namespace {

class TBindError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

template <class TEntry>
void Resolve(TEntry& entry, void* handle, const char* name, const char* fileName) {
    dlerror();
    void* symbol = dlsym(handle, name);
    if (!symbol) {
        const char* reason = dlerror();
        throw TBindError(FormatText("Load function %s@%s error: %s", name, fileName,
                                    reason ? reason : "symbol is null"));
    }
    entry = reinterpret_cast<TEntry>(symbol);
}

#define FF_RESOLVE(name) Resolve(FF.name, handle, #name, fileName);
#define FF_RESOLVE_SDL(name) Resolve(SDLApi.name, handle, #name, fileName);
#define FF_CLEAR(name) FF.name = nullptr;
#define FF_CLEAR_SDL(name) SDLApi.name = nullptr;

#define FF_BINDING(Suffix, LIST, RESOLVE, CLEAR)            \
    void Bind##Suffix(void* handle, const char* fileName) { \
        LIST(RESOLVE)                                       \
    }                                                       \
    void Unbind##Suffix() {                                 \
        LIST(CLEAR)                                         \
    }

FF_BINDING(AVUtil, FF_AVUTIL_FUNCTIONS, FF_RESOLVE, FF_CLEAR)
FF_BINDING(SWResample, FF_SWRESAMPLE_FUNCTIONS, FF_RESOLVE, FF_CLEAR)
FF_BINDING(AVCodec, FF_AVCODEC_FUNCTIONS, FF_RESOLVE, FF_CLEAR)
FF_BINDING(AVFormat, FF_AVFORMAT_FUNCTIONS, FF_RESOLVE, FF_CLEAR)
FF_BINDING(AVFilter, FF_AVFILTER_FUNCTIONS, FF_RESOLVE, FF_CLEAR)
FF_BINDING(SWScale, FF_SWSCALE_FUNCTIONS, FF_RESOLVE, FF_CLEAR)
FF_BINDING(CLibrary, FF_CLIB_FUNCTIONS, FF_RESOLVE, FF_CLEAR)
FF_BINDING(SDL, FF_SDL_FUNCTIONS, FF_RESOLVE_SDL, FF_CLEAR_SDL)

void BindNothing(void*, const char*) {}
// The empty pair lets libavdevice, which has no table entries, go through the same steps as the
// others.
void UnbindNothing() {}

struct TLibraryItem {
    const char* FileName;
    void (*Bind)(void* handle, const char* fileName);
    void (*Unbind)();
};

// Indexed by TLibraryIndex.
const TLibraryItem kLibraries[kLibraryCount] = {
    {"libavcodec.so.59", BindAVCodec, UnbindAVCodec},
    {"libavdevice.so.59", BindNothing, UnbindNothing},
    {"libavfilter.so.8", BindAVFilter, UnbindAVFilter},
    {"libavformat.so.59", BindAVFormat, UnbindAVFormat},
    {"libavutil.so.57", BindAVUtil, UnbindAVUtil},
    {"libswscale.so.6", BindSWScale, UnbindSWScale},
    {"libc.so.6", BindCLibrary, UnbindCLibrary},
    {"libSDL2-2.0.so.0", BindSDL, UnbindSDL},
    {"libswresample.so.4", BindSWResample, UnbindSWResample},
};

// Each library is loaded after those it depends on, so that a library taken from the
// library folder finds its siblings from that folder already loaded.
const TLibraryIndex kLoadOrder[kLibraryCount] = {liAVUtil,   liSWResample, liAVCodec,
                                                 liAVFormat, liSWScale,    liAVFilter,
                                                 liAVDevice, liCLibrary,   liSDL};

bool IsRegularFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

std::string LibraryFileName(TLibraryIndex index) {
    return kLibraries[index].FileName;
}

TFFLoader::~TFFLoader() {
    UnloadLibraries(AllLibraries);
}

void* TFFLoader::OpenLibrary(TLibraryIndex index) {
    const std::string name = LibraryFileName(index);
    std::string folder = libraryPath_;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    // With the folder "lib/av", the path is "lib/av/libavutil.so.57" if that file exists;
    // otherwise the bare name goes to dlopen, which searches the system's usual places.
    const bool fromFolder = !folder.empty() && IsRegularFile(folder + name);
    const std::string path = fromFolder ? folder + name : name;
    // RTLD_NOW makes unresolved symbols fail here rather than at some later call. RTLD_LOCAL keeps
    // the symbols out of the global scope, which suits lookups made through the handle.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = dlerror();
        lastError_ = FormatText("Load library %s error: %s", (folder + name).c_str(),
                                reason ? reason : "unknown error");
    }
    return handle;
}

bool TFFLoader::LoadOneLibrary(TLibraryIndex index) {
    TLibraryStatus& status = status_[index];
    if (!status.Handle) {
        status.Handle = OpenLibrary(index);
        if (!status.Handle) return false;
    }
    if (!status.Bound) {
        try {
            kLibraries[index].Bind(status.Handle, kLibraries[index].FileName);
            status.Bound = true;
        } catch (const TBindError& error) {
            // Resolve throws at the first missing name, when earlier entries are already filled.
            // They are cleared before the file is closed below, or they would point into unloaded
            // code.
            kLibraries[index].Unbind();
            lastError_ = error.what();
        }
    }
    if (!status.Bound) {
        UnloadOneLibrary(index);
        return false;
    }
    if (index == liAVUtil) GetLogger().InstallLibraryLogCallback();
    return true;
}

bool TFFLoader::LoadLibraries(TLibrarySet set) {
    std::lock_guard guard(lock_);
    assert(set != 0);
    // Remembers what this call itself loaded, so that a failure undoes only that. If AVUtil was
    // there before, SWResample loads and AVCodec fails, only SWResample is unloaded. Dependencies
    // are not added to the set.
    TLibrarySet loadedHere = 0;
    for (TLibraryIndex index : kLoadOrder) {
        if (!(set & LibraryBit(index))) continue;
        const bool wasLoaded = IsLibraryLoaded(index);
        if (!LoadOneLibrary(index)) {
            UnloadLibraries(loadedHere);
            return false;
        }
        if (!wasLoaded) loadedHere |= LibraryBit(index);
    }
    return true;
}

bool TFFLoader::AreLibrariesLoaded(TLibrarySet set) const {
    std::lock_guard guard(lock_);
    assert(set != 0);
    for (int index = 0; index < kLibraryCount; ++index)
        if ((set & LibraryBit(TLibraryIndex(index))) && !IsLibraryLoaded(TLibraryIndex(index)))
            return false;
    return true;
}

bool TFFLoader::IsLibraryLoaded(TLibraryIndex index) const {
    std::lock_guard guard(lock_);
    return status_[index].Handle && status_[index].Bound;
}

// Requests are not counted: one unload undoes any number of earlier loads of the same library.
void TFFLoader::UnloadLibraries(TLibrarySet set) {
    std::lock_guard guard(lock_);
    // Dependents first, the reverse of the load order.
    for (int i = kLibraryCount - 1; i >= 0; --i)
        if (set & LibraryBit(kLoadOrder[i])) UnloadOneLibrary(kLoadOrder[i]);
}

void TFFLoader::UnloadOneLibrary(TLibraryIndex index) {
    std::lock_guard guard(lock_);
    TLibraryStatus& status = status_[index];
    // The table entries become null before dlclose can unmap the code they point to. For a library
    // that is not loaded, both steps are skipped.
    if (status.Bound) {
        kLibraries[index].Unbind();
        status.Bound = false;
    }
    if (status.Handle) {
        dlclose(status.Handle);
        status.Handle = nullptr;
    }
}

bool TFFLoader::RequireLibrary(TLibraryIndex index, std::string& error) {
    // Held across the load and the copy of lastError_, so that another thread's failure cannot
    // replace the text in between. On success the caller's error string is left untouched.
    std::lock_guard guard(lock_);
    if (IsLibraryLoaded(index) || LoadLibraries(LibraryBit(index))) return true;
    error = lastError_;
    return false;
}

TFFLoader& FFLoader() {
    // Created on first use, which the language makes thread-safe; its destructor unloads the
    // libraries at program exit.
    static TFFLoader loader;
    return loader;
}

std::mutex& CodecLock() {
    // Unlike the loader's lock this one is not recursive, so a thread holding it must not take it
    // again.
    static std::mutex lock;
    return lock;
}
