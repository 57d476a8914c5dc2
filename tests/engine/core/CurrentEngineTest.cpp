// Which engine the game's singletons reach: the newest one made, and when engines end in any
// order, the newest one still alive, never one that is gone.

#include "engine/Engine.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(CurrentEngineTest, EnginesEndingInAnyOrderLeaveTheNewestAliveCurrent) {
    ASSERT_EQ(engine::Engine::Current(), nullptr);
    auto a = std::make_unique<engine::Engine>();
    auto b = std::make_unique<engine::Engine>();
    auto c = std::make_unique<engine::Engine>();
    EXPECT_EQ(engine::Engine::Current(), c.get());
    a.reset();  // the oldest goes first: c stays
    EXPECT_EQ(engine::Engine::Current(), c.get());
    c.reset();
    EXPECT_EQ(engine::Engine::Current(), b.get()) << "not the one that ended before";
    b->MakeCurrent();
    b.reset();
    EXPECT_EQ(engine::Engine::Current(), nullptr);
}

}  // namespace
