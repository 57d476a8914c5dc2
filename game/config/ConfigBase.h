#pragma once
// ConfigBase<T>: a table of records of class T, keyed by each record's Key(), in file order.
// Filled by the loader (ConfigLoadTool) and read-only for the game after start-up.

#include "engine/Engine.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

template <typename T>
class ConfigBase {
public:
    // `typeName` is the table's stored class name ("Assets.Config.BigLvIDDataConfig"), used in
    // the error line of GetData.
    explicit ConfigBase(std::string_view typeName) : _typeName(typeName) {}
    virtual ~ConfigBase() = default;
    ConfigBase(ConfigBase&&) noexcept = default;
    ConfigBase& operator=(ConfigBase&&) noexcept = default;
    ConfigBase(const ConfigBase&) = delete;
    ConfigBase& operator=(const ConfigBase&) = delete;

    std::string_view TypeName() const { return _typeName; }

    // The record with `key`; nothing (and the error line "can't find {type} data by key = {key}")
    // when there is none.
    const T* GetData(std::uint32_t key) const {
        if (const T* t = Find(key)) return t;
        if (auto* e = engine::Engine::Current())
            e->GetLog().Error("can't find {} data by key = {}", _typeName, key);
        return nullptr;
    }
    // The record with `key` or nothing, without a log line.
    const T* Find(std::uint32_t key) const {
        auto it = _index.find(key);
        return it == _index.end() ? nullptr : it->second;
    }
    T* FindMutable(std::uint32_t key) {
        auto it = _index.find(key);
        return it == _index.end() ? nullptr : it->second;
    }

    // Every record in file order. Built on the first call; later calls return the same list,
    // which all callers share and must not change.
    const std::vector<const T*>& GetDataList() const {
        if (!_list) {
            _list.emplace();
            _list->reserve(m_Datas.size());
            for (const auto& r : m_Datas) _list->push_back(r.get());
        }
        return *_list;
    }

    // Adds `record` under its Key() unless that key is taken; answers whether it was added.
    // (A building aid: the loader and the table tool use it.)
    bool AddData(std::unique_ptr<T> record) {
        if (!record) return false;
        const std::uint32_t key = record->Key();
        if (_index.contains(key)) return false;
        _index.emplace(key, record.get());
        if (_list) _list->push_back(record.get());  // the cached list stays whole
        m_Datas.push_back(std::move(record));
        return true;
    }

    // Room for `count` records (a building aid, like AddData).
    void Reserve(std::size_t count) {
        m_Datas.reserve(count);
        _index.reserve(count);
    }

    std::size_t Count() const { return m_Datas.size(); }
    const std::vector<std::unique_ptr<T>>& Records() const { return m_Datas; }

private:
    std::string_view _typeName;
    std::vector<std::unique_ptr<T>> m_Datas;  // file order
    std::unordered_map<std::uint32_t, T*> _index;
    mutable std::optional<std::vector<const T*>> _list;
};
