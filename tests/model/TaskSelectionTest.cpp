#include <gtest/gtest.h>

#include "TaskSelection.h"

namespace {

const std::vector<std::string> kRows = {"r1", "r2", "r3", "r4", "r5"};
using TKeys = std::vector<std::string>;

}  // namespace

TEST(TaskSelection, CtrlTogglesOneRowAndTheCurrentItemStaysAHighlightedRow) {
    TTaskSelection selection;
    TClickResult result = selection.Click(kRows, "r2", TClickKind::Ctrl);
    EXPECT_TRUE(result.Selected);
    EXPECT_FALSE(result.Cleared);
    EXPECT_EQ(result.Current, "r2");
    selection.Click(kRows, "r4", TClickKind::Ctrl, "r2");
    selection.Click(kRows, "r1", TClickKind::Ctrl, "r4");
    EXPECT_EQ(selection.Keys(), (TKeys{"r2", "r4", "r1"}));

    // Another row than the current one: the current item stays.
    result = selection.Click(kRows, "r4", TClickKind::Ctrl, "r1");
    EXPECT_FALSE(result.Selected);
    EXPECT_FALSE(result.CurrentChanged);
    // The current row: the row selected last of those left becomes current.
    result = selection.Click(kRows, "r1", TClickKind::Ctrl, "r1");
    EXPECT_FALSE(result.Selected);
    EXPECT_TRUE(result.CurrentChanged);
    EXPECT_EQ(result.Current, "r2");
    // The last one: none is left to be current.
    result = selection.Click(kRows, "r2", TClickKind::Ctrl, "r2");
    EXPECT_TRUE(result.CurrentChanged);
    EXPECT_EQ(result.Current, "");
    EXPECT_TRUE(selection.Empty());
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
        // Ctrl clicks build the starting state in the order written: for {"r5", "r2"} the anchor
        // is r2, so Shift on r3 drops r5 and leaves r2 to r3.
        for (const auto& key : c.before) selection.Click(kRows, key, TClickKind::Ctrl);
        const TClickResult result = selection.Click(kRows, c.clicked, TClickKind::Shift);
        EXPECT_EQ(selection.Keys(), c.after) << c.clicked;
        EXPECT_TRUE(result.Selected);
        // Shift reports Cleared even in the case that starts with nothing selected.
        EXPECT_TRUE(result.Cleared);
        EXPECT_EQ(result.Current, c.clicked);
    }
}

TEST(TaskSelection, PlainClickSelectsOnlyTheRowAndRepeatingItChangesNothing) {
    TTaskSelection selection;
    selection.Click(kRows, "r1", TClickKind::Ctrl);
    selection.Click(kRows, "r3", TClickKind::Ctrl);
    // r3 is already selected here, but so is r1, so the click still has to clear.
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
    // r1 keeps its place and the missing rows follow from r5 up to r2, which makes the last one
    // added the key returned.
    EXPECT_EQ(selection.Keys(), (TKeys{"r1", "r5", "r4", "r3", "r2"}));
    EXPECT_EQ(selection.SelectAll(kRows), "");
    EXPECT_TRUE(selection.Remove("r4"));
    EXPECT_FALSE(selection.Remove("r4"));
    EXPECT_FALSE(selection.Contains("r4"));
}
