#pragma once
// SdlInput: SDL's window events that are input, turned into engine::Input's queue. Mouse
// positions come in window points and fingers in 0..1 of the window, both top-left based;
// Input wants drawable pixels, bottom-left based. Every finger goes in under its own id (SDL
// does not promise that the first finger is id 0): which one is the first touch is Input's
// business.
//
// Kept apart from App so that the translation can be fed made-up events in tests.

union SDL_Event;

namespace engine {

class Input;

struct SdlPointerScale {
    float pointsToPixelsX = 1, pointsToPixelsY = 1;  // drawable pixels per window point
    float drawableWidth = 1, drawableHeight = 1;     // pixels
};

// Queues `e` into `input` when it is a pointer, wheel or back-key event; answers whether it was one.
bool QueueSdlInput(const SDL_Event& e, Input& input, const SdlPointerScale& scale);

}  // namespace engine
