/*
 * Settles the language on the first call and keeps it in a local static, so later environment
 * changes have no effect.
 */
#include "UiLanguage.h"

#include <cstdlib>
#include <string>

bool ChineseLanguage() {
    static const bool chinese = [] {
        if (const char* forced = std::getenv("MKVCONVERTER_LANG")) {
            const std::string choice = forced;
            if (choice == "zh" || choice == "en") return choice == "zh";
        }
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            const char* value = std::getenv(name);
            // The first non-empty variable decides: LC_ALL=en_US with LANG=zh_CN gives English.
            if (value && *value) return std::string(value).rfind("zh", 0) == 0;
        }
        return false;
    }();
    return chinese;
}

const char* Say(const char* english, const char* chinese) {
    return ChineseLanguage() ? chinese : english;
}
