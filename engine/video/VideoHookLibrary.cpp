#include "video/VideoHookLibrary.h"

#include <dlfcn.h>

#include <map>
#include <mutex>
#include <vector>

#include "FFApi.h"
#include "TextFormat.h"

namespace {

constexpr size_t kMaxHookWords = 254;

std::vector<std::string> SplitWords(const std::string& value) {
    // One "|" anywhere makes spaces part of the words: "a.so|x y|z" gives "a.so", "x y" and "z".
    // Empty words are dropped.
    const char separator = value.find('|') != std::string::npos ? '|' : ' ';
    std::vector<std::string> words;
    size_t start = 0;
    while (start <= value.size()) {
        // Without a further separator the end is the value's size, and start then passes it, which
        // ends the loop.
        const size_t end = std::min(value.find(separator, start), value.size());
        if (end > start) words.push_back(value.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

void LogError(const std::string& text) {
    FF.av_log(nullptr, AV_LOG_ERROR, "%s", text.c_str());
}

// Libraries are loaded once per process and kept: running jobs may still use them.
void* OpenLibrary(const std::string& fileName) {
    static std::mutex lock;
    static std::map<std::string, void*> loaded;
    // Held during dlopen too, so jobs starting together load a file once. A failed load is not
    // recorded and is tried again next time.
    std::lock_guard<std::mutex> guard(lock);
    if (auto found = loaded.find(fileName); found != loaded.end()) return found->second;
    void* handle = dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = dlerror();
        LogError(FormatText("%s\n", reason ? reason : fileName.c_str()));
        return nullptr;
    }
    loaded.emplace(fileName, handle);
    return handle;
}

template <class TEntry>
TEntry Entry(void* library, const char* name) {
    return reinterpret_cast<TEntry>(dlsym(library, name));
}

}  // namespace

std::unique_ptr<TVideoHookLibrary> TVideoHookLibrary::Load(const std::string& value) {
    std::vector<std::string> words = SplitWords(value);
    if (words.empty() || words.size() > kMaxHookWords) return nullptr;
    const std::string& fileName = words.front();
    void* library = OpenLibrary(fileName);
    if (!library) return nullptr;

    const auto configure = Entry<TConfigure>(library, "Configure");
    const auto process = Entry<TProcess>(library, "Process");
    const auto release = Entry<TRelease>(library, "Release");
    if (!process) {
        LogError(FormatText("Failed to find Process entrypoint in %s\n", fileName.c_str()));
        return nullptr;
    }
    void* context = nullptr;
    if (configure) {
        // Laid out like main's arguments: the file name first and a null after the last, which the
        // count leaves out. The pointers lead into words, which ends with this call.
        std::vector<char*> arguments;
        for (std::string& word : words) arguments.push_back(word.data());
        arguments.push_back(nullptr);
        if (configure(&context, int(words.size()), arguments.data()) != 0) {
            LogError(FormatText("Failed to Configure %s\n", fileName.c_str()));
            return nullptr;
        }
    } else if (words.size() > 1) {
        LogError(FormatText("Failed to find Configure entrypoint in %s\n", fileName.c_str()));
        return nullptr;
    }
    return std::make_unique<TVideoHookLibrary>(process, release, context);
}

TVideoHookLibrary::~TVideoHookLibrary() {
    // Release is optional.
    if (release_) release_(context_);
}
