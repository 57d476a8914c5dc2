/*
 * Exercises a key-value store kept in an SQLite file: typed values, damaged files, failed writes,
 * a killed process and files that cannot be written. Most tests open a store in an inner scope so
 * that its destructor closes it, then open the same path again to see what reached the disk. A
 * shared log captures messages, and its counts show whether a problem was reported exactly once or
 * not at all. Tests that change process limits, give up root or kill a writer do so in a forked
 * child, which reports back over a pipe. Damage is made by editing the file's bytes or planting
 * rows directly, always while no store has the file open.
 */
#include "engine/store/KeyValueStore.h"

#include <gtest/gtest.h>

// Only to plant rows the store itself never writes (an older build, a hand edit).
#include <sqlite3.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <regex>
#include <string>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;
using ValueType = KeyValueStore::ValueType;

// Returns an empty string both for an empty file and for one whose size cannot be read, so a
// caller comparing contents should first know that the expected bytes are not empty.
std::string ReadBytes(const fs::path& path) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (ec) return {};
    std::string bytes(static_cast<std::size_t>(size), '\0');
    std::ifstream in(path, std::ios::binary);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// Replaces the whole content. The stream closes when the function returns, so the bytes are
// written out before a caller opens the store. The parent folder has to exist already, because a
// file stream creates none.
void WriteBytes(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The generator's sequence is fixed by the C++ standard, so the same size and seed give the same
// bytes on each call. Tests rely on this to rebuild expected contents from a seed instead of
// keeping a copy.
std::string RandomBytes(std::size_t size, unsigned seed) {
    std::mt19937 gen(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(gen() & 0xFF);
    return bytes;
}

class KeyValueStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id, test name and random number keep runs going on at the same time out of
        // each other's folders.
        _dir = fs::temp_directory_path() /
               fmt::format("slingfall-store-{}-{}-{}", ::getpid(), info->name(), std::random_device{}());
        // A parameterised test's name contains a slash, which adds a level to the path, so the
        // nested form of folder creation is needed here.
        fs::create_directories(_dir);
        _log.SetFilter(LogLevel::None);  // captured, not printed
    }
    void TearDown() override {
        // The error-code overload keeps a failed removal from throwing out of the teardown.
        std::error_code ec;
        fs::remove_all(_dir, ec);
    }

    // One folder down, so Open has a folder to create.
    fs::path StorePath() const { return _dir / "data" / "store.db"; }

    // Files in the store's folder whose names start with `prefix`, sorted.
    std::vector<fs::path> FilesStartingWith(const std::string& prefix) const {
        std::vector<fs::path> found;
        for (const auto& item : fs::directory_iterator(StorePath().parent_path()))
            if (item.path().filename().string().rfind(prefix, 0) == 0) found.push_back(item.path());
        // Sorting puts a file before others that extend its name: the moved database comes first,
        // then its "-shm", then its "-wal". The damage test picks files by these positions.
        std::sort(found.begin(), found.end());
        return found;
    }

    fs::path _dir;
    // Shared by the stores a test opens in its own process, so counts add up across reopens until
    // ClearLines. Forked children build their own Log and report its counts as text, since the
    // parent cannot see changes to their memory.
    Log _log;
};

// --- Values --------------------------------------------------------------------------------------

struct ValueCase {
    std::string key;
    ValueType type;
    // Only the value field that matches the type carries meaning; the other two stay at zero or
    // empty.
    int32_t intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

// These three builders fill the one field that belongs to the type, so that a case cannot disagree
// with its own type.
ValueCase Int(std::string key, int32_t v) { return {std::move(key), ValueType::Int, v, 0, {}}; }
ValueCase Float(std::string key, float v) { return {std::move(key), ValueType::Float, 0, v, {}}; }
ValueCase String(std::string key, std::string v) { return {std::move(key), ValueType::String, 0, 0, std::move(v)}; }

std::vector<ValueCase> ValueCases() {
    using F = std::numeric_limits<float>;
    using I = std::numeric_limits<int32_t>;
    // The keys must stay distinct, the empty one included, because the reopen test compares the
    // number of stored entries with the size of this list. Strings with a nul inside pass their
    // length explicitly, since a plain literal would stop at the first nul: "key\0with nul" counts
    // 12 characters.
    return {
        Int("Level_Mode3", 1),
        Int("int zero", 0),
        Int("int min", I::min()),
        Int("int max", I::max()),
        Float("float half", 0.5f),
        Float("float whole", 4.0f),  // must not come back from the file as an int
        Float("float negative zero", -0.0f),
        Float("float denormal", F::denorm_min()),
        Float("float max", F::max()),
        Float("float lowest", F::lowest()),
        Float("float infinity", F::infinity()),
        Float("float -infinity", -F::infinity()),
        String("string empty", ""),
        String("string plain", "Ball_Red"),
        String("玩家名字", "你好，世界"),
        String("string with nul", std::string("a\0b\0", 4)),
        String(std::string("key\0with nul", 12), "nul in the key"),
        String("string not utf-8", "\xff\xfe\x80 \xc3"),
        String("string large", RandomBytes(200'000, 7)),
        String("'); DROP TABLE prefs; --", "\"'; DELETE FROM prefs; --"),
        Int("", 42),
    };
}

void Set(KeyValueStore& store, const ValueCase& c) {
    // Empty texts go in as null-data views, the way a defaulted std::string_view arrives.
    const auto view = [](const std::string& text) { return text.empty() ? std::string_view{} : std::string_view(text); };
    // Picks the setter by type. The switch has no default branch, so a type added to the enum
    // needs its own case here or it would set nothing.
    switch (c.type) {
        case ValueType::Int: store.SetInt(view(c.key), c.intValue); break;
        case ValueType::Float: store.SetFloat(view(c.key), c.floatValue); break;
        case ValueType::String: store.SetString(view(c.key), view(c.stringValue)); break;
    }
}

// The value reads back exactly (floats bit for bit), and the other getters answer their defaults.
void ExpectHolds(const KeyValueStore& store, const ValueCase& c) {
    // The key is cut to 40 bytes to keep the failure trace short.
    SCOPED_TRACE("key '" + c.key.substr(0, 40) + "'");
    // ASSERT leaves only this helper, not the calling test, so the remaining cases are still
    // checked after one missing key.
    ASSERT_TRUE(store.HasKey(c.key));
    EXPECT_EQ(store.TypeOf(c.key), c.type) << "the stored type is reported as it was set";
    // No case stores any of these three defaults, so a getter that returns one has really fallen
    // back and not read a value.
    const int32_t intDefault = -777;
    const float floatDefault = -7.5f;
    const std::string stringDefault = "default";
    // For each type exactly one getter should answer the stored value. With an int of 3, GetInt
    // gives 3 while GetFloat gives -7.5 and GetString gives "default": no conversion between types
    // takes place.
    const int32_t expectedInt = c.type == ValueType::Int ? c.intValue : intDefault;
    const float expectedFloat = c.type == ValueType::Float ? c.floatValue : floatDefault;
    const std::string expectedString = c.type == ValueType::String ? c.stringValue : stringDefault;
    EXPECT_EQ(store.GetInt(c.key, intDefault), expectedInt);
    // Comparing bits tells -0.0f (0x80000000) from 0.0f (0x00000000), which == treats as equal.
    EXPECT_EQ(std::bit_cast<uint32_t>(store.GetFloat(c.key, floatDefault)), std::bit_cast<uint32_t>(expectedFloat))
        << store.GetFloat(c.key, floatDefault) << " vs " << expectedFloat;
    const std::string got = store.GetString(c.key, stringDefault);
    // The size is compared separately so that a failure says something useful even though the
    // contents are not printed.
    EXPECT_EQ(got.size(), expectedString.size());
    EXPECT_TRUE(got == expectedString);  // not printed: may be 200 kB of noise
}

TEST_F(KeyValueStoreTest, EveryValueReadsBackInMemoryAndAfterReopen) {
    const auto cases = ValueCases();
    {
        KeyValueStore memory(_log);
        memory.OpenInMemory();
        EXPECT_TRUE(memory.IsOpen());
        EXPECT_TRUE(memory.IsInMemory());
        // All values are set before the first one is checked, so a key that disturbs another one
        // shows up.
        for (const auto& c : cases) Set(memory, c);
        for (const auto& c : cases) ExpectHolds(memory, c);
    }
    {
        // The scope closes this store before the same file is opened again, so the values checked
        // below can only have come from the file.
        KeyValueStore store(_log);
        ASSERT_TRUE(store.Open(StorePath()));
        EXPECT_FALSE(store.IsInMemory());
        EXPECT_EQ(store.Path(), StorePath());
        for (const auto& c : cases) Set(store, c);
        for (const auto& c : cases) ExpectHolds(store, c);
    }
    KeyValueStore reopened(_log);
    ASSERT_TRUE(reopened.Open(StorePath()));
    for (const auto& c : cases) ExpectHolds(reopened, c);
    // An equal count shows that no key was lost, merged with another or added, including the keys
    // with a nul or SQL text in them.
    EXPECT_EQ(reopened.Entries().size(), cases.size());
    EXPECT_FALSE(reopened.HasKey("prefs"));
    // A row that does not fit is skipped with a warning on load, so a count of zero also shows
    // that each row was accepted.
    EXPECT_EQ(_log.Count(LogLevel::Warning) + _log.Count(LogLevel::Error), 0u);
}

TEST_F(KeyValueStoreTest, MissingKeysAnswerTheDefault) {
    KeyValueStore store(_log);
    ASSERT_TRUE(store.Open(StorePath()));
    store.SetInt("present", 5);
    EXPECT_FALSE(store.HasKey("absent"));
    EXPECT_EQ(store.TypeOf("absent"), std::nullopt);
    EXPECT_EQ(store.GetInt("absent", 9), 9);
    // Without a second argument the default is 0.
    EXPECT_EQ(store.GetInt("absent"), 0);
    EXPECT_EQ(store.GetFloat("absent", 2.5f), 2.5f);
    EXPECT_EQ(store.GetString("absent", "fallback"), "fallback");
    EXPECT_FALSE(store.HasKey("Present"));  // keys are case-sensitive
}

TEST_F(KeyValueStoreTest, SettingAnotherTypeReplacesTheKey) {
    // Each step overwrites the same key with another type; after each, and after a reopen, only
    // the latest type answers.
    const std::vector<ValueCase> steps = {Int("k", 3), String("k", "three"), Float("k", 3.25f), Int("k", -3)};
    // From the second step on, the file already holds the key with the previous type, so each step
    // tests a replacement on disk as well as in memory.
    for (const auto& step : steps) {
        {
            KeyValueStore store(_log);
            ASSERT_TRUE(store.Open(StorePath()));
            Set(store, step);
            ExpectHolds(store, step);
            // One entry means the new type took the key's place and was not stored beside the old
            // one.
            EXPECT_EQ(store.Entries().size(), 1u);
        }
        KeyValueStore reopened(_log);
        ASSERT_TRUE(reopened.Open(StorePath()));
        ExpectHolds(reopened, step);
        EXPECT_EQ(reopened.Entries().size(), 1u);
    }
}

TEST_F(KeyValueStoreTest, DeletesLastAcrossReopen) {
    {
        KeyValueStore store(_log);
        ASSERT_TRUE(store.Open(StorePath()));
        store.SetInt("a", 1);
        store.SetString("b", "two");
        store.SetFloat("c", 3.0f);
        store.DeleteKey("b");
        // Deleting a key that does not exist has to be harmless: the error count at the end of the
        // test covers this call too.
        store.DeleteKey("never set");
        EXPECT_FALSE(store.HasKey("b"));
        EXPECT_EQ(store.GetString("b", "gone"), "gone");
    }
    {
        // This second session proves that the single deletion reached the file, then empties the
        // store for the third one to check.
        KeyValueStore store(_log);
        ASSERT_TRUE(store.Open(StorePath()));
        EXPECT_TRUE(store.HasKey("a"));
        EXPECT_FALSE(store.HasKey("b"));
        EXPECT_TRUE(store.HasKey("c"));
        store.DeleteAll();
        EXPECT_TRUE(store.Entries().empty());
        store.SetInt("after", 7);  // the store still takes writes after DeleteAll
    }
    KeyValueStore store(_log);
    ASSERT_TRUE(store.Open(StorePath()));
    // Only the key set after DeleteAll may remain. If "a" or "c" came back here, the deletion
    // would have changed memory but not the file.
    ASSERT_EQ(store.Entries().size(), 1u);
    EXPECT_EQ(store.GetInt("after"), 7);
    EXPECT_EQ(_log.Count(LogLevel::Error), 0u);
}

TEST_F(KeyValueStoreTest, NaNIsRefusedAndTheKeyKeepsItsValue) {
    {
        KeyValueStore store(_log);
        ASSERT_TRUE(store.Open(StorePath()));
        store.SetFloat("volume", 0.75f);
        // The refusal must leave the earlier 0.75 in place, neither replacing it nor removing the
        // key.
        store.SetFloat("volume", std::numeric_limits<float>::quiet_NaN());
        EXPECT_EQ(store.GetFloat("volume"), 0.75f);
        EXPECT_TRUE(_log.Contains("'volume'", LogLevel::Warning));
        // For a key with no earlier value, a refused set must not create an entry either.
        store.SetFloat("fresh", std::numeric_limits<float>::quiet_NaN());
        EXPECT_FALSE(store.HasKey("fresh"));
    }
    // Reopening checks that the refused value did not slip into the file while memory looked
    // right.
    KeyValueStore store(_log);
    ASSERT_TRUE(store.Open(StorePath()));
    EXPECT_EQ(store.GetFloat("volume"), 0.75f);
    EXPECT_FALSE(store.HasKey("fresh"));
}

TEST_F(KeyValueStoreTest, EntriesAndJsonListEveryKeySortedBytewise) {
    KeyValueStore store(_log);
    store.OpenInMemory();
    // The keys go in out of order on purpose, so the sorted result below cannot be mere insertion
    // order.
    store.SetString("name", "x");
    store.SetInt("Level_Mode3", 1);
    store.SetFloat("f", 0.1f);
    store.SetString("键", "值");

    const auto entries = store.Entries();
    std::vector<std::string> keys;
    for (const auto& e : entries) keys.push_back(e.key);
    // Order follows unsigned byte values: 'L' is 0x4C, 'f' 0x66, 'n' 0x6E, and the Chinese key
    // starts with 0xE9. A case-insensitive sort would put "f" first, and a comparison of signed
    // bytes would put the Chinese key first.
    EXPECT_EQ(keys, (std::vector<std::string>{"Level_Mode3", "f", "name", "键"}));
    EXPECT_EQ(entries[0].type, ValueType::Int);
    EXPECT_EQ(entries[0].intValue, 1);
    EXPECT_EQ(entries[1].type, ValueType::Float);
    EXPECT_EQ(entries[1].floatValue, 0.1f);
    EXPECT_EQ(entries[2].type, ValueType::String);
    EXPECT_EQ(entries[2].stringValue, "x");

    const auto expected = nlohmann::json::parse(R"({
        "Level_Mode3": {"type": "int", "value": 1},
        "f": {"type": "float", "value": 0.1},
        "name": {"type": "string", "value": "x"},
        "键": {"type": "string", "value": "值"}
    })");
    EXPECT_EQ(store.ToJson(), expected) << store.ToJson().dump();
    // The float shows as the player set it, not as 0.10000000149011612.
    EXPECT_NE(store.ToJson().dump().find("\"value\":0.1}"), std::string::npos) << store.ToJson().dump();

    // Bytes that are not UTF-8 must not make the dump throw (--prefs-dump at exit).
    store.SetString("bad\xff", std::string("\xc3\x28\0\xe2\x82", 5));
    std::string dumped;
    EXPECT_NO_THROW(dumped = store.ToJson().dump());
    // The stray 0xFF byte appears in the dump as U+FFFD, the replacement character, whose UTF-8
    // form is EF BF BD.
    EXPECT_NE(dumped.find("bad\xEF\xBF\xBD"), std::string::npos) << dumped;
    EXPECT_EQ(store.GetString("bad\xff"), std::string("\xc3\x28\0\xe2\x82", 5));  // the store keeps the bytes
}

// --- Files that cannot be used -------------------------------------------------------------------

// Writes a real store with enough rows to span many pages, closed cleanly (WAL checkpointed).
std::string MakeRealStoreBytes(const fs::path& path) {
    // A log of its own keeps this helper's messages out of the counts the calling test checks.
    Log log;
    log.SetFilter(LogLevel::None);
    {
        KeyValueStore store(log);
        // An empty result signals failure; the damage test's size check turns it into a test
        // failure.
        if (!store.Open(path)) return {};
        // 300 values of 100 bytes make 30,000 bytes before keys and overhead, more than seven
        // pages of 4096 bytes, so the cuts made by the damage cases land inside real data.
        for (int i = 0; i < 300; ++i) store.SetString(fmt::format("key{}", i), RandomBytes(100, static_cast<unsigned>(i)));
    }
    std::string bytes = ReadBytes(path);
    // The scratch file goes away once its bytes are in memory, so the next case can use the same
    // path for a new store.
    fs::remove(path);
    return bytes;
}

// A real store whose key index has a garbled page while every table page is intact: loading
// reads fine, but every later write through the index would fail.
std::string MakeStoreWithGarbledIndex(const fs::path& path) {
    std::string bytes = MakeRealStoreBytes(path);
    // The bytes go back to disk only so that SQLite can be asked where the index lives. The
    // garbling itself is done on the copy in memory.
    WriteBytes(path, bytes);
    sqlite3* db = nullptr;
    sqlite3_int64 root = 0;
    if (sqlite3_open(path.string().c_str(), &db) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        // The schema table lists the root page of each table and index. Asking for it keeps the
        // helper independent of where SQLite happened to place the index.
        sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_schema WHERE type = 'index' AND tbl_name = 'prefs'", -1,
                           &statement, nullptr);
        if (sqlite3_step(statement) == SQLITE_ROW) root = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    fs::remove(path);
    constexpr std::size_t kPage = 4096;
    // SQLite numbers pages from 1, so root page 2 starts at byte 4096 and page 3 at byte 8192.
    // This holds only while the store uses pages of 4096 bytes.
    const auto offset = static_cast<std::size_t>(root - 1) * kPage;
    // A root of 0 means the query found no index, and page 1 holds the file header and schema,
    // which must stay intact here. In both cases, or when the page would run past the end, the
    // empty result makes the test fail visibly.
    if (root < 2 || offset + kPage > bytes.size()) return {};
    // Exactly one page is replaced by the same number of bytes, so the file keeps its length and
    // only a check of the index content can notice.
    bytes.replace(offset, kPage, RandomBytes(kPage, 9));
    return bytes;
}

struct DamageCase {
    const char* name;
    std::function<std::string(const fs::path&)> mainBytes;  // given a scratch path
    bool withCompanions;                                    // stale -wal and -shm next to it
    // Text that must appear in the one error line, showing that the damage was recognised for the
    // expected reason.
    const char* reasonFragment;
};

TEST_F(KeyValueStoreTest, DamagedFileIsMovedAsideAndTheStoreStartsFresh) {
    // The cases run from files that were never databases to ones that look healthy at first. A cut
    // at 5000 keeps page 1 and 904 bytes of page 2; a cut at 60 ends within SQLite's 100-byte
    // header; dropping 3 * 4096 bytes leaves whole pages but fewer than the header promises.
    const std::vector<DamageCase> cases = {
        {"garbage", [](const fs::path&) { return RandomBytes(3000, 1); }, false, "not a database"},
        {"garbage with -wal and -shm", [](const fs::path&) { return RandomBytes(8192, 2); }, true, "not a database"},
        {"text file", [](const fs::path&) { return std::string(5000, 'x'); }, false, "not a database"},
        {"database cut inside page 2",
         [](const fs::path& scratch) { return MakeRealStoreBytes(scratch).substr(0, 5000); }, false, "malformed"},
        {"database cut inside its header",
         [](const fs::path& scratch) { return MakeRealStoreBytes(scratch).substr(0, 60); }, false, "malformed"},
        {"database missing its last pages",
         [](const fs::path& scratch) {
             const std::string bytes = MakeRealStoreBytes(scratch);
             return bytes.substr(0, bytes.size() - 3 * 4096);
         },
         false, "malformed"},
        {"index page garbled", MakeStoreWithGarbledIndex, false, "integrity check"},
    };
    // The expected suffix is eight digits, a dash and six digits, with nothing after it. That is
    // enough because each case starts in an empty folder, where no earlier copy can claim the
    // name.
    const std::regex asideName(R"(store\.db\.corrupt-\d{8}-\d{6})");

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the folder and the log makes the file and error counts below belong to this
        // case alone.
        fs::remove_all(StorePath().parent_path());
        fs::create_directories(StorePath().parent_path());
        _log.ClearLines();

        const std::string original = c.mainBytes(_dir / "scratch.db");
        // 60 bytes is the length of the shortest case. The check mainly catches the empty string a
        // builder returns when it fails.
        ASSERT_GE(original.size(), 60u);
        WriteBytes(StorePath(), original);
        const std::string wal = RandomBytes(4000, 3);
        if (c.withCompanions) {
            WriteBytes(fs::path(StorePath().string() + "-wal"), wal);
            WriteBytes(fs::path(StorePath().string() + "-shm"), RandomBytes(32768, 4));
        }

        {
            KeyValueStore store(_log);
            // Open must succeed as a file store: damage costs the old contents, but later changes
            // are still kept on disk.
            ASSERT_TRUE(store.Open(StorePath()));
            EXPECT_FALSE(store.IsInMemory());
            EXPECT_TRUE(store.Entries().empty());
            EXPECT_EQ(store.GetInt("key1", 5), 5);
            store.SetInt("after recovery", 11);
        }

        // The probe itself may create -wal/-shm next to a damaged database: they travel too.
        const auto aside = FilesStartingWith("store.db.corrupt-");
        ASSERT_FALSE(aside.empty());
        const fs::path& moved = aside[0];
        EXPECT_TRUE(std::regex_match(moved.filename().string(), asideName)) << moved;
        EXPECT_TRUE(ReadBytes(moved) == original);
        // Anything else that was moved must carry the main copy's full name plus "-shm" or "-wal",
        // so that SQLite would still pair the files up.
        for (std::size_t i = 1; i < aside.size(); ++i)
            EXPECT_TRUE(aside[i] == fs::path(moved.string() + "-shm") || aside[i] == fs::path(moved.string() + "-wal")) << aside[i];
        if (c.withCompanions) {
            // Three files are expected: the database, "-shm" and "-wal" in sorted order, which
            // makes index 2 the WAL.
            ASSERT_EQ(aside.size(), 3u);
            // The WAL holds data and must be untouched; the -shm is only an index SQLite rebuilds.
            EXPECT_TRUE(ReadBytes(aside[2]) == wal);
        }
        // A WAL may exist at the old path, since the fresh store can create one, but it must not
        // be the stale one, which does not belong to the new database.
        EXPECT_FALSE(fs::exists(StorePath().string() + "-wal") && ReadBytes(StorePath().string() + "-wal") == wal);

        ASSERT_EQ(_log.Count(LogLevel::Error), 1u);
        // The line is copied out so that its parts can be checked one by one: the original path,
        // the place the file was moved to and the reason.
        std::string errorLine;
        for (const auto& l : _log.Lines())
            if (l.level == LogLevel::Error) errorLine = l.text;
        EXPECT_NE(errorLine.find(StorePath().string()), std::string::npos) << errorLine;
        EXPECT_NE(errorLine.find(moved.string()), std::string::npos) << errorLine;
        EXPECT_NE(errorLine.find(c.reasonFragment), std::string::npos) << errorLine;

        // The fresh store at the old path is a working file store.
        KeyValueStore reopened(_log);
        ASSERT_TRUE(reopened.Open(StorePath()));
        EXPECT_EQ(reopened.GetInt("after recovery"), 11);
        // Still one error after the reopen: the replacement file must not be taken for damage in
        // turn.
        EXPECT_EQ(_log.Count(LogLevel::Error), 1u);
    }
}

TEST_F(KeyValueStoreTest, EachDamagedFileKeepsItsOwnAsideCopy) {
    // Two damaged files within the same second must not overwrite each other's aside copy.
    for (unsigned seed : {1u, 2u, 3u}) {
        fs::create_directories(StorePath().parent_path());
        // From the second round on, this overwrites the fresh database the previous round left.
        // That store was destroyed at the end of its loop body, so nothing holds the file open.
        WriteBytes(StorePath(), RandomBytes(2048, seed));
        KeyValueStore store(_log);
        ASSERT_TRUE(store.Open(StorePath()));
    }
    const auto aside = FilesStartingWith("store.db.corrupt-");
    ASSERT_EQ(aside.size(), 3u);
    std::vector<std::string> contents;
    for (const auto& path : aside) contents.push_back(ReadBytes(path));
    // The copies are matched by content, rebuilt from the seeds, because the order of their names
    // need not follow the order in which they were made.
    for (unsigned seed : {1u, 2u, 3u})
        EXPECT_NE(std::find(contents.begin(), contents.end(), RandomBytes(2048, seed)), contents.end()) << seed;
}

TEST_F(KeyValueStoreTest, NoFileStoreRunsInMemoryAndSaysSo) {
    struct Case {
        const char* name;
        fs::path path;
        std::function<void()> prepare;
    };
    const fs::path blocker = _dir / "not a folder";
    const fs::path folder = _dir / "folder.db";
    const std::vector<Case> cases = {
        {"parent is a file", blocker / "store.db", [&] { WriteBytes(blocker, "x"); }},
        {"path is a folder", folder, [&] { fs::create_directories(folder / "inside"); }},
    };
    // Open answers false when there is no file behind the store, yet the store counts as open and
    // takes writes. Callers therefore have to read false as "not kept", not as "unusable".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        _log.ClearLines();
        KeyValueStore store(_log);
        EXPECT_FALSE(store.Open(c.path));
        EXPECT_TRUE(store.IsOpen());
        EXPECT_TRUE(store.IsInMemory());
        EXPECT_TRUE(store.Path().empty());
        EXPECT_TRUE(_log.Contains("running in memory", LogLevel::Error));
        EXPECT_TRUE(_log.Contains(c.path.string(), LogLevel::Error));
        store.SetInt("still works", 4);
        EXPECT_EQ(store.GetInt("still works"), 4);
    }
    // What stood in the way is left as it was.
    EXPECT_EQ(ReadBytes(blocker), "x");
    EXPECT_TRUE(fs::is_directory(folder / "inside"));
    // An obstacle is not a damaged database, so nothing may have been renamed aside.
    for (const auto& item : fs::directory_iterator(_dir))
        EXPECT_EQ(item.path().filename().string().find(".corrupt-"), std::string::npos) << item.path();
}

TEST_F(KeyValueStoreTest, RowsThatDoNotFitAreSkippedWithAWarning) {
    {
        KeyValueStore store(_log);
        ASSERT_TRUE(store.Open(StorePath()));
        store.SetInt("good", 1);
    }
    {
        // The first store is closed by now, so this direct connection works on a finished file and
        // the next Open loads the planted rows.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(StorePath().string().c_str(), &db), SQLITE_OK);
        // The type column holds 1 for int, 2 for float and 3 for string, as the rows that load
        // show. The bad rows miss in different ways: 1099511627776 is 2 to the power 40, past the
        // int32_t maximum of 2147483647, and 1e300 is far above the largest float, about 3.4e38.
        const char* plant =
            "INSERT INTO prefs(key, type, value) VALUES"
            "('unknown type', 9, 1),"
            "('type as text', 'int', 1),"
            "('int as text', 1, 'abc'),"
            "('int too big', 1, 1099511627776),"
            "('float as blob', 2, x'00'),"
            "('float too big', 2, 1e300),"
            "('string null', 3, NULL),"
            "(x'626c6f62206b6579', 1, 1),"       // "blob key", stored as a BLOB
            "('float written as int', 2, 3),"    // a hand edit writing 3 for 3.0: taken
            "('string written as text', 3, 'hi')";
        char* error = nullptr;
        // EXPECT rather than ASSERT, so that a failed insert still reaches the calls that free the
        // message and close the connection.
        EXPECT_EQ(sqlite3_exec(db, plant, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
    }
    _log.ClearLines();
    {
        KeyValueStore store(_log);
        ASSERT_TRUE(store.Open(StorePath()));
        EXPECT_EQ(_log.Count(LogLevel::Error), 0u);
        EXPECT_EQ(store.GetInt("good"), 1);
        EXPECT_EQ(store.GetFloat("float written as int"), 3.0f);
        EXPECT_EQ(store.GetString("string written as text"), "hi");
        const std::vector<std::string> skipped = {"unknown type", "type as text",  "int as text", "int too big",
                                                  "float as blob", "float too big", "string null", "blob key"};
        for (const auto& key : skipped) {
            EXPECT_FALSE(store.HasKey(key)) << key;
            EXPECT_TRUE(_log.Contains("'" + key + "'", LogLevel::Warning)) << key;
        }
        // The equal count means one warning for each skipped row and none for the rows that were
        // taken.
        EXPECT_EQ(_log.Count(LogLevel::Warning), skipped.size());
        store.SetInt("int as text", 12);  // overwrites the bad row
    }
    // The new value has to win on the next load as well, without the bad row getting in its way.
    KeyValueStore store(_log);
    ASSERT_TRUE(store.Open(StorePath()));
    EXPECT_EQ(store.GetInt("int as text"), 12);
}

// --- Durability ----------------------------------------------------------------------------------

// Runs `body` in a forked child; answers what the child wrote to its pipe and its wait status.
struct ChildResult {
    std::string output;
    // Raw status from waitpid, to be read with the WIFEXITED family of macros; -1 if the pipe
    // could not be made.
    int status = 0;
};

// The fork keeps lowered limits, ignored signals and a dropped root identity out of the test
// process. The body returns its findings as text because assertions that fail in the child would
// not count in the parent.
ChildResult RunInChild(const std::function<std::string()>& body) {
    int fds[2];
    if (::pipe(fds) != 0) return {"pipe failed", -1};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const std::string out = body();
        std::size_t done = 0;
        // A write to a pipe may take only part of the data, so the loop continues from where the
        // last one stopped. Exit code 2 marks a report that could not be delivered.
        while (done < out.size()) {
            const ssize_t n = ::write(fds[1], out.data() + done, out.size() - done);
            if (n <= 0) ::_exit(2);
            done += static_cast<std::size_t>(n);
        }
        ::_exit(0);  // skip the test runner's exit handlers in the child
    }
    ::close(fds[1]);
    ChildResult result;
    char buffer[4096];
    // Reads until every write end is closed, which is why the parent closes its own end first:
    // otherwise the read would never return 0. Draining before waitpid matters too, as a child
    // with more output than the pipe holds would block while the parent waited for it.
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        result.output.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    ::waitpid(pid, &result.status, 0);
    return result;
}

// The browser build copies the file into lasting storage on each commit: the listener must
// hear every write that reached the file, and nothing else.
TEST_F(KeyValueStoreTest, CommitListenerHearsEachWriteThatReachedTheFile) {
    KeyValueStore store(_log);
    ASSERT_TRUE(store.Open(StorePath()));
    int commits = 0;
    store.SetCommitListener([&commits] { ++commits; });
    store.SetInt("a", 1);
    store.SetString("b", "two");
    store.SetFloat("c", 3.0f);
    EXPECT_EQ(commits, 3);
    store.SetFloat("c", std::numeric_limits<float>::quiet_NaN());  // refused: nothing written
    EXPECT_EQ(commits, 3);
    store.DeleteKey("b");
    EXPECT_EQ(commits, 4);
    // Emptying the store counts as one commit, however many keys it removes.
    store.DeleteAll();
    EXPECT_EQ(commits, 5);
    // SetEntries commits each entry by itself here, so two entries take the count from 5 to 7.
    store.SetEntries({{"x", ValueType::Int, 5, 0, {}}, {"y", ValueType::String, 0, 0, "why"}});
    EXPECT_EQ(commits, 7);

    KeyValueStore memory(_log);
    memory.OpenInMemory();
    int memoryCommits = 0;
    memory.SetCommitListener([&memoryCommits] { ++memoryCommits; });
    memory.SetInt("a", 1);
    memory.DeleteKey("a");
    EXPECT_EQ(memoryCommits, 0);  // nothing reached a file
}

TEST_F(KeyValueStoreTest, CommitListenerIsNotCalledForAFailedWrite) {
    {
        // Puts a committed value on disk first, so the child's failing write is a replacement in
        // an existing store.
        KeyValueStore store(_log);
        ASSERT_TRUE(store.Open(StorePath()));
        store.SetString("progress", "old");
    }
    const fs::path path = StorePath();
    const ChildResult child = RunInChild([&path] {
        Log log;
        log.SetFilter(LogLevel::None);
        KeyValueStore store(log);
        if (!store.Open(path)) return std::string("open failed");
        int commits = 0;
        store.SetCommitListener([&commits] { ++commits; });
        ::signal(SIGXFSZ, SIG_IGN);
        // By default SIGXFSZ ends the process when a write passes the file size limit. With the
        // signal ignored, the write call returns an error instead, which the store can handle.
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        // Only the soft limit is lowered, so the saved one can be put back later without special
        // rights.
        const rlimit saved = limit;
        limit.rlim_cur = 1;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        store.SetString("progress", std::string(20'000, 'n'));  // the file cannot grow: fails
        // The count is taken before the limit is lifted, so it covers the failed write alone.
        const int failed = commits;
        ::setrlimit(RLIMIT_FSIZE, &saved);
        store.SetInt("written after", 5);
        return fmt::format("failed={} after={}", failed, commits);
    });
    ASSERT_TRUE(WIFEXITED(child.status) && WEXITSTATUS(child.status) == 0) << child.status;
    // 0 after the failed write and 1 after the next good one: the failure does not reach the
    // listener and does not silence it either.
    EXPECT_EQ(child.output, "failed=0 after=1");
}

TEST_F(KeyValueStoreTest, FailedWriteIsLoggedOnceAndPlayGoesOn) {
    {
        KeyValueStore store(_log);
        ASSERT_TRUE(store.Open(StorePath()));
        store.SetString("progress", "old");
    }
    const fs::path path = StorePath();
    const ChildResult child = RunInChild([&path] {
        Log log;
        log.SetFilter(LogLevel::None);
        KeyValueStore store(log);
        if (!store.Open(path)) return std::string("open failed");
        // Nothing may grow a file past 1 byte: the WAL append fails like a full disk.
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        const rlimit saved = limit;
        limit.rlim_cur = 1;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        store.SetString("progress", std::string(20'000, 'n'));
        // Everything here is read while the limit still holds: one error that names the key, and a
        // GetString that already answers the new 20,000 bytes although the file did not take them.
        const std::string report = fmt::format("errors={} names key={} cache={}", log.Count(LogLevel::Error),
                                               log.Contains("'progress'", LogLevel::Error),
                                               store.GetString("progress").size());
        ::setrlimit(RLIMIT_FSIZE, &saved);
        store.SetInt("written after", 5);  // the connection still works once space is back
        return fmt::format("{} errors after={}", report, log.Count(LogLevel::Error));
    });
    ASSERT_TRUE(WIFEXITED(child.status) && WEXITSTATUS(child.status) == 0) << child.status;
    // The error count stays at 1 after the later SetInt, so that write went through without a new
    // complaint.
    EXPECT_EQ(child.output, "errors=1 names key=true cache=20000 errors after=1");

    // The file kept the last committed value and took the later write.
    KeyValueStore store(_log);
    ASSERT_TRUE(store.Open(StorePath()));
    // Memory and file differ after a failed write: the child saw the new text until it ended,
    // while the next start gets the last value that was committed.
    EXPECT_EQ(store.GetString("progress"), "old");
    EXPECT_EQ(store.GetInt("written after"), 5);
    EXPECT_EQ(_log.Count(LogLevel::Error), 0u);
}

// Keys and values are computed from the index alone, so the parent can check what the child wrote
// without receiving the data itself.
std::string IntKey(uint32_t n) { return fmt::format("i{}", n); }
std::string StringKey(uint32_t n) { return fmt::format("s{}", n); }
// The product wraps modulo 2 to the power 32 and the cast then spreads it over negative values
// too: 2 gives 1013904226 and 6 gives -1253254618.
int32_t IntValue(uint32_t n) { return static_cast<int32_t>(n * 2654435761u); }
// Each value mixes multi-byte text with a nul in the middle. For 1 it is the text ending in "1",
// then a nul, then "3", so a string cut at the nul would fail the comparison.
std::string StringValue(uint32_t n) { return fmt::format("关卡 {}", n) + std::string("\0", 1) + std::to_string(n * 3); }

TEST_F(KeyValueStoreTest, AcknowledgedWritesSurviveSigkill) {
    constexpr uint32_t kWrites = 20'000;
    // Far below kWrites, so that the kill arrives while the child is still writing.
    constexpr uint32_t kKillAfter = 2'000;
    const fs::path path = StorePath();

    // RunInChild does not fit here, because it waits for the child to finish, while this parent
    // has to kill it in the middle of its work.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::close(fds[0]);
        Log log;
        log.SetFilter(LogLevel::None);
        KeyValueStore store(log);
        // The child leaves through _exit with its own code for each failure, and the parent prints
        // the status if the child stops early.
        if (!store.Open(path)) ::_exit(3);
        for (uint32_t n = 0; n < kWrites; ++n) {
            // Even indexes store ints and odd ones store strings, so both kinds of write are in
            // progress around the kill.
            if (n % 2 == 0)
                store.SetInt(IntKey(n), IntValue(n));
            else
                store.SetString(StringKey(n), StringValue(n));
            // The acknowledgement goes out only once Set has returned.
            if (::write(fds[1], &n, sizeof n) != static_cast<ssize_t>(sizeof n)) ::_exit(4);
        }
        ::_exit(0);
    }
    ::close(fds[1]);

    // Acknowledgements arrive in order; keep reading after the kill to collect those in flight.
    uint32_t acknowledged = 0;
    bool killed = false;
    // Holds the bytes of an index that a read has cut in two. With 6 bytes received, 4 make one
    // index and 2 wait here for the next read.
    std::string pending;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        ASSERT_GT(n, 0);
        pending.append(buffer, static_cast<std::size_t>(n));
        std::size_t used = 0;
        for (; used + sizeof(uint32_t) <= pending.size(); used += sizeof(uint32_t)) {
            uint32_t index = 0;
            std::memcpy(&index, pending.data() + used, sizeof index);
            // The indexes must arrive as 0, 1, 2 and so on, so the counter doubles as the next
            // expected index and as the number of confirmed writes.
            ASSERT_EQ(index, acknowledged);
            ++acknowledged;
        }
        pending.erase(0, used);
        // The flag makes sure the signal is sent once, although the loop goes on and the count
        // stays above the threshold.
        if (!killed && acknowledged >= kKillAfter) {
            ::kill(pid, SIGKILL);
            killed = true;
        }
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(killed) << "the child stopped early, status " << status;
    // Rules out a child that ended by itself: without a real SIGKILL the checks below would prove
    // nothing about a crash.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child finished before the kill";
    EXPECT_LT(acknowledged, kWrites);

    KeyValueStore store(_log);
    ASSERT_TRUE(store.Open(path));
    // A killed writer leaves the WAL unfinished, which is normal for SQLite and must not be
    // reported or treated as damage.
    EXPECT_EQ(_log.Count(LogLevel::Warning) + _log.Count(LogLevel::Error), 0u);
    EXPECT_TRUE(FilesStartingWith("store.db.corrupt-").empty());
    // Every acknowledged write is there; at most the one in flight at the kill is there as well.
    const std::size_t present = store.Entries().size();
    // The child can be killed after a write was committed but before its acknowledgement was sent,
    // which explains the one extra entry. Fewer entries than acknowledged would mean lost data.
    EXPECT_TRUE(present == acknowledged || present == acknowledged + 1) << present << " vs " << acknowledged;
    // Checking each index below the entry count shows that the surviving writes form an unbroken
    // run from 0, with no gap before the last one.
    for (uint32_t n = 0; n < present; ++n) {
        if (n % 2 == 0) {
            ASSERT_TRUE(store.HasKey(IntKey(n))) << n;
            ASSERT_EQ(store.GetInt(IntKey(n)), IntValue(n)) << n;
        } else {
            ASSERT_TRUE(store.HasKey(StringKey(n))) << n;
            ASSERT_EQ(store.GetString(StringKey(n)), StringValue(n)) << n;
        }
    }
}

// --- A store that cannot be written --------------------------------------------------------------

// A returning player whose store cannot be written (read-only file or folder, a full disk at
// start) keeps what is in it: the entries are loaded, one warning says so, play goes on in memory
// and the file is left exactly as it was. A file that cannot even be read is left as it was too
// (it is no damage), and the store starts empty in memory.
struct UnwritableCase {
    const char* name;
    fs::perms folder;  // of the store's folder
    fs::perms file;    // of the store file
    bool diskFull;     // no file may grow by a byte (RLIMIT_FSIZE)
    bool readable;     // the entries are expected back
    LogLevel level;    // of the one line that says so
    const char* line;
};

// GoogleTest finds this function by argument lookup and prints the case's name; otherwise it would
// show the struct as raw bytes.
void PrintTo(const UnwritableCase& c, std::ostream* os) { *os << c.name; }

class UnwritableStoreTest : public KeyValueStoreTest, public ::testing::WithParamInterface<UnwritableCase> {};

TEST_P(UnwritableStoreTest, LoadsWhatCanBeReadAndLeavesTheFileAsItIs) {
    const UnwritableCase& c = GetParam();
    {
        // Two entries are stored while everything is still writable. The messages in the case list
        // count on that number.
        KeyValueStore store(_log);
        ASSERT_TRUE(store.Open(StorePath()));
        store.SetString("progress", "level 7");
        store.SetInt("diamonds", 120);
    }
    const fs::path folder = StorePath().parent_path();
    // Taken after the store has closed, so this is the settled file the later comparison refers
    // to.
    const std::string before = ReadBytes(StorePath());
    ASSERT_FALSE(before.empty());
    fs::permissions(StorePath(), c.file);
    fs::permissions(folder, c.folder);

    const fs::path path = StorePath();
    // True when either setting differs from the plain writable one. The disk-full case gives false
    // and so needs no change of user. In the others a child running as root switches group before
    // user, because once root is given up it could no longer change its group.
    const bool permissionsMatter = c.folder != fs::perms::all || c.file != (fs::perms::owner_read | fs::perms::owner_write);
    const ChildResult child = RunInChild([&] {
        // Permissions do not stop root: the child gives up root first when it has it.
        if (permissionsMatter && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            return std::string("skip: running as root, and root's writes cannot be stopped by chmod here (setuid failed)");
        Log log;
        log.SetFilter(LogLevel::None);
        if (c.diskFull) {
            ::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            // With a soft limit of 0 no regular file can be written at any offset. Pipes are not
            // subject to this limit, so the report still reaches the parent although the limit is
            // never lifted.
            limit.rlim_cur = 0;
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        KeyValueStore store(log);
        const bool file = store.Open(path);
        // Ends up holding the last line at warning level or above. The counts in the report show
        // whether it was the only one.
        std::string said;
        for (const auto& l : log.Lines())
            if (l.level >= LogLevel::Warning) said = l.text;
        // The first line has a fixed form that the parent compares as a whole. The log message
        // follows on the next line, because it contains a path that changes with each run.
        const std::string report =
            fmt::format("file={} memory={} progress='{}' diamonds={} warnings={} errors={}\n{}", file, store.IsInMemory(),
                        store.GetString("progress"), store.GetInt("diamonds"), log.Count(LogLevel::Warning),
                        log.Count(LogLevel::Error), said);
        store.SetInt("diamonds", 999);  // play goes on in memory
        return report + (store.GetInt("diamonds") == 999 ? "" : "\nthe set was lost");
    });
    // Permissions come back before any assertion can leave the test; otherwise the file could not
    // be read for comparison, and the teardown might fail to empty the folder.
    fs::permissions(folder, fs::perms::owner_all);
    fs::permissions(StorePath(), fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(WIFEXITED(child.status) && WEXITSTATUS(child.status) == 0) << child.status;
    // Skipping is decided in the parent, since the child can only hand back text. The 6 characters
    // cut off are the "skip: " marker.
    if (child.output.rfind("skip: ", 0) == 0) GTEST_SKIP() << child.output.substr(6);

    const std::string expected = c.readable ? "progress='level 7' diamonds=120" : "progress='' diamonds=0";
    const std::string counts = c.level == LogLevel::Warning ? "warnings=1 errors=0" : "warnings=0 errors=1";
    // Unreadable contents give the getters' own defaults, an empty string and 0, while readable
    // ones must come back although Open answered false.
    EXPECT_EQ(child.output.substr(0, child.output.find('\n')), "file=false memory=true " + expected + " " + counts);
    EXPECT_NE(child.output.find(c.line), std::string::npos) << child.output;
    EXPECT_NE(child.output.find(StorePath().string()), std::string::npos) << child.output;
    EXPECT_EQ(child.output.find("the set was lost"), std::string::npos);
    EXPECT_TRUE(ReadBytes(StorePath()) == before) << "the file is left exactly as it was";
    EXPECT_TRUE(FilesStartingWith("store.db.corrupt-").empty()) << "nothing is taken for damage";

    // Once it can be written again, the next start has everything, and nothing of the run above.
    KeyValueStore again(_log);
    ASSERT_TRUE(again.Open(StorePath()));
    EXPECT_EQ(again.GetString("progress"), "level 7");
    // 120 and not the 999 set in the child: changes made while the file could not be written end
    // with that run.
    EXPECT_EQ(again.GetInt("diamonds"), 120);
}

constexpr fs::perms kReadWrite = fs::perms::owner_read | fs::perms::owner_write;
// Reading is granted to group and others as well, because a child that has given up root is no
// longer the file's owner.
constexpr fs::perms kReadOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
// Used with the read-only folder, so that the file's own permissions allow writing for any user
// and the folder alone is the obstacle.
constexpr fs::perms kEveryoneReadWrite = kReadWrite | fs::perms::group_read | fs::perms::group_write |
                                         fs::perms::others_read | fs::perms::others_write;
// Read and execute let the store find and open the file, but without write permission no new file,
// such as a -wal or -shm, can be created beside it.
constexpr fs::perms kFolderReadOnly = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                      fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;

// Each case blocks writing in one way only, so its message can be tied to that cause. The names
// become part of the test names, where GoogleTest accepts only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnwritableStoreTest,
    ::testing::Values(
        UnwritableCase{"ReadOnlyFile", fs::perms::all, kReadOnly, false, true, LogLevel::Warning,
                       "cannot be written (the file is read-only); its 2 entries are loaded and play goes on in memory: "
                       "changes will not be kept, the file is left as it is"},
        UnwritableCase{"ReadOnlyFolder", kFolderReadOnly, kEveryoneReadWrite, false, true, LogLevel::Warning,
                       "; its 2 entries are loaded and play goes on in memory"},
        UnwritableCase{"DiskFullAtStart", fs::perms::all, kReadWrite, true, true, LogLevel::Warning,
                       "cannot be written (disk I/O error); its 2 entries are loaded"},
        UnwritableCase{"NoPermissionToRead", fs::perms::all, fs::perms::none, false, false, LogLevel::Error,
                       "the file cannot be read: Permission denied); running in memory"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace engine
