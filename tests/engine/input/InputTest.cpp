// Pointer input per frame: down, held and up, including a tap inside a single frame.

#include "engine/input/Input.h"

#include <gtest/gtest.h>

using engine::Input;
using engine::PointerAction;

TEST(InputTest, PhasesPerFrame) {
    Input in;
    in.SetScreenSize(1080, 1920);
    in.QueuePointer(PointerAction::Down, in.FromTopLeft(100, 1500));
    in.BeginFrame();
    EXPECT_TRUE(in.GetMouseButtonDown());
    EXPECT_TRUE(in.GetMouseButton());
    EXPECT_FALSE(in.GetMouseButtonUp());
    EXPECT_FLOAT_EQ(in.MousePosition().y, 420) << "positions are bottom-left based";
    EXPECT_EQ(in.TouchCount(), 1);

    in.QueuePointer(PointerAction::Move, {200, 300});
    in.BeginFrame();
    EXPECT_FALSE(in.GetMouseButtonDown());
    EXPECT_TRUE(in.GetMouseButton());
    EXPECT_EQ(in.MousePosition(), engine::Vector2(200, 300));

    in.QueuePointer(PointerAction::Up, {210, 300});
    in.BeginFrame();
    EXPECT_TRUE(in.GetMouseButtonUp());
    EXPECT_FALSE(in.GetMouseButton());
    in.BeginFrame();
    EXPECT_FALSE(in.GetMouseButtonUp()) << "up lasts one frame";

    // Down and up in one frame: both are seen, nothing stays held.
    in.QueuePointer(PointerAction::Down, {1, 1});
    in.QueuePointer(PointerAction::Up, {1, 1});
    in.QueueBack();
    in.BeginFrame();
    EXPECT_TRUE(in.GetMouseButtonDown());
    EXPECT_TRUE(in.GetMouseButtonUp());
    EXPECT_EQ(in.TouchCount(), 0);
    EXPECT_TRUE(in.BackPressed());
    in.BeginFrame();
    EXPECT_FALSE(in.BackPressed());
}
