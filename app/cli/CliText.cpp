/*
 * Chooses the English or Chinese wording of a message from the locale environment, read once per
 * process.
 */
#include "CliText.h"

#include <cstdlib>

bool ChineseMessages() {
    static const bool chinese = [] {
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            const char* value = std::getenv(name);
            // The first non-empty variable decides: LC_ALL=C beats LANG=zh_CN.
            if (value && *value) return std::string(value).rfind("zh", 0) == 0;
        }
        return false;
    }();
    return chinese;
}

const char* Say(const char* english, const char* chinese) {
    return ChineseMessages() ? chinese : english;
}
