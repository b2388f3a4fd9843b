#include <cstdio>

#include "CliCommands.h"
#include "CliContext.h"
#include "CliText.h"
#include "TextFormat.h"

int ListProfiles(const TArguments& arguments) {
    std::string error;
    const auto line = ParseCommandLine({}, arguments, error);
    if (!line) return UsageError("profiles", error);
    if (line->HelpAsked) {
        std::fputs(Say("usage: mkvconverter-cli profiles\n"
                       "Lists the output profiles, one a line: category, id, extension and name,\n"
                       "separated by tabs.\n\n",
                       "用法: mkvconverter-cli profiles\n"
                       "列出输出配置, 每行一个: 分类, 编号, 扩展名和名称, 以制表符分隔.\n\n"),
                   stdout);
        std::fputs(OptionHelp({}).c_str(), stdout);
        return 0;
    }
    if (!line->Operands.empty())
        return UsageError("profiles", FormatText(Say("unexpected argument %s", "多余的参数 %s"),
                                                 line->Operands[0].c_str()));
    TPfDataService catalog(ProgramFolder());
    if (!LoadShippedCatalog(catalog)) return kExitFailed;
    for (const auto& [name, category] : catalog.General().CategoryIndex())
        for (const auto& profile : category->Profiles)
            std::printf("%s\t%s\t%s\t%s\n", name.c_str(), profile->UniqueId.c_str(),
                        profile->DefaultExt.c_str(), profile->FullName.c_str());
    return 0;
}
