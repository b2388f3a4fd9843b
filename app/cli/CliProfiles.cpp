/*
 * Answers the two commands that describe output profiles, as a table or in detail. Both parse
 * their arguments and end in one shared function, which walks the catalog and gathers the whole
 * text before printing it. It needs only the catalog, so the media libraries are not loaded.
 */
#include <cstdio>
#include <set>

#include "AppFolders.h"
#include "CatalogText.h"
#include "CliCommands.h"
#include "CliContext.h"
#include "CliText.h"
#include "ProfileDetails.h"
#include "TextFormat.h"

namespace {

const char* ListHelp() {
    return Say(
        "usage: mkvconverter-cli profiles [--details]\n"
        "Lists the output profiles, one a line: category, id, extension and name,\n"
        "separated by tabs; with --details, what each profile makes.\n\n",
        "用法: mkvconverter-cli profiles [--details]\n"
        "列出输出配置, 每行一个: 分类, 编号, 扩展名和名称, 以制表符分隔;\n"
        "加 --details 时列出每个配置的输出内容.\n\n");
}

const char* ShowHelp() {
    return Say(
        "usage: mkvconverter-cli profile [--] ID...\n"
        "Tells what each named profile makes: container, encoders, sizes, bitrates,\n"
        "rates and channels.\n\n",
        "用法: mkvconverter-cli profile [--] 编号...\n"
        "列出所给配置的输出内容: 容器, 编码器, 尺寸, 码率, 帧率和声道.\n\n");
}

// Lists every profile, or tells about the ones asked for; 2 for an unknown id, before
// anything is told.
int Tell(bool details, const TArguments& ids) {
    TPfDataService catalog(DataFolder());
    if (!LoadShippedCatalog(catalog)) return kExitFailed;
    // Starts with every id asked for and loses each one that is found; what is left at the end is
    // unknown. A repeated id counts once.
    std::set<std::string> unknown(ids.begin(), ids.end());
    std::string text;
    for (const auto& [name, category] : catalog.General().CategoryIndex())
        for (const auto& profile : category->Profiles) {
            // erase returns the number removed, so a profile not asked for is skipped. Profiles
            // come out in catalog order, not in the order of the ids: asking for B then A shows A
            // first if the catalog has it first. With no ids, every profile passes.
            if (!ids.empty() && !unknown.erase(profile->UniqueId)) continue;
            if (details) {
                // An empty line between two descriptions, none before the first.
                if (!text.empty()) text += '\n';
                text += ProfileDetails(*profile, *category);
                continue;
            }
            text += FormatText("%s\t%s\t%s\t%s\n", name.c_str(), profile->UniqueId.c_str(),
                               profile->DefaultExt.c_str(), ShownName(*profile).c_str());
        }
    // Names one id only, the first in sorted order: with "z9" and "a1" both unknown, the message
    // tells of "a1".
    if (!unknown.empty())
        return UsageError("profile", FormatText(Say("unknown profile %s (see the profiles command)",
                                                    "未知的配置 %s (见 profiles 命令)"),
                                                unknown.begin()->c_str()));
    std::fputs(text.c_str(), stdout);
    return 0;
}

}  // namespace

// Accepts one option and no operands; an operand is refused rather than taken as a filter.
int ListProfiles(const TArguments& arguments) {
    bool details = false;
    const std::vector<TOption> options = {
        {"--details", "", "", Say("tell what each profile makes", "列出每个配置的输出内容"),
         [&](const std::string&, std::string&) { return details = true; }}};
    std::string error;
    const auto line = ParseCommandLine(options, arguments, error);
    if (!line) return UsageError("profiles", error);
    if (line->HelpAsked) {
        std::fputs(ListHelp(), stdout);
        std::fputs(OptionHelp(options).c_str(), stdout);
        return 0;
    }
    if (!line->Operands.empty())
        return UsageError("profiles", FormatText(Say("unexpected argument %s", "多余的参数 %s"),
                                                 line->Operands[0].c_str()));
    // The empty id list means all profiles.
    return Tell(details, {});
}

// Has no options of its own; the empty table still gives it -h, --help and "--".
int ShowProfiles(const TArguments& arguments) {
    std::string error;
    const auto line = ParseCommandLine({}, arguments, error);
    if (!line) return UsageError("profile", error);
    if (line->HelpAsked) {
        std::fputs(ShowHelp(), stdout);
        std::fputs(OptionHelp({}).c_str(), stdout);
        return 0;
    }
    // Refused here because Tell would take an empty list as a request for every profile.
    if (line->Operands.empty())
        return UsageError("profile",
                          Say("at least one profile id is needed", "至少需要一个配置编号"));
    return Tell(true, line->Operands);
}
