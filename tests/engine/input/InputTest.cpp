// Pointer input per frame: down, held and up, including a tap inside a single frame.

#include "engine/input/Input.h"

#include <gtest/gtest.h>

using engine::Input;
using engine::PointerAction;

// Feeds pointer events into an Input and checks the state that each frame reports. Events are
// queued first and show up once BeginFrame runs, so every group of checks follows a
// queue-then-begin pair. The down and up flags describe what happened within that one frame, while
// the held flag, position and touch count carry over to later frames. The first test walks a
// single pointer through its phases; the second replays tables of steps with several pointer ids.
TEST(InputTest, PhasesPerFrame) {
    Input in;
    in.SetScreenSize(1080, 1920);
    // The screen size has to be set before this conversion, which flips y against the height: 1920
    // - 1500 = 420.
    in.QueuePointer(PointerAction::Down, in.FromTopLeft(100, 1500));
    in.BeginFrame();
    EXPECT_TRUE(in.GetMouseButtonDown());
    EXPECT_TRUE(in.GetMouseButton());
    EXPECT_FALSE(in.GetMouseButtonUp());
    EXPECT_FLOAT_EQ(in.MousePosition().y, 420) << "positions are bottom-left based";
    EXPECT_EQ(in.TouchCount(), 1);

    // Queued positions are already bottom-left based, so this one is read back unchanged.
    in.QueuePointer(PointerAction::Move, {200, 300});
    in.BeginFrame();
    EXPECT_FALSE(in.GetMouseButtonDown());
    EXPECT_TRUE(in.GetMouseButton());
    EXPECT_EQ(in.MousePosition(), engine::Vector2(200, 300));

    in.QueuePointer(PointerAction::Up, {210, 300});
    in.BeginFrame();
    EXPECT_TRUE(in.GetMouseButtonUp());
    EXPECT_FALSE(in.GetMouseButton());
    // Nothing is queued for this frame, so it is BeginFrame itself that clears the up flag.
    in.BeginFrame();
    EXPECT_FALSE(in.GetMouseButtonUp()) << "up lasts one frame";

    // Down and up in one frame: both are seen, nothing stays held.
    in.QueuePointer(PointerAction::Down, {1, 1});
    in.QueuePointer(PointerAction::Up, {1, 1});
    in.QueueBack();
    in.BeginFrame();
    EXPECT_TRUE(in.GetMouseButtonDown());
    EXPECT_TRUE(in.GetMouseButtonUp());
    // The count is taken after both events, so it is 0 even though the down flag is set.
    EXPECT_EQ(in.TouchCount(), 0);
    EXPECT_TRUE(in.BackPressed());
    in.BeginFrame();
    EXPECT_FALSE(in.BackPressed());
}

// Only the first touch counts: the first pointer down while none is down is followed until it
// lifts; other fingers, whatever their ids and however long they stay, change nothing.
TEST(InputTest, OnlyTheFirstTouchCounts) {
    struct Step {
        PointerAction action;
        engine::PointerId pointer;
        float x;
        bool down, held, up;  // the frame's state after the step
        float position;       // MousePosition().x after it
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // In the third case finger 2 lands while 1 is held, so its move to 720 leaves the position at
    // 15 even after 1 has lifted; only its new Down at 730 is followed. The mouse differs in the
    // last case: its move to 80 with no button held still updates the position.
    const Case cases[] = {
        {"a second finger's lift is not the first one's",
         {{PointerAction::Down, 7, 100, true, true, false, 100},
          {PointerAction::Down, 3, 500, false, true, false, 100},
          {PointerAction::Move, 3, 520, false, true, false, 100},
          {PointerAction::Up, 3, 520, false, true, false, 100},
          {PointerAction::Move, 7, 140, false, true, false, 140},
          {PointerAction::Up, 7, 140, false, false, true, 140}}},
        {"the first finger need not be id 0, and id 0 may come second",
         {{PointerAction::Down, 42, 10, true, true, false, 10},
          {PointerAction::Down, 0, 900, false, true, false, 10},
          {PointerAction::Up, 0, 900, false, true, false, 10},
          {PointerAction::Up, 42, 20, false, false, true, 20}}},
        {"a finger that went down during another touch stays ignored after it",
         {{PointerAction::Down, 1, 10, true, true, false, 10},
          {PointerAction::Down, 2, 700, false, true, false, 10},
          {PointerAction::Up, 1, 15, false, false, true, 15},
          {PointerAction::Move, 2, 720, false, false, false, 15},
          {PointerAction::Up, 2, 720, false, false, false, 15},
          {PointerAction::Down, 2, 730, true, true, false, 730}}},
        {"the mouse is a pointer like a finger",
         {{PointerAction::Down, engine::kMousePointer, 50, true, true, false, 50},
          {PointerAction::Down, 0, 600, false, true, false, 50},
          {PointerAction::Up, 0, 600, false, true, false, 50},
          {PointerAction::Up, engine::kMousePointer, 60, false, false, true, 60},
          {PointerAction::Move, engine::kMousePointer, 80, false, false, false, 80}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new Input per case keeps a pointer still down at the end of one case from blocking the
        // next.
        Input in;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            SCOPED_TRACE("step " + std::to_string(i));
            // One event per frame ties each expected flag to a single step; y stays at 300 because
            // only x is compared.
            in.QueuePointer(s.action, {s.x, 300}, s.pointer);
            in.BeginFrame();
            EXPECT_EQ(in.GetMouseButtonDown(), s.down);
            EXPECT_EQ(in.GetMouseButton(), s.held);
            EXPECT_EQ(in.GetMouseButtonUp(), s.up);
            EXPECT_FLOAT_EQ(in.MousePosition().x, s.position);
        }
    }
}
