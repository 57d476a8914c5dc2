#pragma once
// Event<Args...>: a multicast notification owned by its publisher.
//
// Handlers run synchronously in subscription order. Subscribing or unsubscribing while the
// event is being raised is safe: a handler added during a raise first runs on the next raise,
// and a handler removed during a raise is not called again, not even later in that raise
// (its owner may be going away).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

// Identifies one subscription; 0 is none.
struct EventHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(EventHandle, EventHandle) = default;
};

template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // `owner` (optional) lets one call drop every handler of an object: UnsubscribeAll(owner).
    EventHandle Subscribe(Handler handler, const void* owner = nullptr) {
        if (!handler) return {};
        const EventHandle h{++_nextId};
        _entries.push_back({h.id, owner, std::move(handler)});
        return h;
    }

    template <typename T>
    EventHandle Subscribe(T* object, void (T::*method)(Args...)) {
        return Subscribe([object, method](Args... a) { (object->*method)(a...); }, object);
    }

    void Unsubscribe(EventHandle handle) {
        for (auto& e : _entries)
            if (e.id == handle.id && e.handler) { Remove(e); return; }
    }

    void UnsubscribeAll(const void* owner) {
        if (!owner) return;
        for (auto& e : _entries)
            if (e.owner == owner && e.handler) Remove(e);
    }

    void Clear() {
        for (auto& e : _entries) if (e.handler) Remove(e);
    }

    void Invoke(Args... args) {
        ++_raising;
        const std::size_t n = _entries.size();  // handlers added now wait for the next raise
        for (std::size_t i = 0; i < n; ++i) {
            if (!_entries[i].handler) continue;
            // Copy: the handler may unsubscribe itself (or the vector may grow) while it runs.
            Handler h = _entries[i].handler;
            h(args...);
        }
        if (--_raising == 0 && _dead > 0) Compact();
    }
    void operator()(Args... args) { Invoke(args...); }

    std::size_t Count() const { return _entries.size() - _dead; }
    bool Empty() const { return Count() == 0; }

private:
    struct Entry {
        std::uint64_t id;
        const void* owner;
        Handler handler;
    };

    void Remove(Entry& e) {
        e.handler = nullptr;
        ++_dead;
        if (_raising == 0) Compact();
    }

    void Compact() {
        std::erase_if(_entries, [](const Entry& e) { return !e.handler; });
        _dead = 0;
    }

    std::vector<Entry> _entries;
    std::uint64_t _nextId = 0;
    std::size_t _dead = 0;
    int _raising = 0;
};

}  // namespace engine
