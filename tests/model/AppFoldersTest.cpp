// The shipped data found in a build tree and in an installed tree; the default output folder
// with and without HOME.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "AppFolders.h"

namespace {

// Sets HOME (or unsets it for nullptr) for one test and puts it back afterwards.
class THomeVariable {
  public:
    explicit THomeVariable(const char* value) {
        if (const char* old = std::getenv("HOME")) saved_ = old;
        value ? setenv("HOME", value, 1) : unsetenv("HOME");
    }
    ~THomeVariable() { saved_.empty() ? unsetenv("HOME") : setenv("HOME", saved_.c_str(), 1); }

  private:
    std::string saved_;
};

// A scratch folder removed with its content at the end of the test.
class TScratchTree {
  public:
    TScratchTree() {
        char pattern[] = "/tmp/app-folders-XXXXXX";
        root_ = mkdtemp(pattern);
    }
    ~TScratchTree() { std::filesystem::remove_all(root_); }
    std::string Path(const std::string& relative) const { return root_ + "/" + relative; }
    void AddCatalog(const std::string& folder) const {
        std::filesystem::create_directories(Path(folder) + "Profile");
        std::ofstream(Path(folder) + "Profile/general.xml") << "<general/>";
    }

  private:
    std::string root_;
};

}  // namespace

TEST(AppFoldersTest, DataLiesBesideTheProgramOrUnderShareOnceInstalled) {
    TScratchTree tree;
    tree.AddCatalog("build/bin/");
    tree.AddCatalog("usr/share/mkvconverter/");
    std::filesystem::create_directories(tree.Path("usr/bin"));
    std::filesystem::create_directories(tree.Path("empty/bin"));
    EXPECT_EQ(DataFolderOf(tree.Path("build/bin/")), tree.Path("build/bin/"));
    EXPECT_EQ(DataFolderOf(tree.Path("usr/bin/")), tree.Path("usr/share/mkvconverter/"));
    // Neither: the program's own folder, which the catalog's error then names.
    EXPECT_EQ(DataFolderOf(tree.Path("empty/bin/")), tree.Path("empty/bin/"));
}

TEST(AppFoldersTest, TheOutputFolderLiesBelowHome) {
    THomeVariable home("/home/someone");
    EXPECT_EQ(DefaultOutputFolder(), "/home/someone/Documents/Video Converter");
}

TEST(AppFoldersTest, WithoutHomeTheAccountEntryGivesTheFolder) {
    const passwd* account = getpwuid(getuid());
    if (!account || !account->pw_dir || !*account->pw_dir)
        GTEST_SKIP() << "this user has no account entry";
    const std::string expected = std::string(account->pw_dir) + "/Documents/Video Converter";
    for (const char* value : {static_cast<const char*>(nullptr), ""}) {
        THomeVariable home(value);
        EXPECT_EQ(DefaultOutputFolder(), expected) << (value ? "empty HOME" : "no HOME");
    }
}
