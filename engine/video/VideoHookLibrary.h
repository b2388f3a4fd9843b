#pragma once
// A frame-processing library named by the "vhook" option: a shared library exporting
// "Configure", "Process" and "Release". Libraries stay loaded for the life of the process and
// are shared by the jobs; each job configures its own context and releases it with the job.

#include <cstdint>
#include <memory>
#include <string>

// The picture layout the libraries take: four planes and their line sizes.
struct TVHookPicture {
    uint8_t* data[4];
    int linesize[4];
};

class TVideoHookLibrary {
  public:
    using TConfigure = int (*)(void** context, int argc, char* argv[]);
    using TProcess = void (*)(void* context, TVHookPicture* picture, int pixelFormat, int width,
                              int height, int64_t pts);
    using TRelease = void (*)(void* context);

    // The value is the library file followed by its arguments, split at "|" when it holds
    // one, else at spaces. Null when the library cannot be loaded or configured; the reason
    // goes to the library log.
    static std::unique_ptr<TVideoHookLibrary> Load(const std::string& value);

    TVideoHookLibrary(TProcess process, TRelease release, void* context)
        : process_(process), release_(release), context_(context) {}
    TVideoHookLibrary(const TVideoHookLibrary&) = delete;
    TVideoHookLibrary& operator=(const TVideoHookLibrary&) = delete;
    ~TVideoHookLibrary();

    void Process(TVHookPicture& picture, int pixelFormat, int width, int height,
                 int64_t pts) const {
        process_(context_, &picture, pixelFormat, width, height, pts);
    }

  private:
    TProcess process_;
    TRelease release_;
    void* context_;
};
