#include <gtest/gtest.h>

#include "TaskSelection.h"

namespace {

const std::vector<std::string> kRows = {"r1", "r2", "r3", "r4", "r5"};
using TKeys = std::vector<std::string>;

}  // namespace

TEST(TaskSelection, CtrlTogglesOneRowAndADeselectLeavesNoCurrentItem) {
    TTaskSelection selection;
    TClickResult result = selection.Click(kRows, "r2", TClickKind::Ctrl);
    EXPECT_TRUE(result.Selected);
    EXPECT_FALSE(result.Cleared);
    EXPECT_EQ(result.Current, "r2");
    result = selection.Click(kRows, "r4", TClickKind::Ctrl);
    EXPECT_EQ(selection.Keys(), (TKeys{"r2", "r4"}));

    result = selection.Click(kRows, "r2", TClickKind::Ctrl);
    EXPECT_FALSE(result.Selected);
    EXPECT_TRUE(result.CurrentChanged);
    EXPECT_EQ(result.Current, "");
    EXPECT_EQ(selection.Keys(), (TKeys{"r4"}));
}

TEST(TaskSelection, ShiftSelectsFromTheLastSelectedRowInListOrder) {
    struct Case {
        TKeys before;
        const char* clicked;
        TKeys after;
    };
    const Case cases[] = {
        {{"r1"}, "r4", {"r1", "r2", "r3", "r4"}},
        {{"r5"}, "r3", {"r3", "r4", "r5"}},
        {{"r5", "r2"}, "r3", {"r2", "r3"}},  // the anchor is the last one selected
        {{}, "r3", {"r3"}},                  // no anchor: the clicked row alone
    };
    for (const Case& c : cases) {
        TTaskSelection selection;
        for (const auto& key : c.before) selection.Click(kRows, key, TClickKind::Ctrl);
        const TClickResult result = selection.Click(kRows, c.clicked, TClickKind::Shift);
        EXPECT_EQ(selection.Keys(), c.after) << c.clicked;
        EXPECT_TRUE(result.Selected);
        EXPECT_TRUE(result.Cleared);
        EXPECT_EQ(result.Current, c.clicked);
    }
}

TEST(TaskSelection, PlainClickSelectsOnlyTheRowAndRepeatingItChangesNothing) {
    TTaskSelection selection;
    selection.Click(kRows, "r1", TClickKind::Ctrl);
    selection.Click(kRows, "r3", TClickKind::Ctrl);
    TClickResult result = selection.Click(kRows, "r3", TClickKind::Plain);
    EXPECT_TRUE(result.Cleared);
    EXPECT_EQ(result.Current, "r3");
    EXPECT_EQ(selection.Keys(), (TKeys{"r3"}));

    result = selection.Click(kRows, "r3", TClickKind::Plain);
    EXPECT_TRUE(result.Selected);
    EXPECT_FALSE(result.Cleared);
    EXPECT_FALSE(result.CurrentChanged);
}

TEST(TaskSelection, SelectAllAddsTheRestBottomUpAndNamesTheTopmostAdded) {
    TTaskSelection selection;
    selection.Click(kRows, "r1", TClickKind::Plain);
    EXPECT_EQ(selection.SelectAll(kRows), "r2");
    EXPECT_EQ(selection.Keys(), (TKeys{"r1", "r5", "r4", "r3", "r2"}));
    EXPECT_EQ(selection.SelectAll(kRows), "");
    EXPECT_TRUE(selection.Remove("r4"));
    EXPECT_FALSE(selection.Remove("r4"));
    EXPECT_FALSE(selection.Contains("r4"));
}
