#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "PfDataAdapter.h"

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// A start folder whose "Profile/" holds the test catalog with `catalogFile` as general.xml.
std::string StartFolderWith(const std::string& catalogFile) {
    // The process id keeps test runs going on at the same time apart. The last part is a folder
    // named like the catalog file, so tests using the same file share one path.
    const fs::path folder =
        fs::temp_directory_path() / ("hub-test-" + std::to_string(getpid())) / catalogFile;
    // An earlier test may have left this folder filled, and the recursive copy below fails on
    // files that already exist.
    fs::remove_all(folder);
    const fs::path source = fs::path(TEST_DATA_DIR) / "catalog";
    fs::create_directories(folder / "Profile");
    fs::copy(source, folder / "Profile", fs::copy_options::recursive);
    // Must follow the recursive copy, which brings a general.xml of its own; that one is replaced
    // here, hence the overwrite option.
    fs::copy_file(source / catalogFile, folder / "Profile" / "general.xml",
                  fs::copy_options::overwrite_existing);
    return folder.string();
}

class PfDataAdapterTest : public ::testing::Test {
  protected:
    // Removes the common parent of the folders once, after the last test of the suite.
    static void TearDownTestSuite() {
        fs::remove_all(fs::temp_directory_path() / ("hub-test-" + std::to_string(getpid())));
    }
};

}  // namespace

TEST_F(PfDataAdapterTest, CreationSetsTheFoldersAndLoadsTheCatalog) {
    const std::string start = StartFolderWith("general.xml");
    std::vector<std::string> errors;
    TPfDataAdapter hub(start, [&](const std::string& error) { errors.push_back(error); });
    EXPECT_TRUE(hub.CatalogLoaded());
    EXPECT_TRUE(errors.empty());
    // The helper returns the folder without a trailing slash; the hub adds it.
    EXPECT_EQ(hub.StartFolder(), start + "/");
    EXPECT_EQ(hub.LibraryFolderName(), "LibAV");
    const char* home = getenv("HOME");
    // Building a string from a null pointer is undefined, so a missing HOME counts as empty and
    // the path then starts at "/Documents".
    EXPECT_EQ(hub.OutputFolder(), std::string(home ? home : "") + "/Documents/Video Converter");
    hub.SetOutputFolder("/tmp");
    EXPECT_EQ(hub.OutputFolder(), "/tmp");
}

TEST_F(PfDataAdapterTest, AFailingCatalogIsReportedAndThePartialCatalogStaysUsable) {
    std::vector<std::string> errors;
    TPfDataAdapter hub(StartFolderWith("fail_missing_file.xml"),
                       [&](const std::string& error) { errors.push_back(error); });
    // A failed load does not throw out of the constructor: it shows in this flag and in one call
    // of the error function. The category read before the failure remains.
    EXPECT_FALSE(hub.CatalogLoaded());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr("missing.xml"));
    EXPECT_THAT(hub.Categories(), ElementsAre("ok,0,Ok"));
    ASSERT_NE(hub.ProfilesOfCategory("ok"), nullptr);
    EXPECT_EQ(hub.ProfilesOfCategory("ok")->size(), 1u);
}

TEST_F(PfDataAdapterTest, CategoriesAreBuiltOnceAndProfilesFoundByExactName) {
    TPfDataAdapter hub(StartFolderWith("general.xml"), {});
    const std::vector<std::string>& first = hub.Categories();
    // In English (the model's tests run so), quoted for the blank in it; a category without
    // an English name keeps its own.
    EXPECT_THAT(first, ElementsAre("video,0,\"General Video\"", "empty,1,Empty", "video,2,Second"));
    // Comparing addresses rather than contents shows that the second call returns the same vector,
    // so a reference to it stays good between calls.
    EXPECT_EQ(&hub.Categories(), &first);

    // The first category of the name counts; letter case must match.
    ASSERT_NE(hub.ProfilesOfCategory("video"), nullptr);
    EXPECT_EQ(hub.ProfilesOfCategory("video")->size(), 2u);
    // A category without profiles gives an empty list; null is kept for names that do not exist.
    EXPECT_EQ(hub.ProfilesOfCategory("empty")->size(), 0u);
    EXPECT_EQ(hub.ProfilesOfCategory("Video"), nullptr);
    EXPECT_EQ(hub.ProfilesOfCategory("none"), nullptr);
}

TEST_F(PfDataAdapterTest, SlotsAreCalledInSlotOrderOnEveryChange) {
    TPfDataAdapter hub(StartFolderWith("general.xml"), {});
    std::vector<std::string> calls;
    for (int slot : {5, 0, 3}) {
        hub.RegisterItemSlot(TItemSlot(slot), [&calls, slot](TMediaInfo* item) {
            calls.push_back("item" + std::to_string(slot) + (item ? "+" : "-"));
        });
        hub.RegisterProfileSlot(TProfileSlot(slot), [&calls, slot](const TProfile* profile) {
            calls.push_back("profile" + std::to_string(slot) + (profile ? "+" : "-"));
        });
    }
    hub.RegisterItemSlot(TItemSlot::QuickParams, {});  // emptied again

    TMediaInfo item;
    const TProfile* profile = hub.ProfilesOfCategory("video")->front().get();
    hub.SetCurrentItem(&item);
    hub.SetCurrentItem(&item);
    hub.SetCurrentItem(nullptr);
    hub.SetCurrentProfile(profile);
    EXPECT_THAT(calls, ElementsAre("item0+", "item5+", "item0+", "item5+", "item0-", "item5-",
                                   "profile0+", "profile3+", "profile5+"));
    EXPECT_EQ(hub.CurrentItem(), nullptr);
    EXPECT_EQ(hub.CurrentProfile(), profile);
    EXPECT_THROW(hub.RegisterItemSlot(TItemSlot(6), {}), std::out_of_range);
    EXPECT_THROW(hub.RegisterProfileSlot(TProfileSlot(-1), {}), std::out_of_range);
}

TEST_F(PfDataAdapterTest, LogLinesReachTheLogBoxAlsoWhenLoggedBeforeItExists) {
    TPfDataAdapter hub(StartFolderWith("general.xml"), {});
    hub.SetLogText("replaced");
    hub.LogLine("early");
    hub.LogLibraryLine("#1.7: library early");
    hub.LogLine("");
    std::vector<std::string> box;
    hub.SetLogSink({[&](const std::string& line) { box.push_back("+" + line); },
                    [&](const std::string& text) { box.assign({"=" + text}); },
                    [&](const std::string& line) { box.push_back("~" + line); }});
    hub.LogLine("late");
    hub.LogLibraryLine("#1.7: library late");
    EXPECT_THAT(box, ElementsAre("=replaced", "+early", "~#1.7: library early", "+", "+late",
                                 "~#1.7: library late"));
    hub.SetLogText("all new");
    EXPECT_THAT(box, ElementsAre("=all new"));
}
