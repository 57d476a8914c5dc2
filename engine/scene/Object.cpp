/*
 * Hands out ids for live objects and reuses the slots of dead ones.
 */
#include "engine/scene/Object.h"

namespace engine {

ObjectId ObjectTable::Add(Object* object) {
    std::uint32_t index;
    // A reused slot keeps the generation Remove raised: after {3, 0} is removed, the slot's next
    // id is {3, 1}.
    if (!_free.empty()) {
        index = _free.back();
        _free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(_slots.size());
        _slots.push_back({});
    }
    Slot& s = _slots[index];
    s.object = object;
    ++_live;
    return {index, s.generation};
}

void ObjectTable::Remove(ObjectId id) {
    if (id.index == 0 || id.index >= _slots.size()) return;
    Slot& s = _slots[id.index];
    // A stale id must not free a slot that now belongs to another object.
    if (s.generation != id.generation || !s.object) return;
    s.object = nullptr;
    ++s.generation;  // every handle to this slot now reads as null
    _free.push_back(id.index);
    --_live;
}

}  // namespace engine
