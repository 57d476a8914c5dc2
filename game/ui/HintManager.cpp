#include "game/ui/HintManager.h"

void HintManager::AddHint(const std::string& str) {
    if (!engine::Engine::Current()) return;
    // A copy: the handler may replace OnAddHint while it runs.
    auto handler = Instance().OnAddHint;
    if (handler) handler(str);
}
