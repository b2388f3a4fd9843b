#include "CueText.h"

namespace {

// ReadOrder, Layer, Style, Name, MarginL, MarginR, MarginV, Effect come before the text.
constexpr int kFieldsBeforeText = 8;

}  // namespace

std::string PlainCueText(std::string_view assEvent) {
    size_t at = 0;
    for (int field = 0; field < kFieldsBeforeText; ++field) {
        const size_t comma = assEvent.find(',', at);
        if (comma == std::string_view::npos) return {};
        at = comma + 1;
    }
    std::string text;
    for (size_t i = at; i < assEvent.size(); ++i) {
        const char c = assEvent[i];
        if (c == '{') {
            const size_t close = assEvent.find('}', i);
            if (close == std::string_view::npos) break;
            i = close;
        } else if (c == '\\' && i + 1 < assEvent.size() &&
                   (assEvent[i + 1] == 'N' || assEvent[i + 1] == 'n' || assEvent[i + 1] == 'h')) {
            text += assEvent[i + 1] == 'h' ? ' ' : '\n';
            ++i;
        } else if (c != '\r') {
            text += c;
        }
    }
    return text;
}
