/*
 * Converts tables between a .NET object graph and typed record fields, in either direction.
 * ReadRecords checks the root, its library and the dictionary type, then fills the places a sink
 * hands out, one record at a time. BuildGraph creates classes and objects in the layout that
 * ReadRecords accepts. Both work by position: index f means the same field in the shape, in the
 * sink's targets and in a record's values. Reading is strict, so a missing field, an unknown
 * member or another stored type ends it with an error that says where.
 */
#include "game/config/TableMapper.h"

#include "game/config/TableDump.h"

#include <fmt/format.h>

#include <array>
#include <string>

using nrbf::BinaryType;
using nrbf::Graph;
using nrbf::MemberType;
using nrbf::Object;
using nrbf::ObjectKind;
using nrbf::PrimitiveType;
using nrbf::Value;

// The switch has no default, so a compiler can warn when a new kind is not named here. The last
// return is reached only by a number outside the enum.
std::string_view FieldKindName(FieldKind kind) {
    switch (kind) {
        case FieldKind::Byte: return "Byte";
        case FieldKind::Boolean: return "Boolean";
        case FieldKind::UInt32: return "UInt32";
        case FieldKind::Int32: return "Int32";
        case FieldKind::String: return "String";
        case FieldKind::SkinWay: return "EGetSkinWay";
        case FieldKind::IntList: return "List<Int32>";
    }
    return "?";
}

namespace {

constexpr std::string_view kMscorlib = "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";
constexpr std::string_view kAssembly = "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
constexpr std::string_view kSkinWayClass = "Assets.Config.EGetSkinWay";
// The prefixes stop at the comma after the type name, so the version of the library that follows
// does not matter when a file is read.
constexpr std::string_view kDictionaryPrefix = "System.Collections.Generic.Dictionary`2[[System.UInt32,";
constexpr std::string_view kIntListPrefix = "System.Collections.Generic.List`1[[System.Int32,";

// Describes a stored value for an error message. Null and direct values are dealt with first,
// because what remains is dereferenced without a check and must be a reference.
std::string Found(const Graph& g, const Value& v) {
    if (v.IsNull()) return "null";
    if (v.IsPrimitive()) return nrbf::PrimitiveTypeName(v.type);
    const Object& o = *g.Deref(v);
    switch (o.kind) {
        case ObjectKind::String: return "String";
        case ObjectKind::Array: return "an array";
        case ObjectKind::Class: return g.ClassOf(o).name;
    }
    return "?";
}

std::string Expected(const Graph& g, const Value& v, FieldKind kind) {
    return fmt::format("expected {}, found {}", FieldKindName(kind), Found(g, v));
}

// Copies the used part of a stored list. A List keeps its elements in an array that may be longer
// than the list: 1, 2, 3 can be stored as _size 3 with four slots, and the fourth is ignored. The
// target is cleared first, so a null or a failed read leaves it empty.
bool ReadIntList(const Graph& g, const Value& v, std::vector<int>& list, std::string& error) {
    list.clear();
    if (v.IsNull()) return true;  // recomputed after loading anyway
    const Object* o = g.Deref(v);
    if (!o || o->kind != ObjectKind::Class || !g.ClassOf(*o).name.starts_with(kIntListPrefix)) {
        error = Expected(g, v, FieldKind::IntList);
        return false;
    }
    const auto& ci = g.ClassOf(*o);
    const std::size_t itemsAt = FindMember(ci, "_items");
    const std::size_t sizeAt = FindMember(ci, "_size");
    if (itemsAt == std::string::npos || sizeAt == std::string::npos) {
        error = "a List<Int32> without _items or _size";
        return false;
    }
    const Value& size = o->values[sizeAt];
    const Object* items = g.Deref(o->values[itemsAt]);
    if (!size.IsPrimitive() || size.type != PrimitiveType::Int32) {
        error = "List<Int32>._size is not an Int32";
        return false;
    }
    // The element type is checked once for the whole array, so the copy loop can take each slot as
    // an Int32.
    if (!items || items->kind != ObjectKind::Array || g.ArrayOf(*items).elementType.binaryType != BinaryType::Primitive ||
        g.ArrayOf(*items).elementType.primitive != PrimitiveType::Int32) {
        error = "List<Int32>._items is not an Int32 array";
        return false;
    }
    // Keeps the copy loop inside the array. The sign is tested before the cast, since a negative
    // size would turn into a huge unsigned number.
    if (size.AsInt64() < 0 || static_cast<std::size_t>(size.AsInt64()) > items->values.size()) {
        error = fmt::format("List<Int32>._size {} outside its array of {}", size.AsInt64(), items->values.size());
        return false;
    }
    list.reserve(static_cast<std::size_t>(size.AsInt64()));
    for (std::size_t i = 0; i < static_cast<std::size_t>(size.AsInt64()); ++i)
        list.push_back(static_cast<int>(items->values[i].AsInt64()));
    return true;
}

// Reads a field of kind `kind` from `v` straight into `target` (of the same kind). On failure
// says why in `error`.
bool ReadFieldInto(const Graph& g, const Value& v, FieldKind kind, const FieldTarget& target, std::string& error) {
    // The stored type must match exactly, with no widening: an Int32 in a UInt32 field is an
    // error, even when its value would fit.
    auto primitive = [&](PrimitiveType t) {
        if (v.IsPrimitive() && v.type == t) return true;
        error = Expected(g, v, kind);
        return false;
    };
    // Each case takes the pointer type that belongs to its kind. std::get throws when kind and
    // target disagree, so the caller must take both from the same field.
    switch (kind) {
        case FieldKind::Byte:
            if (!primitive(PrimitiveType::Byte)) return false;
            *std::get<std::uint8_t*>(target) = static_cast<std::uint8_t>(v.bits);
            return true;
        case FieldKind::Boolean:
            if (!primitive(PrimitiveType::Boolean)) return false;
            *std::get<bool*>(target) = v.bits != 0;
            return true;
        case FieldKind::UInt32:
            if (!primitive(PrimitiveType::UInt32)) return false;
            *std::get<std::uint32_t*>(target) = static_cast<std::uint32_t>(v.bits);
            return true;
        case FieldKind::Int32:
            if (!primitive(PrimitiveType::Int32)) return false;
            *std::get<std::int32_t*>(target) = static_cast<std::int32_t>(v.AsInt64());
            return true;
        case FieldKind::String: {
            std::string& out = *std::get<std::string*>(target);
            if (v.IsNull()) {  // the game treats a null text as empty
                out.clear();
                return true;
            }
            const Object* o = g.Deref(v);
            if (!o || o->kind != ObjectKind::String) {
                error = Expected(g, v, kind);
                return false;
            }
            out.assign(o->text);
            return true;
        }
        // Accepts a bare Int32 or an enum object holding one. The number is not compared with the
        // named enumerators; a value other than 1 or 2 is stored as it is.
        case FieldKind::SkinWay: {
            EGetSkinWay& out = *std::get<EGetSkinWay*>(target);
            if (v.IsPrimitive() && v.type == PrimitiveType::Int32) {
                out = static_cast<EGetSkinWay>(v.AsInt64());
                return true;
            }
            const Object* o = g.Deref(v);
            if (!o || o->kind != ObjectKind::Class || g.ClassOf(*o).name != kSkinWayClass) {
                error = Expected(g, v, kind);
                return false;
            }
            const auto& ci = g.ClassOf(*o);
            if (ci.memberNames.size() != 1 || ci.memberNames[0] != "value__" || !o->values[0].IsPrimitive() ||
                o->values[0].type != PrimitiveType::Int32) {
                error = "an EGetSkinWay without its one Int32 member value__";
                return false;
            }
            out = static_cast<EGetSkinWay>(o->values[0].AsInt64());
            return true;
        }
        case FieldKind::IntList: return ReadIntList(g, v, *std::get<std::vector<int>*>(target), error);
    }
    // Reached only when kind is a number outside the enum, as each named kind returns above.
    error = Expected(g, v, kind);
    return false;
}

// For a field stored twice (plain and declaring-type form): reads `v` as the same field and
// says whether it equals what `target` already holds.
bool ReadSameField(const Graph& g, const Value& v, FieldKind kind, const FieldTarget& target, bool& same, std::string& error) {
    // The second copy is read into a temporary of the held type, so the target keeps its first
    // value. Strings and lists compare by content. A failed read also sets same to false, so
    // callers must look at the return value first.
    return std::visit(
        [&](auto* held) {
            std::remove_pointer_t<decltype(held)> other{};
            const bool read = ReadFieldInto(g, v, kind, FieldTarget(&other), error);
            same = read && other == *held;
            return read;
        },
        target);
}

std::string_view SimpleLibraryName(std::string_view name) { return name.substr(0, name.find(',')); }

}  // namespace

// Passes records to the sink in file order and stops at the first problem. Records before the bad
// one have then already been delivered, so a caller that wants all or nothing must keep the
// results apart until this returns success.
engine::Status TableMapper::ReadRecords(const Graph& g, const TableShape& shape, RecordSink& sink) {
    using S = engine::Status;
    const Object& root = g.Root();
    if (root.kind != ObjectKind::Class) return S::Fail(fmt::format("the root object is not a {}", shape.tableClass));
    const auto& rci = g.ClassOf(root);
    if (rci.name != shape.tableClass)
        return S::Fail(fmt::format("the root object is a {}, not a {}", rci.name, shape.tableClass));
    // The system flag is tested first because a system class has no library entry to look up; the
    // message makes the same distinction.
    if (rci.system || SimpleLibraryName(g.LibraryName(rci.libraryId)) != "Assembly-CSharp")
        return S::Fail(fmt::format("{} comes from library \"{}\", not Assembly-CSharp", rci.name,
                                   rci.system ? std::string_view("mscorlib") : g.LibraryName(rci.libraryId)));
    // The root may hold m_Datas under its plain name, its prefixed name or both. Any other member
    // means the file has data this mapping would drop, so it is refused.
    for (const auto& m : rci.memberNames)
        if (!MemberNameIs(m, "m_Datas")) return S::Fail(fmt::format("{}: unknown member '{}'", rci.name, m));
    auto layout = FindTableLayout(g);
    if (!layout) return S::Fail(layout.Error());
    const std::string& dictName = g.ClassOf(*layout->dictionary).name;
    // The first test fixes the key type, the second the record type. The brackets before the class
    // name and the comma after it make the match exact: "],[Assets.Config.GameParams," is not
    // found where the type is Assets.Config.GameParamsConfig.
    if (!dictName.starts_with(kDictionaryPrefix) || dictName.find(fmt::format("],[{},", shape.recordClass)) == std::string::npos)
        return S::Fail(fmt::format("m_Datas is a {}, not a dictionary from UInt32 to {}", dictName, shape.recordClass));
    // A table that was never filled is a success with no records, and the sink is not called at
    // all.
    if (!layout->pairs) return {};

    // Per record class layout (one in practice): which member feeds which field.
    struct ClassMap {
        std::size_t classIndex;
        std::vector<std::vector<std::size_t>> membersOfField;
    };
    std::vector<ClassMap> maps;
    // Works out once per class which members feed each field. The pointer refers into the vector
    // and is good only until the next call adds an entry, so the loop below asks again for each
    // record.
    auto mapFor = [&](const Object& rec, std::string& error) -> const ClassMap* {
        for (const auto& m : maps)
            if (m.classIndex == rec.classIndex) return &m;
        const auto& ci = g.ClassOf(rec);
        ClassMap map{rec.classIndex, std::vector<std::vector<std::size_t>>(shape.fields.size())};
        for (std::size_t i = 0; i < ci.memberNames.size(); ++i) {
            // The field count serves as "not found", as valid indexes are below it.
            std::size_t field = shape.fields.size();
            for (std::size_t f = 0; f < shape.fields.size(); ++f)
                if (MemberNameIs(ci.memberNames[i], shape.fields[f].first)) field = f;
            if (field == shape.fields.size()) {
                error = fmt::format("{} has an unknown member '{}'", ci.name, ci.memberNames[i]);
                return nullptr;
            }
            // A field can collect more than one member, for example "Priority" and
            // "SkinDataBase+Priority"; the read loop then requires them to agree.
            map.membersOfField[field].push_back(i);
        }
        // Guarantees at least one member for each field. Without this check a missing field would
        // keep whatever its target held before.
        for (std::size_t f = 0; f < shape.fields.size(); ++f)
            if (map.membersOfField[f].empty()) {
                error = fmt::format("{} has no field '{}'", ci.name, shape.fields[f].first);
                return nullptr;
            }
        maps.push_back(std::move(map));
        return &maps.back();
    };

    // Where "key" and "value" are in a pair class (one in practice).
    struct PairMap {
        std::size_t classIndex, keyAt, valueAt;
    };
    std::vector<PairMap> pairMaps;
    // Neither lookup result is tested, because FindTableLayout has already rejected entries
    // without a key or value. The reference is valid until a new pair class is added, which is why
    // it is used only within one pass of the loop.
    auto pairMapFor = [&](const Object& kv) -> const PairMap& {
        for (const auto& m : pairMaps)
            if (m.classIndex == kv.classIndex) return m;
        const auto& kci = g.ClassOf(kv);
        pairMaps.push_back({kv.classIndex, FindMember(kci, "key"), FindMember(kci, "value")});
        return pairMaps.back();
    };

    const auto pairs = layout->pairs->values;
    sink.Reserve(pairs.size());
    std::string error;
    // Lets the name comparison be skipped while records keep the class already accepted. The
    // starting value matches no class, so the first record is compared by name.
    std::size_t recordClass = static_cast<std::size_t>(-1);  // the class last seen to be the record class
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const Object& kv = *g.Deref(pairs[i]);
        const PairMap& pm = pairMapFor(kv);
        const Value& key = kv.values[pm.keyAt];
        const Value& value = kv.values[pm.valueAt];
        if (!key.IsPrimitive() || key.type != PrimitiveType::UInt32)
            return S::Fail(fmt::format("entry {} (byte {}): the key is {}, not a UInt32", i, kv.offset, Found(g, key)));
        const auto k = static_cast<std::uint32_t>(key.bits);
        const Object* rec = g.Deref(value);
        if (!rec || rec->kind != ObjectKind::Class ||
            (rec->classIndex != recordClass && g.ClassOf(*rec).name != shape.recordClass))
            return S::Fail(fmt::format("record with key {} (byte {}): a {} where a {} belongs", k, kv.offset, Found(g, value),
                                       shape.recordClass));
        recordClass = rec->classIndex;
        const ClassMap* map = mapFor(*rec, error);
        if (!map) return S::Fail(fmt::format("record with key {} (byte {}): {}", k, rec->offset, error));
        const auto& ci = g.ClassOf(*rec);
        // The sink must supply one target for each field, in shape order and of the matching kind.
        // The targets are filled before End is called for the record.
        const std::span<const FieldTarget> targets = sink.Begin();
        for (std::size_t f = 0; f < shape.fields.size(); ++f) {
            const auto& members = map->membersOfField[f];
            for (std::size_t n = 0; n < members.size(); ++n) {
                bool same = true;
                // The first member is written to the target and later ones are only compared with
                // it. If "Priority" holds 5 and "SkinDataBase+Priority" holds 6, loading fails
                // with both names in the message.
                const bool read = n == 0 ? ReadFieldInto(g, rec->values[members[n]], shape.fields[f].second, targets[f], error)
                                         : ReadSameField(g, rec->values[members[n]], shape.fields[f].second, targets[f], same, error);
                if (!read)
                    return S::Fail(fmt::format("record with key {} (byte {}), field '{}': {}", k, rec->offset,
                                               ci.memberNames[members[n]], error));
                if (!same)
                    return S::Fail(fmt::format("record with key {} (byte {}): fields '{}' and '{}' differ", k, rec->offset,
                                               ci.memberNames[members[0]], ci.memberNames[members[n]]));
            }
        }
        // The sink can refuse a finished record, and its error ends the read unchanged.
        if (auto s = sink.End(k, rec->offset); !s) return s;
    }
    return {};
}

// Replays the growth of a Dictionary filled one entry at a time, because the result depends on the
// steps. For 10 records the size goes 3, then 7 (first prime from 6), then 17 (first prime from
// 14). Asking directly for a prime of at least 10 would give 11.
std::int32_t TableMapper::DictionaryHashSize(std::size_t count) {
    // .NET's HashHelpers: the primes a Dictionary grows through (to the first one at least
    // twice the old size).
    static constexpr std::array<std::int32_t, 72> kPrimes = {
        3,       7,       11,      17,      23,      29,      37,      47,      59,      71,      89,      107,
        131,     163,     197,     239,     293,     353,     431,     521,     631,     761,     919,     1103,
        1327,    1597,    1931,    2333,    2801,    3371,    4049,    4861,    5839,    7013,    8419,    10103,
        12143,   14591,   17519,   21023,   25229,   30293,   36353,   43627,   52361,   62851,   75431,   90523,
        108631,  130363,  156437,  187751,  225307,  270371,  324449,  389357,  467237,  560689,  672827,  807403,
        968897,  1162687, 1395263, 1674319, 2009191, 2411033, 2893249, 3471899, 4166287, 4999559, 5999471, 7199369};
    auto getPrime = [](std::int64_t min) -> std::int64_t {
        for (auto p : kPrimes)
            if (p >= min) return p;
        // Beyond the table, odd numbers are tried by division up to their square root. Setting the
        // lowest bit makes the start odd, so steps of two stay on odd numbers.
        for (std::int64_t i = min | 1; i < (std::int64_t{1} << 31); i += 2) {
            bool prime = true;
            for (std::int64_t d = 3; d * d <= i && prime; d += 2) prime = i % d != 0;
            // .NET also passes over primes that are one more than a multiple of 101, so the same
            // ones are skipped here.
            if (prime && (i - 1) % 101 != 0) return i;
        }
        return min;
    };
    // A dictionary that never received an entry has no buckets, so its size is 0 and not the first
    // prime.
    if (count == 0) return 0;
    std::int64_t size = getPrime(0);
    while (static_cast<std::int64_t>(count) > size) size = getPrime(2 * size);
    return static_cast<std::int32_t>(size);
}

// Gives the array length of a List grown by single additions: nothing when empty, then 4, doubling
// when full. Counts 1 to 4 give 4, 5 gives 8 and 9 gives 16.
std::size_t TableMapper::ListCapacity(std::size_t count) {
    if (count == 0) return 0;
    std::size_t capacity = 4;
    while (capacity < count) capacity *= 2;
    return capacity;
}

// Describes the classes first, then adds objects and links them by index. Each record's values
// must follow shape.fields in number, order and kind; this is not checked here. Objects are added
// before their values are set, so a parent can come ahead of the children it refers to.
nrbf::Graph TableMapper::BuildGraph(const TableShape& shape, const std::vector<RecordValues>& records) {
    nrbf::GraphBuilder builder;
    Graph& g = builder.Get();
    // Classes from the game's assembly carry this id to point at the library entry below; system
    // classes are flagged as such and carry 0.
    constexpr std::int32_t kLib = 2;
    g.libraries.push_back({kLib, std::string(kAssembly)});
    // Generic type names embed the full assembly name of each argument. ReadRecords looks for this
    // same bracket and comma pattern, so a change of spelling here must be matched there.
    const std::string recordType = fmt::format("[{}, {}]", shape.recordClass, kAssembly);
    const std::string dictName = fmt::format("System.Collections.Generic.Dictionary`2[[System.UInt32, {}],{}]", kMscorlib, recordType);
    const std::string comparerName = fmt::format("System.Collections.Generic.GenericEqualityComparer`1[[System.UInt32, {}]]", kMscorlib);
    const std::string pairName = fmt::format("System.Collections.Generic.KeyValuePair`2[[System.UInt32, {}],{}]", kMscorlib, recordType);
    const std::string listName = fmt::format("System.Collections.Generic.List`1[[System.Int32, {}]]", kMscorlib);

    auto prim = [](PrimitiveType t) { return MemberType{BinaryType::Primitive, t, {}, 0}; };
    auto sysClass = [](std::string name) { return MemberType{BinaryType::SystemClass, PrimitiveType::None, std::move(name), 0}; };
    // Returns an index, not a reference, because adding further classes can move the vector's
    // contents.
    auto addClass = [&](nrbf::ClassInfo ci) {
        ci.hasTypes = true;
        g.classes.push_back(std::move(ci));
        return g.classes.size() - 1;
    };
    // Ids follow the order of creation, so moving a call that adds an object changes the ids of
    // the objects after it.
    auto addObject = [&](nrbf::Object o) {
        o.id = static_cast<std::int32_t>(g.objects.size() + 1);
        return builder.AddObject(o);
    };
    // inlineValue is true for pairs and enums, which are value types in .NET, and false for
    // objects that are held by reference.
    auto classObject = [&](std::size_t classIndex, bool inlineValue) {
        nrbf::Object o;
        o.kind = ObjectKind::Class;
        o.classIndex = classIndex;
        o.inlineValue = inlineValue;
        return addObject(std::move(o));
    };

    const bool filled = !records.empty();
    const std::size_t rootClass =
        addClass({std::string(shape.tableClass), false, kLib, true, {"m_Datas"}, {sysClass(dictName)}});
    nrbf::ClassInfo dictInfo{dictName, true, 0, true, {"Version", "Comparer", "HashSize"},
                             {prim(PrimitiveType::Int32), sysClass(comparerName), prim(PrimitiveType::Int32)}};
    // An empty dictionary leaves this member out of its class altogether. FindTableLayout relies
    // on that: an absent member means no records, while a null one is an error.
    if (filled) {
        dictInfo.memberNames.push_back("KeyValuePairs");
        dictInfo.memberTypes.push_back(sysClass(pairName + "[]"));
    }
    const std::size_t dictClass = addClass(std::move(dictInfo));
    const std::size_t comparerClass = addClass({comparerName, true, 0, true, {}, {}});
    const std::size_t pairClass = addClass({pairName, true, 0, true, {"key", "value"},
                                            {prim(PrimitiveType::UInt32),
                                             MemberType{BinaryType::Class, PrimitiveType::None, std::string(shape.recordClass), kLib}}});
    // Members are declared in the order of shape.fields, which lets each record's values be set by
    // position without any names.
    nrbf::ClassInfo recordInfo{std::string(shape.recordClass), false, kLib, true, {}, {}};
    for (const auto& [name, kind] : shape.fields) {
        recordInfo.memberNames.emplace_back(name);
        switch (kind) {
            case FieldKind::Byte: recordInfo.memberTypes.push_back(prim(PrimitiveType::Byte)); break;
            case FieldKind::Boolean: recordInfo.memberTypes.push_back(prim(PrimitiveType::Boolean)); break;
            case FieldKind::UInt32: recordInfo.memberTypes.push_back(prim(PrimitiveType::UInt32)); break;
            case FieldKind::Int32: recordInfo.memberTypes.push_back(prim(PrimitiveType::Int32)); break;
            case FieldKind::String: recordInfo.memberTypes.push_back({BinaryType::String, PrimitiveType::None, {}, 0}); break;
            case FieldKind::SkinWay:
                recordInfo.memberTypes.push_back({BinaryType::Class, PrimitiveType::None, std::string(kSkinWayClass), kLib});
                break;
            case FieldKind::IntList: recordInfo.memberTypes.push_back(sysClass(listName)); break;
        }
    }
    const std::size_t recordClass = addClass(std::move(recordInfo));
    const std::size_t enumClass = addClass({std::string(kSkinWayClass), false, kLib, true, {"value__"}, {prim(PrimitiveType::Int32)}});
    const std::size_t listClass = addClass({listName, true, 0, true, {"_items", "_size", "_version"},
                                            {MemberType{BinaryType::PrimitiveArray, PrimitiveType::Int32, {}, 0},
                                             prim(PrimitiveType::Int32), prim(PrimitiveType::Int32)}});

    const std::size_t root = classObject(rootClass, false);
    const std::size_t dict = classObject(dictClass, false);
    const std::size_t comparer = classObject(comparerClass, false);
    g.root = root;
    builder.SetValues(root, {Value::Ref(dict)});
    const auto count = static_cast<std::int64_t>(records.size());
    // Version equals the record count, as if each record had been added once to a new dictionary.
    const Value dictValues[] = {Value::Signed(PrimitiveType::Int32, count), Value::Ref(comparer),
                                Value::Signed(PrimitiveType::Int32, DictionaryHashSize(records.size()))};
    // The graph of an empty table ends here, with three dictionary values for the three members
    // declared above.
    if (!filled) {
        builder.SetValues(dict, dictValues);
        return builder.Finish();
    }

    // An array object; its values come later.
    auto arrayObject = [&](nrbf::ArrayInfo info) {
        nrbf::Object o;
        o.kind = ObjectKind::Array;
        o.arrayIndex = static_cast<std::uint32_t>(builder.AddArray(std::move(info)));
        return addObject(o);
    };
    // The array is created before the pairs it will hold, so that the dictionary can refer to it;
    // its elements are set after the loop, once the pairs exist.
    nrbf::ArrayInfo pairsInfo;
    pairsInfo.record = nrbf::RecordType::BinaryArray;
    pairsInfo.lengths = {static_cast<std::int32_t>(records.size())};
    pairsInfo.elementType = sysClass(pairName);
    const std::size_t pairs = arrayObject(std::move(pairsInfo));
    builder.SetValues(dict, {dictValues[0], dictValues[1], dictValues[2], Value::Ref(pairs)});

    std::size_t emptyItems = static_cast<std::size_t>(-1);  // empty lists share one empty array
    auto intArray = [&](const std::vector<int>& list) {
        if (list.empty() && emptyItems != static_cast<std::size_t>(-1)) return emptyItems;
        nrbf::ArrayInfo info;
        info.record = nrbf::RecordType::ArraySinglePrimitive;
        info.elementType = prim(PrimitiveType::Int32);
        // The array has the list's grown capacity, not its length: five numbers take eight slots,
        // the last three filled with 0, and _size tells the reader where to stop.
        const std::size_t capacity = ListCapacity(list.size());
        info.lengths = {static_cast<std::int32_t>(capacity)};
        const std::size_t index = arrayObject(std::move(info));
        std::vector<Value> values;
        values.reserve(capacity);
        for (std::size_t i = 0; i < capacity; ++i)
            values.push_back(Value::Signed(PrimitiveType::Int32, i < list.size() ? list[i] : 0));
        builder.SetValues(index, values);
        // Remembers the first empty array, so later empty lists refer to it and add no object of
        // their own.
        if (list.empty()) emptyItems = index;
        return index;
    };

    std::vector<Value> pairRefs;
    pairRefs.reserve(records.size());
    for (const auto& rv : records) {
        // The pair comes before its record, and the record before the objects its fields need,
        // which fixes the order of ids within an entry.
        const std::size_t pair = classObject(pairClass, true);
        const std::size_t rec = classObject(recordClass, false);
        builder.SetValues(pair, {Value::Primitive(PrimitiveType::UInt32, rv.key), Value::Ref(rec)});
        pairRefs.push_back(Value::Ref(pair));
        std::vector<Value> members;
        members.reserve(rv.values.size());
        for (const auto& fv : rv.values) {
            // The variant's index is used directly as the kind. This holds only while FieldKind
            // and the alternatives of FieldValue are in the same order, so they must be changed
            // together.
            switch (static_cast<FieldKind>(fv.index())) {
                case FieldKind::Byte: members.push_back(Value::Primitive(PrimitiveType::Byte, std::get<std::uint8_t>(fv))); break;
                case FieldKind::Boolean: members.push_back(Value::Primitive(PrimitiveType::Boolean, std::get<bool>(fv) ? 1 : 0)); break;
                case FieldKind::UInt32: members.push_back(Value::Primitive(PrimitiveType::UInt32, std::get<std::uint32_t>(fv))); break;
                case FieldKind::Int32: members.push_back(Value::Signed(PrimitiveType::Int32, std::get<std::int32_t>(fv))); break;
                // Each text becomes a string object of its own, even when equal to another. An
                // empty text is stored as an empty string object, not as null.
                case FieldKind::String: {
                    nrbf::Object s;
                    s.kind = ObjectKind::String;
                    const std::size_t text = addObject(s);
                    builder.SetText(text, std::get<std::string>(fv));
                    members.push_back(Value::Ref(text));
                    break;
                }
                // An enum is written as an object with one Int32 member, one of the two forms
                // ReadFieldInto accepts.
                case FieldKind::SkinWay: {
                    const std::size_t e = classObject(enumClass, true);
                    builder.SetValues(e, {Value::Signed(PrimitiveType::Int32, static_cast<std::int32_t>(std::get<EGetSkinWay>(fv)))});
                    members.push_back(Value::Ref(e));
                    break;
                }
                case FieldKind::IntList: {
                    const auto& list = std::get<std::vector<int>>(fv);
                    // The list object is added ahead of its array, so it takes the lower id; its
                    // values wait until the array's index is known.
                    const std::size_t l = classObject(listClass, false);
                    const std::size_t items = intArray(list);
                    const auto n = static_cast<std::int64_t>(list.size());
                    // The count is stored twice: as _size, and as _version, as if each number had
                    // been added by one call.
                    builder.SetValues(l, {Value::Ref(items), Value::Signed(PrimitiveType::Int32, n), Value::Signed(PrimitiveType::Int32, n)});
                    members.push_back(Value::Ref(l));
                    break;
                }
            }
        }
        builder.SetValues(rec, members);
    }
    // The pairs are linked in the order of the input, so the records are read back in that order.
    builder.SetValues(pairs, pairRefs);
    return builder.Finish();
}
