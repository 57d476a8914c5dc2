/*
 * The methods here change two integers in memory and write each through to the engine's store at
 * once. Without a running engine, loads keep the current values and saves do nothing.
 */
#include "game/economy/KeyCounterData.h"

#include "engine/Engine.h"

#include <algorithm>

namespace {

engine::KeyValueStore* Store() {
    engine::Engine* e = engine::Engine::Current();
    return e ? &e->GetStore() : nullptr;
}

}  // namespace

KeyCounterData::KeyCounterData(int keyPerLvCount, std::string_view passLvCountKey, std::string_view keyCountKey)
    : key_PassLvCount(passLvCountKey), key_KeyCount(keyCountKey), KeyPerLvCount(keyPerLvCount) {}

void KeyCounterData::Init() {
    LoadPassLvCount();
    LoadKeyCount();
}

// A negative stored count (an edited or damaged save) counts as none.
void KeyCounterData::LoadPassLvCount() {
    if (auto* s = Store()) CurLvCount = std::max(0, s->GetInt(key_PassLvCount, 0));
}

void KeyCounterData::LoadKeyCount() {
    if (auto* s = Store()) _keyCount = std::max(0, s->GetInt(key_KeyCount, 0));
}

void KeyCounterData::SavePassLvCount() {
    if (auto* s = Store()) s->SetInt(key_PassLvCount, CurLvCount);
}

void KeyCounterData::SaveKeyCount() {
    if (auto* s = Store()) s->SetInt(key_KeyCount, _keyCount);
}

// The count is stored before the event is raised, so a listener that reads it back already finds
// the new value.
void KeyCounterData::SetKeyCount(int n) {
    _keyCount = n;
    SaveKeyCount();
    OnKeyCountChangeEvent.Invoke(n);
}

void KeyCounterData::AddKey() { SetKeyCount(_keyCount + 1); }

void KeyCounterData::CleanKey() { SetKeyCount(0); }

bool KeyCounterData::TimeToSpawnKey() {
    // With KeyPerLvCount 4 and a count of 0, four calls answer false while counting to 4; the
    // fifth and later ones answer true until ResetCurLvCount.
    if (CurLvCount >= KeyPerLvCount) return true;
    ++CurLvCount;
    SavePassLvCount();
    return false;
}

void KeyCounterData::ResetCurLvCount() {
    CurLvCount = 0;
    SavePassLvCount();
}
