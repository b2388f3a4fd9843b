// catalog-benchmark: times the catalog loader on one category with N references to the same
// profile (10,000, 20,000 and 40,000 unless given); the time should grow with N, not N².
//
// usage: catalog-benchmark [N...]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchmarkSetup.h"
#include "PfDataService.h"

namespace fs = std::filesystem;

namespace {

// Builds the smallest catalog folder the loader needs. The same folder serves every count, so the
// copies must overwrite what the previous round left, and the stream starts general.xml afresh; it
// is closed on return, before the loader reads it.
void WriteCatalog(const fs::path& folder, int references) {
    fs::create_directories(folder / "Profile" / "profiles");
    fs::copy_file(SHIPPED_PROFILE_DIR "/profiles/audio-mp3.xml",
                  folder / "Profile" / "profiles" / "audio-mp3.xml",
                  fs::copy_options::overwrite_existing);
    fs::copy(SHIPPED_PROFILE_DIR "/audio", folder / "Profile" / "audio",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    std::ofstream out(folder / "Profile" / "general.xml");
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<general><name>bench</name><catalog>\n"
           "<category name=\"many\" icon=\"0\" viewname=\"Many\">\n";
    for (int i = 0; i < references; ++i) out << "<profile href=\"profiles/audio-mp3.xml\"/>\n";
    out << "</category></catalog></general>\n";
}

}  // namespace

int main(int argc, char** argv) {
    const TBenchmarkUsage usage("catalog-benchmark [N...]");
    // argc exceeds the number of words, so any amount of counts is accepted.
    usage.CheckWords(argc, argv, argc);
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) counts.push_back(usage.Count(argv[i]));
    if (counts.empty()) counts = {10000, 20000, 40000};
    // Made after the counts are read, since a refused word exits without running destructors.
    TBenchmarkFolder folder(nullptr, "catalog-benchmark");
    std::printf("%10s %10s %14s\n", "references", "seconds", "us/reference");
    for (const int count : counts) {
        WriteCatalog(folder.Path(), count);
        // A new service for each count, built before the clock starts, so only the loading is
        // timed.
        TPfDataService service(folder.Path().string());
        const auto start = std::chrono::steady_clock::now();
        service.LoadCatalog("Profile/", "general.xml");
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // 0.05 s for 10,000 references prints 5.0; linear loading keeps this column level,
        // quadratic loading doubles it whenever N doubles.
        std::printf("%10d %10.3f %14.1f\n", count, seconds, seconds * 1e6 / count);
    }
    return 0;
}
