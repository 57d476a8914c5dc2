#pragma once
// Object: the base of everything the scene owns (scene objects and components).
//
// Each live object has an id (slot index + generation) in its engine's ObjectTable. An id
// whose object is gone reads as null forever after, which is what ObjectRef<T> builds on.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

struct ObjectId {
    std::uint32_t index = 0;       // 0 is never used: a default id is null
    std::uint32_t generation = 0;
    explicit operator bool() const { return index != 0; }
    friend bool operator==(ObjectId, ObjectId) = default;
};

class Object;

// Slot table of live objects. Owned by the Engine and outliving the scene, so a handle held
// anywhere can always be asked whether its object still exists.
class ObjectTable {
public:
    ObjectTable() { _slots.push_back({}); }
    ObjectTable(const ObjectTable&) = delete;
    ObjectTable& operator=(const ObjectTable&) = delete;

    ObjectId Add(Object* object);
    void Remove(ObjectId id);
    Object* Get(ObjectId id) const {
        if (id.index == 0 || id.index >= _slots.size()) return nullptr;
        const Slot& s = _slots[id.index];
        return s.generation == id.generation ? s.object : nullptr;
    }
    std::size_t LiveCount() const { return _live; }

private:
    struct Slot {
        Object* object = nullptr;
        std::uint32_t generation = 0;
    };
    std::vector<Slot> _slots;
    std::vector<std::uint32_t> _free;
    std::size_t _live = 0;
};

class Object {
public:
    explicit Object(ObjectTable& table) : _table(&table), _id(table.Add(this)) {}
    virtual ~Object() { _table->Remove(_id); }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId Id() const { return _id; }
    ObjectTable& Table() const { return *_table; }

private:
    ObjectTable* _table;
    ObjectId _id;
};

}  // namespace engine
