#include <cstdio>

#include "CliCommands.h"
#include "CliContext.h"

int ListProfiles(const TArguments& arguments) {
    if (!arguments.empty()) {
        std::fprintf(stderr, "profiles takes no arguments\n");
        return kExitUsage;
    }
    TPfDataService catalog(ProgramFolder());
    if (!LoadShippedCatalog(catalog)) return 1;
    for (const auto& [name, category] : catalog.General().CategoryIndex())
        for (const auto& profile : category->Profiles)
            std::printf("%s\t%s\t%s\t%s\n", name.c_str(), profile->UniqueId.c_str(),
                        profile->DefaultExt.c_str(), profile->FullName.c_str());
    return 0;
}
