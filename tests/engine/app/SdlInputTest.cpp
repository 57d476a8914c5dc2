// SDL's events as the window delivers them, through the translation into Input: every finger
// keeps its own id, so a second finger's lift never shoots; positions land in drawable pixels,
// bottom-left based.

#include "engine/app/SdlInput.h"
#include "engine/input/Input.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

using engine::Input;

// Hand-built SDL events go through engine::QueueSdlInput into an Input, and the tests read back
// the pointer, button and wheel state that results. A fixture queues a batch of events and then
// begins the frame, so the checks after it see that batch applied. Fingers arrive as fractions of
// the window, mouse and wheel places as window points, both measured from the top; they come out
// as drawable pixels measured from the bottom. Input state carries over between batches within a
// test, so their order matters.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// SDL_Event is a union, so motion and button events must each fill their own member. Passing
// SDL_TOUCH_MOUSEID as which makes the event one that SDL derived from a touch.
SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.which = which;
        e.motion.state = SDL_BUTTON_LMASK;
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.which = which;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

class SdlInputTest : public ::testing::Test {
protected:
    SdlInputTest() { in.SetScreenSize(1080, 1920); }
    // One frame: the events, then the frame's start.
    void Frame(std::initializer_list<SDL_Event> events) {
        // Each event has to be accepted here, so events that should be refused must call
        // QueueSdlInput directly instead.
        for (const SDL_Event& e : events) EXPECT_TRUE(engine::QueueSdlInput(e, in, scale));
        in.BeginFrame();
    }
    Input in;
    // A window of 540 x 960 points on a 1080 x 1920 pixel drawable.
    engine::SdlPointerScale scale{2, 2, 1080, 1920};
};

TEST_F(SdlInputTest, ASecondFingerNeitherMovesNorLiftsTheFirstTouch) {
    // Ids as X11 and Wayland hand them out: neither finger is 0.
    Frame({Finger(SDL_FINGERDOWN, 12, 0.5f, 0.75f)});
    ASSERT_TRUE(in.GetMouseButtonDown());
    EXPECT_FLOAT_EQ(in.MousePosition().x, 540);
    EXPECT_FLOAT_EQ(in.MousePosition().y, 480) << "0.75 down the window is 480 px above its bottom";

    Frame({Finger(SDL_FINGERDOWN, 13, 0.1f, 0.1f), Finger(SDL_FINGERMOTION, 13, 0.2f, 0.2f)});
    EXPECT_FALSE(in.GetMouseButtonDown());
    EXPECT_FLOAT_EQ(in.MousePosition().x, 540) << "the second finger does not move the pointer";

    Frame({Finger(SDL_FINGERUP, 13, 0.2f, 0.2f)});
    EXPECT_FALSE(in.GetMouseButtonUp()) << "lifting the second finger is not a release";
    EXPECT_TRUE(in.GetMouseButton());

    Frame({Finger(SDL_FINGERMOTION, 12, 0.5f, 0.9f)});
    // 0.9 of 1920 is 1728 from the top, which leaves 192 from the bottom; the first finger still
    // steers after the second has gone.
    EXPECT_FLOAT_EQ(in.MousePosition().y, 192);
    Frame({Finger(SDL_FINGERUP, 12, 0.5f, 0.9f)});
    EXPECT_TRUE(in.GetMouseButtonUp());
}

TEST_F(SdlInputTest, TheMouseIsTheTouchInDrawablePixels) {
    Frame({Mouse(SDL_MOUSEBUTTONDOWN, 100, 900)});
    ASSERT_TRUE(in.GetMouseButtonDown());
    EXPECT_FLOAT_EQ(in.MousePosition().x, 200) << "window points are scaled to drawable pixels";
    // 900 points are 1800 pixels from the top, and 1920 - 1800 = 120.
    EXPECT_FLOAT_EQ(in.MousePosition().y, 120);
    // A finger pressed meanwhile is a second touch.
    Frame({Finger(SDL_FINGERDOWN, 0, 0.5f, 0.5f), Finger(SDL_FINGERUP, 0, 0.5f, 0.5f)});
    // The finger's id 0 equals the mouse's default which of 0, so this also shows that the two are
    // told apart.
    EXPECT_FALSE(in.GetMouseButtonUp());
    Frame({Mouse(SDL_MOUSEMOTION, 120, 800), Mouse(SDL_MOUSEBUTTONUP, 120, 800)});
    EXPECT_TRUE(in.GetMouseButtonUp());
    // The motion and the release share one batch, and the release frame already reports the new
    // place: 1920 - 800 * 2 = 320.
    EXPECT_FLOAT_EQ(in.MousePosition().y, 320);
}

// The whole-number fields drop the fraction, so a turn of 0.5 is 0 in wheel.y and survives only in
// wheel.preciseY.
SDL_Event Wheel(float x, float y, int mouseX, int mouseY, Uint32 direction = SDL_MOUSEWHEEL_NORMAL, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.which = which;
    e.wheel.x = static_cast<Sint32>(x);
    e.wheel.y = static_cast<Sint32>(y);
    e.wheel.preciseX = x;
    e.wheel.preciseY = y;
    e.wheel.direction = direction;
    e.wheel.mouseX = mouseX;
    e.wheel.mouseY = mouseY;
    return e;
}

TEST_F(SdlInputTest, WheelTurnsAreSummedPerFrameWhereThePointerIs) {
    Frame({Wheel(0, 1, 100, 900), Wheel(0, 0.5f, 110, 900)});
    // 1 + 0.5 needs the precise fields; the whole-number ones would add up to 1.
    EXPECT_FLOAT_EQ(in.WheelDelta().y, 1.5f) << "a trackpad's fractions add up";
    EXPECT_FLOAT_EQ(in.WheelPosition().x, 220) << "the last turn's place, in drawable pixels";
    EXPECT_FLOAT_EQ(in.WheelPosition().y, 120);
    EXPECT_FALSE(in.GetMouseButtonDown()) << "a turn is no press";
    EXPECT_EQ(in.AppliedWheelTurns().size(), 2u) << "each turn is kept for a recording";
    Frame({Wheel(-1, -2, 10, 10, SDL_MOUSEWHEEL_FLIPPED)});
    EXPECT_EQ(in.WheelDelta(), engine::Vector2(1, 2)) << "natural scrolling turned back into the wheel's direction";
    Frame({});
    EXPECT_EQ(in.WheelDelta(), engine::Vector2(0, 0)) << "one frame only";
    EXPECT_TRUE(in.AppliedWheelTurns().empty());
}

TEST_F(SdlInputTest, TouchesEmulatedAsMouseAndOtherEventsAreNotInput) {
    // SDL marks mouse events it makes from touches with SDL_TOUCH_MOUSEID. The touch also arrives
    // as finger events, so taking both would count it twice.
    const SDL_Event notInput[] = {Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_TOUCH_MOUSEID),
                                  Mouse(SDL_MOUSEMOTION, 10, 10, SDL_TOUCH_MOUSEID), Wheel(0, 1, 10, 10, SDL_MOUSEWHEEL_NORMAL, SDL_TOUCH_MOUSEID), [] {
                                      SDL_Event e{};
                                      e.type = SDL_QUIT;
                                      return e;
                                  }()};
    for (const SDL_Event& e : notInput) EXPECT_FALSE(engine::QueueSdlInput(e, in, scale)) << e.type;
    in.BeginFrame();
    EXPECT_FALSE(in.GetMouseButtonDown());
    EXPECT_EQ(in.WheelDelta(), engine::Vector2(0, 0));
}

}  // namespace
