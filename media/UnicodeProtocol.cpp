#include "UnicodeProtocol.h"

#include <iconv.h>
#include <langinfo.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <string_view>

namespace {

constexpr std::string_view kUnicodePrefix = "unicode:utf8:";

struct TIconvClose {
    void operator()(void* converter) const { iconv_close(iconv_t(converter)); }
};

// Empty when the text does not convert.
std::optional<std::string> Convert(const char* to, const char* from, const std::string& text) {
    const iconv_t opened = iconv_open(to, from);
    if (opened == iconv_t(-1)) return std::nullopt;
    const std::unique_ptr<void, TIconvClose> converter(opened);
    std::string result;
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    char buffer[256];
    while (inLeft) {
        char* out = buffer;
        size_t outLeft = sizeof buffer;
        const bool failed = iconv(opened, &in, &inLeft, &out, &outLeft) == size_t(-1);
        // Saved at once, because the append below may allocate and change errno. E2BIG only means
        // that the buffer is full, so the loop goes on with the rest.
        const int error = errno;
        result.append(buffer, size_t(out - buffer));
        if (failed && error != E2BIG) return std::nullopt;
    }
    // Ends a stateful charset's shift sequence.
    char* out = buffer;
    size_t outLeft = sizeof buffer;
    if (iconv(opened, nullptr, nullptr, &out, &outLeft) == size_t(-1)) return std::nullopt;
    result.append(buffer, size_t(out - buffer));
    return result;
}

// Follows the program's current locale, so the answers here change with setlocale.
const char* LocaleCharset() {
    return nl_langinfo(CODESET);
}

}  // namespace

bool NeedsUnicodeURL(const std::string& name) {
    // A file whose name looks like a unicode URL keeps its whole name behind the prefix.
    if (name.starts_with(kUnicodePrefix)) return true;
    // The file system takes the name's own bytes, so the charset's form must be those bytes.
    const auto local = Convert(LocaleCharset(), "UTF-8", name);
    return !local || *local != name || Convert("UTF-8", LocaleCharset(), *local) != name;
}

// An empty result means the URL would be too long, or that the name was empty.
std::string FileNameToURL(const std::string& name) {
    std::string url = NeedsUnicodeURL(name) ? std::string(kUnicodePrefix) + name : name;
    return url.size() <= kMaxURLLength ? url : std::string();
}

bool IsUnicodeURL(const std::string& text) {
    // The prefix alone, with no name behind it, does not count.
    return text.size() > kUnicodePrefix.size() && text.starts_with(kUnicodePrefix);
}

std::string URLToPath(const std::string& url) {
    return IsUnicodeURL(url) ? url.substr(kUnicodePrefix.size()) : url;
}

std::string URLToFileName(const std::string& text) {
    if (IsUnicodeURL(text)) return text.substr(kUnicodePrefix.size());
    // Text that does not convert is returned as it came.
    return Convert("UTF-8", LocaleCharset(), text).value_or(text);
}
