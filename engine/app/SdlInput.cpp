#include "engine/app/SdlInput.h"

#include "engine/input/Input.h"

#include <SDL.h>

namespace engine {

bool QueueSdlInput(const SDL_Event& e, Input& in, const SdlPointerScale& s) {
    const auto mouseAt = [&](Sint32 x, Sint32 y) {
        return in.FromTopLeft(static_cast<float>(x) * s.pointsToPixelsX, static_cast<float>(y) * s.pointsToPixelsY);
    };
    switch (e.type) {
        case SDL_KEYDOWN:
            if (e.key.keysym.sym != SDLK_ESCAPE && e.key.keysym.sym != SDLK_AC_BACK) return false;
            in.QueueBack();
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches arrive as touches (App turns SDL's mouse emulation off); any that slip
            // through as mouse events carry SDL_TOUCH_MOUSEID and would count twice.
            if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) return false;
            in.QueuePointer(e.type == SDL_MOUSEBUTTONDOWN ? PointerAction::Down : PointerAction::Up,
                            mouseAt(e.button.x, e.button.y));
            return true;
        case SDL_MOUSEMOTION:
            if (!(e.motion.state & SDL_BUTTON_LMASK) || e.motion.which == SDL_TOUCH_MOUSEID) return false;
            in.QueuePointer(PointerAction::Move, mouseAt(e.motion.x, e.motion.y));
            return true;
        case SDL_MOUSEWHEEL: {
            // Touch screens scroll by dragging; a wheel event from one would scroll twice.
            if (e.wheel.which == SDL_TOUCH_MOUSEID) return false;
            // preciseX/Y keep a trackpad's fractions; "flipped" (natural scrolling) reports the
            // fingers' direction, which we turn back into the wheel's.
            const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            in.QueueWheel({e.wheel.preciseX * flip, e.wheel.preciseY * flip}, mouseAt(e.wheel.mouseX, e.wheel.mouseY));
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const auto action = e.type == SDL_FINGERDOWN ? PointerAction::Down
                                : e.type == SDL_FINGERUP ? PointerAction::Up
                                                         : PointerAction::Move;
            // Finger ids are unique only per touch device; a phone has one.
            in.QueuePointer(action, in.FromTopLeft(e.tfinger.x * s.drawableWidth, e.tfinger.y * s.drawableHeight),
                            static_cast<PointerId>(e.tfinger.fingerId));
            return true;
        }
        default: return false;
    }
}

}  // namespace engine
