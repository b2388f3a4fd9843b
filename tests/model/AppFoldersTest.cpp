// The default output folder with and without HOME.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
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

}  // namespace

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
