#pragma once
// KeyValueStore: the player's persistent preferences (ints, floats and strings by key) on SQLite.
//
// - Every Set is written and committed at once in its own transaction (WAL, synchronous=NORMAL):
//   once a Set has returned, the value survives the process being killed.
// - All entries are cached in memory when the store opens, so Gets never touch the file.
// - A failed write (disk full, read-only file) logs one error naming the key; the cache keeps the
//   new value so play goes on, the file keeps the last value that was committed.
// - Reading a key that holds another type answers the caller's default (TypeOf says what is
//   there, for callers that must report it); setting a key with another type replaces it.
// - Keys and strings may hold any bytes, NUL included.
// - A store file that cannot be written (read-only file or folder, no space left at start) is
//   read as it stands: its entries are loaded, one warning says so, and play goes on in memory;
//   the file is left untouched. One that cannot be read at all (no permission) is left untouched
//   too, and the store starts empty in memory.
// - A store file that is damaged is moved aside (never deleted), logged, and a fresh store starts
//   from defaults.
//
// Not thread-safe: the game uses it from the main thread only. SQLite stays inside the .cpp.

#include "engine/log/Log.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace engine {

class KeyValueStore {
public:
    explicit KeyValueStore(Log& log);
    ~KeyValueStore();  // closes the file; SQLite checkpoints the WAL into it on the way

    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // Opens or creates the store file at `path` (parent folders are created) and loads every
    // entry. A file that cannot be opened, is not a database or fails its integrity check is
    // renamed to "<path>.corrupt-<YYYYmmdd-HHMMSS>" (its -wal/-shm companions likewise), an error
    // names both files and SQLite's reason, and a fresh empty store is made at `path`.
    // Returns false only when no file store can be had at all (folder cannot be made, file is
    // locked by another process, cannot be written, ...): the store then runs in memory and logs
    // so, with the entries of a file that could still be read.
    // Values set before Open are dropped: the file's contents replace them.
    bool Open(const std::filesystem::path& path);
    // A store that lives in memory only (tests, --headless runs without a data dir).
    void OpenInMemory();
    // True once Open or OpenInMemory has run; the store then answers Gets and takes Sets.
    bool IsOpen() const { return _open; }
    // True when no file backs the store (OpenInMemory, or Open fell back to memory).
    bool IsInMemory() const { return _connection == nullptr; }
    // The file behind the store; empty when it runs in memory.
    const std::filesystem::path& Path() const { return _path; }

    void SetInt(std::string_view key, int32_t value);
    // NaN is refused (SQLite cannot store it): logged, the key keeps its previous value.
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    enum class ValueType { Int, Float, String };

    // A missing key, or one holding another type, answers `defaultValue` (TypeOf tells the
    // two apart).
    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
    bool HasKey(std::string_view key) const;
    // The type of the value under `key`; nothing when the key is missing.
    std::optional<ValueType> TypeOf(std::string_view key) const;
    // "int", "float", "string": the names the JSON dump uses.
    static std::string_view TypeName(ValueType type);

    void DeleteKey(std::string_view key);
    void DeleteAll();
    // Flushes the WAL into the main file (a checkpoint). Sets are already durable without it.
    void Save();
    // Called after each write (set or delete) that was committed to the file; never for a
    // store in memory or a write that failed. The browser build copies the file into the
    // page's lasting storage from here; nothing else needs it.
    void SetCommitListener(std::function<void()> listener) { _onCommit = std::move(listener); }

    struct Entry {
        std::string key;
        ValueType type;
        int32_t intValue = 0;
        float floatValue = 0;
        std::string stringValue;
    };
    // Every entry, sorted by key (bytewise).
    std::vector<Entry> Entries() const;
    // Writes each entry with its type, as Entries() gave it (a store taken elsewhere, put back).
    void SetEntries(const std::vector<Entry>& entries);
    // {"Level_Mode3": {"type": "int", "value": 1}, "name": {"type": "string", "value": "x"}}.
    // Bytes that are not valid UTF-8 (in keys or strings) show as U+FFFD so the result always
    // dumps; the store itself keeps the exact bytes.
    nlohmann::json ToJson() const;

private:
    struct Connection;  // the SQLite handle and its prepared statements
    using Value = std::variant<int32_t, float, std::string>;
    struct KeyHash {  // lets Gets look up a string_view without building a std::string
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
    };
    using Cache = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;

    enum class Attempt { Ok, Damaged, Unavailable };
    Attempt TryOpenFile(const std::filesystem::path& path, std::string& reason);
    // Loads the entries of a file that cannot be opened for writing, leaving the file as it is;
    // false when it cannot be read either.
    bool LoadReadOnly(const std::filesystem::path& path);
    void Close();
    void FallBackToMemory(const std::filesystem::path& path, std::string_view why);
    void Write(std::string_view key, Value value);
    const Value* Find(std::string_view key) const;

    Log& _log;
    std::unique_ptr<Connection> _connection;
    std::filesystem::path _path;
    Cache _cache;
    bool _open = false;
    std::function<void()> _onCommit;
};

}  // namespace engine
