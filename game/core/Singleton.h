#pragma once
// Singleton<T>: base of the managers that are plain objects. The instance is created with its
// parameterless constructor on first access (one per engine) and is the same object ever
// after; construction does nothing beyond field defaults, start-up calls Initialize().

#include "engine/Engine.h"

#include <cstdio>
#include <cstdlib>

template <typename T>
class Singleton {
public:
    static T& Instance() {
        engine::Engine* e = engine::Engine::Current();
        if (!e) {
            // A programming error, not bad input: nothing can run without an engine.
            std::fputs("Singleton used with no engine running\n", stderr);
            std::abort();
        }
        return e->GetSingletons().Get<T>();
    }

protected:
    Singleton() = default;
};
