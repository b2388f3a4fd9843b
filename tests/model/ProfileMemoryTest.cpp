#include <gtest/gtest.h>

#include "ProfileMemory.h"

namespace {

using TList = std::vector<std::unique_ptr<TProfile>>;

// Each category of the catalog holds profiles of its own, even where two are read from the
// same file: the same id, another object.
TList Category(const std::vector<std::string>& ids) {
    TList profiles;
    for (const std::string& id : ids) {
        profiles.push_back(std::make_unique<TProfile>());
        profiles.back()->UniqueId = id;
    }
    return profiles;
}

}  // namespace

TEST(ProfileMemory, FindsTheRememberedProfileByItsIdWhereverItIsListed) {
    TProfileMemory memory;
    const TList common = Category({"mp4-h264", "mp4-mpeg4", "avi-divx"});
    EXPECT_EQ(memory.PositionIn(common), -1);  // nothing pointed at yet

    memory.Remember(*common[1]);
    EXPECT_EQ(memory.PositionIn(common), 1);
    struct Case {
        std::vector<std::string> ids;
        int position;
    };
    const Case cases[] = {
        {{"3gp", "phone-720p", "mp4-mpeg4"}, 2},  // another category, another place
        {{"mp4-h264-720p", "mkv-h264"}, -1},      // the same place holds another profile
        {{"flv", "mp4-mpeg4", "mp4-mpeg4"}, 1},   // listed twice: the first one
        {{}, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(memory.PositionIn(Category(c.ids)), c.position);

    memory.Remember(*common[2]);
    EXPECT_EQ(memory.PositionIn(common), 2);
}
