/*
 * Keeps two integers in step with the engine's store: levels counted towards the next placement,
 * and items held. Init() reads both using the key names and KeyPerLvCount, so those must be set
 * first. Without a current engine, loads and saves do nothing and the values live in memory only.
 */
#include "game/economy/KeyCounterData.h"

#include "engine/Engine.h"
#include "game/economy/StoredCount.h"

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

// Levels counted beyond a placement's due count are simply due; held items can be any count.
void KeyCounterData::LoadPassLvCount() {
    if (engine::Engine* e = engine::Engine::Current())
        CurLvCount = ReadStoredCount(*e, key_PassLvCount, std::max(0, KeyPerLvCount), "KeyCounterData");
}

void KeyCounterData::LoadKeyCount() {
    if (engine::Engine* e = engine::Engine::Current()) _keyCount = ReadStoredCount(*e, key_KeyCount, kMaxHeld, "KeyCounterData");
}

void KeyCounterData::SavePassLvCount() {
    if (auto* s = Store()) s->SetInt(key_PassLvCount, CurLvCount);
}

void KeyCounterData::SaveKeyCount() {
    if (auto* s = Store()) s->SetInt(key_KeyCount, _keyCount);
}

// The value is stored before the event goes out, so a listener that reads the count back finds the
// new one.
void KeyCounterData::SetKeyCount(int n) {
    _keyCount = n;
    SaveKeyCount();
    OnKeyCountChangeEvent.Invoke(n);
}

void KeyCounterData::AddKey() { SetKeyCount(_keyCount + 1); }

void KeyCounterData::CleanKey() { SetKeyCount(0); }

// With KeyPerLvCount 4 and a count of 0, four calls answer false and the fifth true; it then stays
// true until ResetCurLvCount().
bool KeyCounterData::TimeToSpawnKey() {
    if (CurLvCount >= KeyPerLvCount) return true;
    ++CurLvCount;
    SavePassLvCount();
    return false;
}

void KeyCounterData::ResetCurLvCount() {
    CurLvCount = 0;
    SavePassLvCount();
}
