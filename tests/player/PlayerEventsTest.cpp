/*
 * Checks the queue that carries the player's events: its order, its limit, the merging of repeated
 * kinds and the wait for new ones, all from a single thread.
 */
#include <gtest/gtest.h>

#include "PlayerEvents.h"

namespace {

TEST(PlayerEventRing, AFullRingLosesItsOldestEvent) {
    TPlayerEventRing ring;
    // Nine pending events of alternating kinds: the most the ring holds.
    for (int i = 0; i < 9; ++i)
        ring.Push(i % 2 ? TPlayerEvent{ekState, psPause, i} : TPlayerEvent{ekPosition, psPlay, i});
    ring.Push({ekState, psEnd, 9});  // the newest is a position: a new slot is needed
    // PTS serves as a serial number here: the push of 9 drops event 0, so 1 to 9 come out in push
    // order.
    for (int expected = 1; expected <= 9; ++expected) {
        const TPlayerEvent event = ring.Pop();
        ASSERT_NE(event.Kind, ekNone) << expected;
        EXPECT_EQ(event.PTS, expected);
    }
    EXPECT_EQ(ring.Pop().Kind, ekNone);
}

TEST(PlayerEventRing, TheNewestEventOfTheSameKindIsReplaced) {
    TPlayerEventRing ring;
    ring.Push({ekState, psPlay, 0});
    ring.Push({ekPosition, psPlay, 100});
    ring.Push({ekPosition, psPlay, 200});
    ring.Push({ekPosition, psPlay, 300});
    EXPECT_EQ(ring.Pop().Kind, ekState);
    const TPlayerEvent position = ring.Pop();
    EXPECT_EQ(position.Kind, ekPosition);
    EXPECT_EQ(position.PTS, 300);
    EXPECT_EQ(ring.Pop().Kind, ekNone);
    // The three pops emptied the ring, so this wait must fail; one push makes the same call
    // succeed.
    EXPECT_FALSE(ring.WaitForEvents(1));
    ring.Push({ekQuit, psStop, 0});
    EXPECT_TRUE(ring.WaitForEvents(1));
}

}  // namespace
