#include "engine/store/KeyValueStore.h"

// Sections: file format and log lines; SQLite helpers; open and recovery; reads and writes; JSON.

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <system_error>
#include <utility>

#include <unistd.h>

namespace engine {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------------------------
// File format and log lines
// ---------------------------------------------------------------------------------------------
namespace {

// The format is versioned with PRAGMA user_version. History:
//   1: prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)
//      type 1 = int (value INTEGER), 2 = float (value REAL), 3 = string (value BLOB: any bytes).
//      The value column has no declared type, so SQLite applies no conversion to it.
constexpr int kSchemaVersion = 1;
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)";

constexpr sqlite3_int64 kTypeInt = 1;
constexpr sqlite3_int64 kTypeFloat = 2;
constexpr sqlite3_int64 kTypeString = 3;

constexpr const char* kUpsertSql =
    "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";
constexpr const char* kDeleteSql = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* kDeleteAllSql = "DELETE FROM prefs";
constexpr const char* kSelectAllSql = "SELECT key, type, value FROM prefs";

// How long a write waits for another process holding the file's write lock (a second copy of
// the game) before it fails and is logged. Short: it blocks the frame.
constexpr int kBusyTimeoutMs = 200;

constexpr std::string_view kLogOpened = "Store '{}' opened with {} entries";
constexpr std::string_view kLogMovedAside =
    "Store file '{}' is unusable ({}); moved it aside to '{}' and started a fresh store";
constexpr std::string_view kLogInMemory =
    "Store file '{}' cannot be used ({}); running in memory, changes will not be kept";
constexpr std::string_view kLogReadOnly =
    "Store file '{}' cannot be written ({}); its {} entries are loaded and play goes on in memory: "
    "changes will not be kept, the file is left as it is";
[[maybe_unused]] constexpr std::string_view kLogNotWal = "Store '{}' runs in journal mode '{}' instead of WAL";
constexpr std::string_view kLogNewerSchema =
    "Store '{}' has format version {}, newer than this build's {}; reading it as version {}";
constexpr std::string_view kLogSkippedRow = "Store '{}': skipped key '{}' ({})";
constexpr std::string_view kLogWriteFailed = "Store: could not write key '{}': {}";
constexpr std::string_view kLogDeleteFailed = "Store: could not delete key '{}': {}";
constexpr std::string_view kLogDeleteAllFailed = "Store: could not delete all keys: {}";
constexpr std::string_view kLogNaN = "Store: refused NaN for key '{}'; it keeps its previous value";
constexpr std::string_view kLogCheckpointFailed = "Store '{}': checkpoint failed: {}";

// ---------------------------------------------------------------------------------------------
// SQLite helpers
// ---------------------------------------------------------------------------------------------
struct StatementDeleter {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

struct DatabaseDeleter {
    // close_v2 also copes with statements still alive; they are finalised first anyway.
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};

int Prepare(sqlite3* db, const char* sql, Statement& out, unsigned flags = 0) {
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v3(db, sql, -1, flags, &raw, nullptr);
    out.reset(raw);
    return rc;
}

// Runs a one-column query and joins the first rows' text (enough for quick_check's report).
int QueryText(sqlite3* db, const char* sql, std::string& out) {
    out.clear();
    Statement statement;
    int rc = Prepare(db, sql, statement);
    if (rc != SQLITE_OK) return rc;
    for (int row = 0; (rc = sqlite3_step(statement.get())) == SQLITE_ROW; ++row) {
        if (row >= 3) continue;
        const unsigned char* text = sqlite3_column_text(statement.get(), 0);
        if (row > 0) out += "; ";
        if (text) out.append(reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_column_bytes(statement.get(), 0)));
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int QueryInt(sqlite3* db, const char* sql, sqlite3_int64& out) {
    out = 0;
    Statement statement;
    int rc = Prepare(db, sql, statement);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(statement.get());
    if (rc == SQLITE_ROW) out = sqlite3_column_int64(statement.get(), 0);
    return rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// string_view::data() may be null for an empty view, and SQLite binds a null pointer as NULL,
// not as an empty value: always hand it a real pointer.
const char* DataOf(std::string_view text) { return text.data() ? text.data() : ""; }

// The bound bytes must stay alive until the statement is reset: every caller resets at once.
int BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    return sqlite3_bind_text64(statement, index, DataOf(text), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

int BindBlob(sqlite3_stmt* statement, int index, std::string_view bytes) {
    return sqlite3_bind_blob64(statement, index, DataOf(bytes), bytes.size(), SQLITE_STATIC);
}

std::string ColumnBytes(sqlite3_stmt* statement, int column) {
    // Per SQLite's rules: fetch the pointer first, then the size.
    const void* data = sqlite3_column_type(statement, column) == SQLITE_BLOB
                           ? sqlite3_column_blob(statement, column)
                           : static_cast<const void*>(sqlite3_column_text(statement, column));
    const int size = sqlite3_column_bytes(statement, column);
    if (!data || size <= 0) return {};
    return std::string(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

const char* StorageClassName(int storageClass) {
    switch (storageClass) {
        case SQLITE_INTEGER: return "INTEGER";
        case SQLITE_FLOAT: return "REAL";
        case SQLITE_TEXT: return "TEXT";
        case SQLITE_BLOB: return "BLOB";
        default: return "NULL";
    }
}

// Whether a failure to open says the file itself is bad (move it aside) rather than the
// situation (locked, read-only, disk full, out of memory: the file may be fine, keep it).
bool IsDamage(int rc) {
    switch (rc & 0xff) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_FORMAT:
        case SQLITE_CANTOPEN:
        case SQLITE_MISMATCH:
        case SQLITE_ERROR:  // a statement of ours failed to prepare: not our table layout
            return true;
        default:
            return false;
    }
}

std::string LocalTimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

fs::path WithSuffix(const fs::path& path, std::string_view suffix) {
    fs::path out = path;
    out += std::string(suffix);
    return out;
}

// Renames the store file and its -wal/-shm companions to "<path>.corrupt-<stamp>[-n]".
// The WAL must travel with its database: left behind, SQLite would replay it into the fresh file.
bool MoveAside(const fs::path& path, fs::path& aside, std::string& error) {
    const fs::path base = WithSuffix(path, ".corrupt-" + LocalTimeStamp());
    aside = base;
    for (int n = 2; Exists(aside) || Exists(WithSuffix(aside, "-wal")); ++n) aside = WithSuffix(base, "-" + std::to_string(n));

    std::error_code ec;
    if (Exists(path)) {
        fs::rename(path, aside, ec);
        if (ec) {
            error = ec.message();
            return false;
        }
    }
    for (const char* companion : {"-wal", "-shm"}) {
        const fs::path from = WithSuffix(path, companion);
        if (!Exists(from)) continue;
        fs::rename(from, WithSuffix(aside, companion), ec);
        if (ec) {
            error = std::string("could not move ") + companion + ": " + ec.message();
            return false;
        }
    }
    return true;
}

// Replaces bytes that are not valid UTF-8 with U+FFFD (JSON text must be UTF-8).
std::string ToValidUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        std::uint32_t codePoint = 0;
        std::uint32_t smallest = 0;
        if (lead < 0x80) {
            length = 1;
            codePoint = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            codePoint = lead & 0x1Fu;
            smallest = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            codePoint = lead & 0x0Fu;
            smallest = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            codePoint = lead & 0x07u;
            smallest = 0x10000;
        }
        bool valid = length > 0 && i + length <= text.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            codePoint = (codePoint << 6) | (next & 0x3Fu);
        }
        valid = valid && codePoint >= smallest && codePoint <= 0x10FFFF && (codePoint < 0xD800 || codePoint > 0xDFFF);
        if (valid) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return out;
}

// The shortest decimal that reads back as the same float, so 0.1f dumps as 0.1.
double ForJson(float value) {
    if (!std::isfinite(value)) return static_cast<double>(value);
    return std::strtod(fmt::format("{}", value).c_str(), nullptr);
}

// Reads every row of the prefs table into `cache` (the store's map; a template only because its
// type is private to the class). Rows are outside input (an older build, a hand edit): a row that
// does not fit is skipped with a warning. Answers SQLITE_OK or the failing step's code.
template <typename Cache>
int LoadRows(sqlite3* db, const fs::path& path, Log& log, Cache& cache) {
    using Value = typename Cache::mapped_type;
    Statement select;
    int rc = Prepare(db, kSelectAllSql, select);
    if (rc != SQLITE_OK) return rc;
    sqlite3_stmt* row = select.get();
    while ((rc = sqlite3_step(row)) == SQLITE_ROW) {
        const int keyClass = sqlite3_column_type(row, 0);
        std::string key = ColumnBytes(row, 0);
        const bool typeKnown = sqlite3_column_type(row, 1) == SQLITE_INTEGER;
        const sqlite3_int64 type = typeKnown ? sqlite3_column_int64(row, 1) : 0;
        const int valueClass = sqlite3_column_type(row, 2);
        const auto skip = [&](std::string_view why) { log.Warning(kLogSkippedRow, path.string(), key, why); };

        if (keyClass != SQLITE_TEXT) {
            skip(fmt::format("key stored as {}", StorageClassName(keyClass)));
        } else if (type == kTypeInt && valueClass == SQLITE_INTEGER) {
            const sqlite3_int64 value = sqlite3_column_int64(row, 2);
            if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
                skip(fmt::format("int {} out of range", value));
            else
                cache.insert_or_assign(std::move(key), Value{static_cast<int32_t>(value)});
        } else if (type == kTypeFloat && (valueClass == SQLITE_FLOAT || valueClass == SQLITE_INTEGER)) {
            const double value = sqlite3_column_double(row, 2);
            if (std::isnan(value) || (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max()))
                skip(fmt::format("float {} out of range", value));
            else
                cache.insert_or_assign(std::move(key), Value{static_cast<float>(value)});
        } else if (type == kTypeString && (valueClass == SQLITE_BLOB || valueClass == SQLITE_TEXT)) {
            cache.insert_or_assign(std::move(key), Value{ColumnBytes(row, 2)});
        } else if (!typeKnown || (type != kTypeInt && type != kTypeFloat && type != kTypeString)) {
            skip("unknown type");
        } else {
            skip(fmt::format("type {} with value stored as {}", type, StorageClassName(valueClass)));
        }
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// "file:" URI of `path` for SQLite, with the characters a URI gives a meaning to escaped.
std::string FileUri(const fs::path& path, std::string_view query) {
    std::string uri = "file:";
    std::error_code ec;
    const fs::path absolute = fs::absolute(path, ec);
    for (const char ch : (ec ? path : absolute).string()) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '%' || c == '?' || c == '#' || c < 0x21 || c >= 0x7f) uri += fmt::format("%{:02X}", c);
        else uri += ch;
    }
    return uri + "?" + std::string(query);
}

// Whether this process may read `path` at all (a file without read permission is no damage).
bool Readable(const fs::path& path) { return ::access(path.c_str(), R_OK) == 0; }

}  // namespace

struct KeyValueStore::Connection {
    // Declared first so it is destroyed last, after the statements.
    std::unique_ptr<sqlite3, DatabaseDeleter> db;
    Statement upsert;
    Statement remove;
    Statement removeAll;
};

// ---------------------------------------------------------------------------------------------
// Open and recovery
// ---------------------------------------------------------------------------------------------
KeyValueStore::KeyValueStore(Log& log) : _log(log) {}

KeyValueStore::~KeyValueStore() { Close(); }

void KeyValueStore::Close() { _connection.reset(); }

bool KeyValueStore::Open(const fs::path& path) {
    Close();
    _cache.clear();
    _path.clear();
    _open = true;

    if (path.empty()) {
        FallBackToMemory(path, "no path given");
        return false;
    }
    if (path.has_parent_path()) {
        std::error_code ec;
        fs::create_directories(path.parent_path(), ec);
        if (ec) {
            FallBackToMemory(path, "cannot create folder '" + path.parent_path().string() + "': " + ec.message());
            return false;
        }
    }

    std::string reason;
    Attempt attempt = TryOpenFile(path, reason);
    std::error_code statusError;
    if (attempt != Attempt::Ok && fs::is_regular_file(path, statusError)) {
        if (!Readable(path)) {
            // No damage: the file is there and may well be fine. It is left as it is.
            FallBackToMemory(path, fmt::format("{}; the file cannot be read: {}", reason, std::strerror(errno)));
            return false;
        }
        // Perhaps only writing fails (a read-only file or folder, no space left): what can be
        // read plays on in memory, and the file is left as it is for a later start.
        if (LoadReadOnly(path)) {
            _log.Warning(kLogReadOnly, path.string(), reason, _cache.size());
            return false;
        }
    }
    if (attempt == Attempt::Damaged) {
        fs::path aside;
        std::string moveError;
        if (MoveAside(path, aside, moveError)) {
            _log.Error(kLogMovedAside, path.string(), reason, aside.string());
            attempt = TryOpenFile(path, reason);
        } else {
            reason += "; moving it aside failed: " + moveError;
        }
    }
    if (attempt != Attempt::Ok) {
        FallBackToMemory(path, reason);
        return false;
    }
    _path = path;
    _log.Info(kLogOpened, path.string(), _cache.size());
    return true;
}

void KeyValueStore::OpenInMemory() {
    Close();
    _cache.clear();
    _path.clear();
    _open = true;
}

void KeyValueStore::FallBackToMemory(const fs::path& path, std::string_view why) {
    Close();
    _path.clear();
    _log.Error(kLogInMemory, path.string(), why);
}

bool KeyValueStore::LoadReadOnly(const fs::path& path) {
    // Read-only first (it sees the WAL too); then as an immutable file, for a folder where not
    // even SQLite's shared-memory index beside the file can be made (the WAL is not read then:
    // a store closed cleanly has none).
    for (const char* query : {"mode=ro", "immutable=1"}) {
        sqlite3* raw = nullptr;
        const std::string uri = FileUri(path, query);
        int rc = sqlite3_open_v2(uri.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        const std::unique_ptr<sqlite3, DatabaseDeleter> db(raw);
        if (rc != SQLITE_OK) continue;
        std::string text;
        rc = QueryText(raw, "PRAGMA quick_check", text);
        if (rc == SQLITE_OK && text != "ok") return false;  // damaged: moved aside by the caller
        if ((rc & 0xff) == SQLITE_NOTADB || (rc & 0xff) == SQLITE_CORRUPT) return false;
        if (rc != SQLITE_OK) continue;
        Cache cache;
        if (LoadRows(raw, path, _log, cache) != SQLITE_OK) continue;
        Close();
        _path.clear();
        _cache = std::move(cache);
        return true;
    }
    return false;
}

KeyValueStore::Attempt KeyValueStore::TryOpenFile(const fs::path& path, std::string& reason) {
    // Only a regular file that is there can be damaged and moved aside; a folder or device at the
    // path is a setup mistake, left alone.
    std::error_code statusError;
    const bool existed = fs::is_regular_file(path, statusError);
    auto connection = std::make_unique<Connection>();
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.string().c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    connection->db.reset(raw);  // SQLite hands out a handle even when opening fails
    const auto fail = [&](int code) {
        reason = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(code);
        return existed && IsDamage(code) ? Attempt::Damaged : Attempt::Unavailable;
    };
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3* db = raw;
    if (sqlite3_db_readonly(db, "main") == 1) {
        // Keep the file as it is; a later start with write access picks it up again.
        reason = "the file is read-only";
        return Attempt::Unavailable;
    }

    // Until the file has passed its checks, closing must leave it (and its WAL) as found, so the
    // copy moved aside holds exactly what was on disk.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);

    std::string text;
    if ((rc = QueryText(db, "PRAGMA quick_check", text)) != SQLITE_OK) return fail(rc);
    if (text != "ok") {
        reason = "integrity check failed: " + text;
        return existed ? Attempt::Damaged : Attempt::Unavailable;
    }
#if defined(__EMSCRIPTEN__)
    // The browser's file system has no shared memory for a WAL index: a rollback journal, and
    // the page copies the file into IndexedDB after each commit.
    if ((rc = QueryText(db, "PRAGMA journal_mode = DELETE", text)) != SQLITE_OK) return fail(rc);
#else
    if ((rc = QueryText(db, "PRAGMA journal_mode = WAL", text)) != SQLITE_OK) return fail(rc);
    if (text != "wal") _log.Warning(kLogNotWal, path.string(), text);
#endif
    if ((rc = sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr)) != SQLITE_OK) return fail(rc);

    sqlite3_int64 version = 0;
    if ((rc = QueryInt(db, "PRAGMA user_version", version)) != SQLITE_OK) return fail(rc);
    if (version == 0) {
        rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) {
            const std::string setVersion = fmt::format("PRAGMA user_version = {}", kSchemaVersion);
            rc = sqlite3_exec(db, setVersion.c_str(), nullptr, nullptr, nullptr);
        }
        if (rc == SQLITE_OK) rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            const Attempt result = fail(rc);
            if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return result;
        }
    }
    // Migrations go here: one step per version (1 -> 2, ...), each in a transaction with its user_version bump.
    if (version > kSchemaVersion) _log.Warning(kLogNewerSchema, path.string(), version, kSchemaVersion, kSchemaVersion);

    constexpr unsigned kPersistent = SQLITE_PREPARE_PERSISTENT;
    if ((rc = Prepare(db, kUpsertSql, connection->upsert, kPersistent)) != SQLITE_OK) return fail(rc);
    if ((rc = Prepare(db, kDeleteSql, connection->remove, kPersistent)) != SQLITE_OK) return fail(rc);
    if ((rc = Prepare(db, kDeleteAllSql, connection->removeAll, kPersistent)) != SQLITE_OK) return fail(rc);

    // Rows are outside input (an older build, a hand edit): a row that does not fit is skipped.
    Cache cache;
    rc = LoadRows(db, path, _log, cache);
    if (rc != SQLITE_OK) return fail(rc);

    // From here on a clean close checkpoints the WAL into the file as usual.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    _connection = std::move(connection);
    _cache = std::move(cache);
    return Attempt::Ok;
}

// ---------------------------------------------------------------------------------------------
// Reads and writes
// ---------------------------------------------------------------------------------------------
void KeyValueStore::Write(std::string_view key, Value value) {
    if (_connection) {
        sqlite3_stmt* upsert = _connection->upsert.get();
        int rc = BindText(upsert, 1, key);
        if (rc == SQLITE_OK) {
            if (const auto* i = std::get_if<int32_t>(&value)) {
                rc = sqlite3_bind_int64(upsert, 2, kTypeInt);
                if (rc == SQLITE_OK) rc = sqlite3_bind_int(upsert, 3, *i);
            } else if (const auto* f = std::get_if<float>(&value)) {
                rc = sqlite3_bind_int64(upsert, 2, kTypeFloat);
                if (rc == SQLITE_OK) rc = sqlite3_bind_double(upsert, 3, static_cast<double>(*f));
            } else {
                rc = sqlite3_bind_int64(upsert, 2, kTypeString);
                if (rc == SQLITE_OK) rc = BindBlob(upsert, 3, std::get<std::string>(value));
            }
        }
        // A failed bind would leave a NULL in its place: never step with one.
        if (rc == SQLITE_OK) rc = sqlite3_step(upsert);
        const bool committed = rc == SQLITE_DONE;
        if (!committed) _log.Error(kLogWriteFailed, key, sqlite3_errmsg(_connection->db.get()));
        sqlite3_reset(upsert);
        sqlite3_clear_bindings(upsert);
        if (committed && _onCommit) _onCommit();
    }
    if (auto it = _cache.find(key); it != _cache.end())
        it->second = std::move(value);
    else
        _cache.emplace(std::string(key), std::move(value));
}

void KeyValueStore::SetInt(std::string_view key, int32_t value) { Write(key, Value{value}); }

void KeyValueStore::SetFloat(std::string_view key, float value) {
    if (std::isnan(value)) {  // SQLite would store NULL, and the next start would drop the key
        _log.Warning(kLogNaN, key);
        return;
    }
    Write(key, Value{value});
}

void KeyValueStore::SetString(std::string_view key, std::string_view value) { Write(key, Value{std::string(value)}); }

const KeyValueStore::Value* KeyValueStore::Find(std::string_view key) const {
    const auto it = _cache.find(key);
    return it == _cache.end() ? nullptr : &it->second;
}

int32_t KeyValueStore::GetInt(std::string_view key, int32_t defaultValue) const {
    const Value* value = Find(key);
    const auto* i = value ? std::get_if<int32_t>(value) : nullptr;
    return i ? *i : defaultValue;
}

float KeyValueStore::GetFloat(std::string_view key, float defaultValue) const {
    const Value* value = Find(key);
    const auto* f = value ? std::get_if<float>(value) : nullptr;
    return f ? *f : defaultValue;
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const Value* value = Find(key);
    const auto* s = value ? std::get_if<std::string>(value) : nullptr;
    return s ? *s : std::string(defaultValue);
}

bool KeyValueStore::HasKey(std::string_view key) const { return Find(key) != nullptr; }

std::optional<KeyValueStore::ValueType> KeyValueStore::TypeOf(std::string_view key) const {
    const Value* value = Find(key);
    if (!value) return std::nullopt;
    if (std::holds_alternative<int32_t>(*value)) return ValueType::Int;
    if (std::holds_alternative<float>(*value)) return ValueType::Float;
    return ValueType::String;
}

std::string_view KeyValueStore::TypeName(ValueType type) {
    switch (type) {
        case ValueType::Int: return "int";
        case ValueType::Float: return "float";
        case ValueType::String: return "string";
    }
    return "?";
}

void KeyValueStore::DeleteKey(std::string_view key) {
    if (_connection) {
        sqlite3_stmt* remove = _connection->remove.get();
        int rc = BindText(remove, 1, key);
        if (rc == SQLITE_OK) rc = sqlite3_step(remove);
        const bool committed = rc == SQLITE_DONE;
        if (!committed) _log.Error(kLogDeleteFailed, key, sqlite3_errmsg(_connection->db.get()));
        sqlite3_reset(remove);
        sqlite3_clear_bindings(remove);
        if (committed && _onCommit) _onCommit();
    }
    if (auto it = _cache.find(key); it != _cache.end()) _cache.erase(it);
}

void KeyValueStore::DeleteAll() {
    if (_connection) {
        sqlite3_stmt* removeAll = _connection->removeAll.get();
        const bool committed = sqlite3_step(removeAll) == SQLITE_DONE;
        if (!committed) _log.Error(kLogDeleteAllFailed, sqlite3_errmsg(_connection->db.get()));
        sqlite3_reset(removeAll);
        if (committed && _onCommit) _onCommit();
    }
    _cache.clear();
}

void KeyValueStore::Save() {
    if (!_connection) return;
    sqlite3* db = _connection->db.get();
    if (sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) != SQLITE_OK)
        _log.Warning(kLogCheckpointFailed, _path.string(), sqlite3_errmsg(db));
}

// ---------------------------------------------------------------------------------------------
// Listing and JSON
// ---------------------------------------------------------------------------------------------
void KeyValueStore::SetEntries(const std::vector<Entry>& entries) {
    for (const Entry& e : entries) switch (e.type) {
            case ValueType::Int: SetInt(e.key, e.intValue); break;
            case ValueType::Float: SetFloat(e.key, e.floatValue); break;
            case ValueType::String: SetString(e.key, e.stringValue); break;
        }
}

std::vector<KeyValueStore::Entry> KeyValueStore::Entries() const {
    std::vector<Entry> entries;
    entries.reserve(_cache.size());
    for (const auto& [key, value] : _cache) {
        Entry& entry = entries.emplace_back(Entry{key, ValueType::Int, 0, 0.0f, {}});
        if (const auto* i = std::get_if<int32_t>(&value)) {
            entry.intValue = *i;
        } else if (const auto* f = std::get_if<float>(&value)) {
            entry.type = ValueType::Float;
            entry.floatValue = *f;
        } else {
            entry.type = ValueType::String;
            entry.stringValue = std::get<std::string>(value);
        }
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    return entries;
}

nlohmann::json KeyValueStore::ToJson() const {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [key, value] : _cache) {
        nlohmann::json& item = out[ToValidUtf8(key)];
        if (const auto* i = std::get_if<int32_t>(&value)) {
            item = {{"type", TypeName(ValueType::Int)}, {"value", *i}};
        } else if (const auto* f = std::get_if<float>(&value)) {
            item = {{"type", TypeName(ValueType::Float)}, {"value", ForJson(*f)}};
        } else {
            item = {{"type", TypeName(ValueType::String)}, {"value", ToValidUtf8(std::get<std::string>(value))}};
        }
    }
    return out;
}

}  // namespace engine
