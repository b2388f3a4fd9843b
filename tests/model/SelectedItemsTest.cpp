#include <gtest/gtest.h>

#include <functional>

#include "SelectedItems.h"

namespace {

// Four selected items: two more with the current one's profile (one converting), one with
// another profile and one without.
struct TSelectionFixture {
    TProfile mp4, avi;
    TMediaInfo current, same, converting, other, none;
    std::vector<TMediaInfo*> selected{&other, &current, &same, &none, &converting};

    TSelectionFixture() {
        for (TMediaInfo* item : {&current, &same, &converting}) item->Profile = &mp4;
        converting.Converting = true;
        other.Profile = &avi;
    }
};

}  // namespace

TEST(SelectedItems, AChangeReachesTheCurrentItemFirstAndTheIdleOnesOfItsProfile) {
    TSelectionFixture f;
    EXPECT_EQ(ItemsEditedTogether(&f.current, f.selected),
              (std::vector<TMediaInfo*>{&f.current, &f.same}));
    // Made current alone (no row selected), it is still the one the panels change.
    EXPECT_EQ(ItemsEditedTogether(&f.current, {}), std::vector<TMediaInfo*>{&f.current});
    // Nothing without an editable current item.
    EXPECT_TRUE(ItemsEditedTogether(nullptr, f.selected).empty());
    EXPECT_TRUE(ItemsEditedTogether(&f.none, f.selected).empty());
    EXPECT_TRUE(ItemsEditedTogether(&f.converting, f.selected).empty());
}

TEST(SelectedItems, TheSpreadCountsWhatAChangeLeavesAndSeesOtherValues) {
    TSelectionFixture f;
    TSelectionSpread spread = SpreadOf(&f.current, f.selected);
    EXPECT_EQ(spread.EditedTogether, 2);
    EXPECT_EQ(spread.LeftAlone, 3);
    EXPECT_FALSE(spread.ValuesDiffer);

    // Each panel value on its own makes the items differ.
    const std::vector<std::function<void(TMediaInfo&)>> changes = {
        [](TMediaInfo& i) { i.OutputExt = "mkv"; },
        [](TMediaInfo& i) { i.OutFrameSize = "640x360"; },
        [](TMediaInfo& i) { i.OutVideoBitrate = "768K"; },
        [](TMediaInfo& i) { i.OutAspect = "16:9"; },
        [](TMediaInfo& i) { i.OutFrameRate = "25"; },
        [](TMediaInfo& i) { i.OutZoom = "1"; },
        [](TMediaInfo& i) { i.OutAudioBitrate = "128K"; },
        [](TMediaInfo& i) { i.OutSampleRate = "44100"; },
        [](TMediaInfo& i) { i.OutChannels = "1"; },
        [](TMediaInfo& i) { i.VolumePercent = 300; },
    };
    for (size_t i = 0; i < changes.size(); ++i) {
        TSelectionFixture g;
        changes[i](g.same);
        EXPECT_TRUE(SpreadOf(&g.current, g.selected).ValuesDiffer) << "change " << i;
        // An item left alone may hold anything.
        TSelectionFixture h;
        changes[i](h.other);
        EXPECT_FALSE(SpreadOf(&h.current, h.selected).ValuesDiffer) << "change " << i;
    }
    EXPECT_EQ(SpreadOf(nullptr, f.selected).EditedTogether, 0);
}

TEST(SelectedItems, ActionsFollowTheSelectionNotTheCurrentItemAlone) {
    TSelectionFixture f;
    struct Case {
        const char* what;
        TMediaInfo* current;
        std::vector<TMediaInfo*> selected;
        bool listConverting;
        bool convert, remove, editCurrent, unselect;
    };
    const Case cases[] = {
        {"current without profile, another with one",
         &f.none,
         {&f.none, &f.current},
         false,
         true,
         true,
         true,
         true},
        {"no current item, a row with a profile left",
         nullptr,
         {&f.same},
         false,
         true,
         true,
         false,
         true},
        {"only rows without profile", &f.none, {&f.none}, false, false, true, true, true},
        {"only a converting row", &f.converting, {&f.converting}, false, false, false, false, true},
        {"the list converts", &f.current, {&f.current}, true, false, true, true, true},
        {"nothing selected", nullptr, {}, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        const TSelectionActions actions = ActionsFor(c.current, c.selected, c.listConverting);
        EXPECT_EQ(actions.Convert, c.convert) << c.what;
        EXPECT_EQ(actions.Remove, c.remove) << c.what;
        EXPECT_EQ(actions.EditCurrent, c.editCurrent) << c.what;
        EXPECT_EQ(actions.Unselect, c.unselect) << c.what;
    }
}
