/*
 * Chooses between the Chinese and English texts that catalog records carry side by side, and
 * translates loose list entries through a fixed table. ChineseLanguage is asked on every call.
 */
#include "CatalogText.h"

#include <map>

#include "UiLanguage.h"

namespace {

// The result refers to one of the arguments, so it lives only as long as the category or profile
// passed to ShownName or ShownDescription.
const std::string& InLanguage(const std::string& chinese, const std::string& english) {
    return ChineseLanguage() || english.empty() ? chinese : english;
}

}  // namespace

const std::string& ShownName(const TProfileAdp& category) {
    return InLanguage(category.ViewName, category.ViewNameEn);
}

const std::string& ShownName(const TProfile& profile) {
    return InLanguage(profile.FullName, profile.FullNameEn);
}

const std::string& ShownDescription(const TProfile& profile) {
    return InLanguage(profile.Description, profile.DescriptionEn);
}

std::string ShownItem(const std::string& item) {
    static const std::map<std::string, std::string> english = {
        {"保持原始尺寸", "Source size"},
        {"保持原始帧率", "Source rate"},
        {"保持原始比例", "Source aspect"},
        {"单声道", "Mono"},
        {"立体声", "Stereo"},
        {"5.1声道", "5.1"},
        {"自动", "Auto"},
    };
    if (ChineseLanguage()) return item;
    const auto found = english.find(item);
    return found == english.end() ? item : found->second;
}
