#pragma once
// IKeyCounter: the player's key count as the key bag shows it. The key manager's counter
// implements it; KeyCounterSource is where the key bag finds it.

#include "engine/core/Event.h"
#include "game/core/Singleton.h"

class IKeyCounter {
public:
    virtual ~IKeyCounter() = default;
    virtual int KeyCount() const = 0;
    // Raised with the new count after every change.
    virtual engine::Event<int>& OnKeyCountChange() = 0;
};

// Per-engine slot the key manager fills with its counter when it is set up (before the screens
// open) and clears when it goes.
class KeyCounterSource : public Singleton<KeyCounterSource> {
public:
    IKeyCounter* Counter = nullptr;
};
