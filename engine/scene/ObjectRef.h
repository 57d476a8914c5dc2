#pragma once
// ObjectRef<T>: a handle to a scene object or component that may die first.
// It reads as null once its target is destroyed (at the end of the frame of the Destroy call,
// as the scene removes it). Cheap to copy; compare with == or test with `if (ref)`.

#include "engine/scene/Object.h"

#include <type_traits>

namespace engine {

template <typename T>
class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(std::nullptr_t) {}
    ObjectRef(T* target) {  // NOLINT: implicit on purpose, like a pointer
        if (target) {
            _table = &target->Table();
            _id = target->Id();
        }
    }
    template <typename U, typename = std::enable_if_t<std::is_base_of_v<T, U>>>
    ObjectRef(const ObjectRef<U>& other) : ObjectRef(other.Get()) {}

    T* Get() const {
        if (!_table) return nullptr;
        // The slot holds exactly the object this ref was made from (or null), so the cast is safe.
        return static_cast<T*>(static_cast<Object*>(_table->Get(_id)));
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    ObjectId Id() const { return _id; }
    void Reset() { _table = nullptr; _id = {}; }

    friend bool operator==(const ObjectRef& a, const ObjectRef& b) { return a.Get() == b.Get(); }
    friend bool operator==(const ObjectRef& a, const T* b) { return a.Get() == b; }

private:
    ObjectTable* _table = nullptr;
    ObjectId _id;
};

}  // namespace engine
