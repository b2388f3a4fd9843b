#include "CatalogText.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "UiLanguage.h"

namespace {

// Longer words first, so that a word is never cut by a shorter one inside it.
const std::vector<std::pair<std::string, std::string>>& Glossary() {
    static const auto words = [] {
        std::vector<std::pair<std::string, std::string>> list = {
            {"保持原始尺寸", "source size"},
            {"保持原始帧率", "source rate"},
            {"保持原始比例", "source aspect"},
            {"不重新编码", "no re-encoding"},
            {"快速转封装", "quick remux"},
            {"智能手机", "smartphone"},
            {"电视视频", "TV video"},
            {"网络视频", "web video"},
            {"手机视频", "phone video"},
            {"常用视频", "common video"},
            {"高清视频", "HD video"},
            {"光盘视频", "disc video"},
            {"其他视频", "other video"},
            {"常用音频", "common audio"},
            {"无损音频", "lossless audio"},
            {"平板电脑", "tablets"},
            {"全高清", "Full HD"},
            {"超高清", "Ultra HD"},
            {"转封装", "remux"},
            {"单声道", "mono"},
            {"立体声", "stereo"},
            {"高清", "HD"},
            {"视频", "video"},
            {"音频", "audio"},
            {"光盘", "disc"},
            {"动画", "animation"},
            {"手机", "phone"},
            {"平板", "tablet"},
            {"网络", "web"},
            {"声道", ""},
            {"复制", "copy"},
            {"自动", "auto"},
        };
        std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
            return a.first.size() > b.first.size();
        });
        return list;
    }();
    return words;
}

}  // namespace

std::string CatalogText(const std::string& text) {
    if (ChineseLanguage()) return text;
    std::string result = text;
    for (const auto& [chinese, english] : Glossary())
        for (size_t at = result.find(chinese); at != std::string::npos;
             at = result.find(chinese, at + english.size()))
            result.replace(at, chinese.size(), english);
    return result;
}

std::string CatalogName(const std::string& text) {
    std::string name = CatalogText(text);
    if (name != text && !name.empty() && name[0] >= 'a' && name[0] <= 'z')
        name[0] = char(name[0] - 'a' + 'A');
    return name;
}
