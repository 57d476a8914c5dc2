/*
 * Turns a `Graph` into bytes by walking it from the root and appending records to one buffer. A
 * reference met in a member or array element gets its id at once and its object joins a queue,
 * which the main loop drains after the current object, while strings and value types are written
 * on the spot. Ids, value types and libraries draw on one counter, so the order of look-ups
 * decides the numbers in the output, and moving a call changes them. A problem in the graph is
 * thrown from wherever it is found and becomes a failed `Result` at the entry point.
 */
#include "nrbf/Writer.h"

#include <fmt/format.h>

#include <deque>
#include <limits>
#include <map>
#include <string>
#include <utility>

namespace nrbf {

namespace {

struct WriteError {
    std::string reason;
};

// Serves one graph once: the counter, caches and buffer are not reset after a run.
class Emitter {
public:
    // One id slot per object, so an identity below `_ids.size()` is an object index and one at or
    // above it stands for a library.
    explicit Emitter(const Graph& g) : _g(g), _ids(g.objects.size(), 0) {}

    std::vector<std::byte> Run() {
        if (_g.objects.empty() || _g.root >= _g.objects.size()) throw WriteError{"the graph has no root object"};
        // The first look-up takes 1 from the counter, so the root's id is 1.
        const auto [rootId, isNew] = GetId(_g.root);
        (void)isNew;
        U8(static_cast<std::uint8_t>(RecordType::SerializedStreamHeader));
        I32(rootId);
        I32(_g.headerId);
        // The format's major version 1 and minor version 0 close the header.
        I32(1);
        I32(0);
        _queue.push_back(_g.root);
        // Writing an object may push more indexes to the back, so the queue can grow while it
        // drains. Each index was given its id before it was queued.
        while (!_queue.empty()) {
            const std::size_t index = _queue.front();
            _queue.pop_front();
            WriteObject(index, _ids[index]);
        }
        U8(static_cast<std::uint8_t>(RecordType::MessageEnd));
        // `_out` is a member, so without the move the return would copy the whole buffer.
        return std::move(_out);
    }

private:
    // ---- bytes ----
    void U8(std::uint8_t b) { _out.push_back(static_cast<std::byte>(b)); }
    // Writes the low `n` bytes of `v`, lowest first: 300 in four bytes is 2C 01 00 00, and -2
    // through `I32` is FE FF FF FF.
    void Fixed(std::uint64_t v, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) U8(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void I32(std::int32_t v) { Fixed(static_cast<std::uint32_t>(v), 4); }
    // The prefix is the length in bytes, not characters, seven bits at a time from the lowest,
    // with the high bit set while more follow. A length of 300 gives AC 02. The loop body runs at
    // least once, so an empty string still writes one 0 byte.
    void String(std::string_view s) {
        if (s.size() > static_cast<std::size_t>((std::numeric_limits<std::int32_t>::max)()))
            throw WriteError{"a string longer than 2^31 - 1 bytes"};
        auto n = static_cast<std::uint32_t>(s.size());
        do {
            std::uint8_t b = n & 0x7F;
            n >>= 7;
            if (n) b |= 0x80;
            U8(b);
        } while (n);
        for (char c : s) U8(static_cast<std::uint8_t>(c));
    }

    // Writes the bare value with no type tag. The reader relies on the type announced earlier, so
    // a value of another type, or a null, would shift everything after it and is refused. `where`
    // serves only the error text.
    void Primitive(const Value& v, PrimitiveType declared, std::string_view where) {
        if (!v.IsPrimitive() || v.type != declared)
            throw WriteError{fmt::format("{}: a {} value where Primitive({}) belongs", where,
                                         v.IsNull() ? "null" : v.IsPrimitive() ? PrimitiveTypeName(v.type) : "object",
                                         PrimitiveTypeName(declared))};
        switch (declared) {
            // A Char takes one to four bytes of UTF-8 with no length: 0x20AC becomes E2 82 AC.
            case PrimitiveType::Char: {
                const auto cp = static_cast<std::uint32_t>(v.bits);
                if (cp < 0x80) U8(static_cast<std::uint8_t>(cp));
                else if (cp < 0x800) U8(static_cast<std::uint8_t>(0xC0 | (cp >> 6))), U8(static_cast<std::uint8_t>(0x80 | (cp & 0x3F)));
                else if (cp < 0x10000) {
                    U8(static_cast<std::uint8_t>(0xE0 | (cp >> 12)));
                    U8(static_cast<std::uint8_t>(0x80 | ((cp >> 6) & 0x3F)));
                    U8(static_cast<std::uint8_t>(0x80 | (cp & 0x3F)));
                } else {
                    U8(static_cast<std::uint8_t>(0xF0 | (cp >> 18)));
                    U8(static_cast<std::uint8_t>(0x80 | ((cp >> 12) & 0x3F)));
                    U8(static_cast<std::uint8_t>(0x80 | ((cp >> 6) & 0x3F)));
                    U8(static_cast<std::uint8_t>(0x80 | (cp & 0x3F)));
                }
                break;
            }
            // `bits` holds an index into the graph's decimal texts here, and the text goes out as
            // a length-prefixed string.
            case PrimitiveType::Decimal:
                if (v.bits >= _g.decimals.size()) throw WriteError{fmt::format("{}: a Decimal without its text", where)};
                String(_g.decimals[v.Index()]);
                break;
            default: {
                // A size of 0 marks a type with no fixed width to write.
                const std::size_t size = PrimitiveSize(declared);
                if (size == 0) throw WriteError{fmt::format("{}: primitive {} cannot be written", where, PrimitiveTypeName(declared))};
                Fixed(v.bits, size);
            }
        }
    }

    // ---- identities ----
    // The formatter's id look-up (see Writer.h): every call advances the counter unless it
    // asks about the same object as the call before.
    std::pair<std::int32_t, bool> GetId(std::size_t identity) {
        if (identity == _previous) return {_previousId, false};
        // The number is used up even when the object already has an id. Looking up A, B, A, C from
        // 1 gives 1, 2, 1, 4: the second look-up of A spends 3.
        const std::int32_t fresh = _counter++;
        std::int32_t id;
        bool isNew = false;
        if (identity < _ids.size()) {
            if (_ids[identity] == 0) {
                _ids[identity] = fresh;
                isNew = true;
            }
            id = _ids[identity];
        } else {
            id = fresh;  // libraries are looked up once each
            isNew = true;
        }
        _previous = identity;
        _previousId = id;
        return {id, isNew};
    }
    // Leaves `_previous` alone, so the look-up before a value type still counts as the latest one
    // afterwards.
    std::int32_t ValueTypeId() { return -(_counter++); }

    // The writer's id of a library, writing its record first when it is new.
    std::int32_t LibraryId(std::int32_t graphLibraryId) {
        // Libraries are matched by name, so two graph ids with the same name share one record and
        // one written id.
        const std::string_view name = _g.LibraryName(graphLibraryId);
        if (name.empty()) throw WriteError{fmt::format("library {} has no name in the graph", graphLibraryId)};
        if (auto it = _libraries.find(std::string(name)); it != _libraries.end()) return it->second;
        // An identity above every object index. `_libraries` grows by one with each new library,
        // so no two get the same: with 10 objects they are 10, 11 and so on. It must be computed
        // before the `emplace`.
        const std::size_t pseudo = _g.objects.size() + _libraries.size();
        const std::int32_t id = GetId(pseudo).first;
        _libraries.emplace(std::string(name), id);
        // This emits a whole record, so callers must finish with `LibraryId` before they write the
        // first byte of their own.
        U8(static_cast<std::uint8_t>(RecordType::BinaryLibrary));
        I32(id);
        String(name);
        return id;
    }

    // ---- member types ----
    MemberType TypeOfValue(const Value& v) const {
        MemberType t;
        if (v.IsPrimitive()) {
            t.binaryType = BinaryType::Primitive;
            t.primitive = v.type;
        } else if (const Object* o = _g.Deref(v)) {
            if (o->kind == ObjectKind::String) t.binaryType = BinaryType::String;
            else if (o->kind == ObjectKind::Class) {
                const ClassInfo& ci = _g.ClassOf(*o);
                t.binaryType = ci.system ? BinaryType::SystemClass : BinaryType::Class;
                t.className = ci.name;
                // Still the graph's id; `TypeInfo` translates it to the written one.
                t.libraryId = ci.libraryId;
            } else if (const MemberType& et = _g.ArrayOf(*o).elementType; et.binaryType == BinaryType::Primitive) {
                t.binaryType = BinaryType::PrimitiveArray;
                t.primitive = et.primitive;
            } else {
                t.binaryType = et.binaryType == BinaryType::String ? BinaryType::StringArray : BinaryType::ObjectArray;
            }
        }
        return t;
    }

    // Without declared types the list is derived from this object's own values, so two objects of
    // one class can give different lists. `WriteClass` compares them before it reuses a class
    // record.
    std::vector<MemberType> MemberTypes(const Object& o, const ClassInfo& ci) const {
        if (ci.hasTypes) return ci.memberTypes;
        std::vector<MemberType> types;
        for (const auto& v : o.values) types.push_back(TypeOfValue(v));
        return types;
    }

    // Writes what follows a type byte: the primitive's type, a class name, or a class name and
    // library id. The other types add nothing.
    void TypeInfo(const MemberType& t) {
        switch (t.binaryType) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray: U8(static_cast<std::uint8_t>(t.primitive)); break;
            case BinaryType::SystemClass: String(t.className); break;
            case BinaryType::Class:
                String(t.className);
                I32(LibraryIdWritten(t.libraryId));
                break;
            default: break;
        }
    }
    // Runs in the middle of a record, where a library record cannot go, so it looks the id up
    // without writing or touching the counter.
    std::int32_t LibraryIdWritten(std::int32_t graphLibraryId) {
        auto it = _libraries.find(std::string(_g.LibraryName(graphLibraryId)));
        if (it == _libraries.end()) throw WriteError{fmt::format("library {} used before it is written", graphLibraryId)};
        return it->second;
    }

    // ---- objects ----
    void WriteObject(std::size_t index, std::int32_t id) {
        const Object& o = _g.objects[index];
        switch (o.kind) {
            case ObjectKind::Class: WriteClass(index, id); break;
            // Reached only when the root itself is a string, since `WriteValue` writes strings in
            // place and does not queue them.
            case ObjectKind::String:
                U8(static_cast<std::uint8_t>(RecordType::BinaryObjectString));
                I32(id);
                String(o.text);
                break;
            case ObjectKind::Array: WriteArray(index, id); break;
        }
    }

    // `id` is positive for an object from the queue and negative for a value type written inline.
    void WriteClass(std::size_t index, std::int32_t id) {
        const Object& o = _g.objects[index];
        const ClassInfo& ci = _g.ClassOf(o);
        // A reader learns the number of values from the class record, so a mismatch would misplace
        // the bytes that follow.
        if (o.values.size() != ci.memberNames.size())
            throw WriteError{fmt::format("object of {} has {} values for {} members", ci.name, o.values.size(), ci.memberNames.size())};
        const std::vector<MemberType> types = MemberTypes(o, ci);
        // Libraries first: the class's own, then those its member types name.
        const std::int32_t libId = ci.system ? 0 : LibraryId(ci.libraryId);
        for (const auto& t : types)
            if (t.binaryType == BinaryType::Class) LibraryId(t.libraryId);

        // The library name keeps classes of the same name in different libraries apart.
        const std::string key = ci.system ? ci.name : ci.name + '\n' + std::string(_g.LibraryName(ci.libraryId));
        auto cached = _metadata.find(key);
        // `ClassWithId` carries no names or types, so a reader applies those of the earlier
        // object. Both must match exactly, or the full record is written again.
        const bool compatible = cached != _metadata.end() && cached->second.names == ci.memberNames && cached->second.types == types;
        if (compatible) {
            U8(static_cast<std::uint8_t>(RecordType::ClassWithId));
            I32(id);
            I32(cached->second.objectId);
        } else {
            // The first layout stays cached even when a later object differs: that object gets a
            // full record, and the next one is again compared with the first. The entry is made
            // before the members are written, so a value of the same class nested inside can
            // already point to it.
            if (cached == _metadata.end()) _metadata.emplace(key, Metadata{id, ci.memberNames, types});
            U8(static_cast<std::uint8_t>(ci.system ? RecordType::SystemClassWithMembersAndTypes : RecordType::ClassWithMembersAndTypes));
            I32(id);
            String(ci.name);
            I32(static_cast<std::int32_t>(ci.memberNames.size()));
            for (const auto& n : ci.memberNames) String(n);
            // All type bytes come first, then all the extra information. An Int32 and a String
            // member give two type bytes, then one byte for the Int32 and nothing for the String.
            for (const auto& t : types) U8(static_cast<std::uint8_t>(t.binaryType));
            for (const auto& t : types) TypeInfo(t);
            if (!ci.system) I32(libId);
        }
        for (std::size_t i = 0; i < o.values.size(); ++i) {
            const MemberType& t = types[i];
            if (t.binaryType == BinaryType::Primitive) Primitive(o.values[i], t.primitive, ci.name + "." + ci.memberNames[i]);
            else WriteValue(o.values[i], t, ci.memberNames[i]);
        }
    }

    void WriteValue(const Value& v, const MemberType& declared, std::string_view where) {
        if (v.IsNull()) {
            U8(static_cast<std::uint8_t>(RecordType::ObjectNull));
            return;
        }
        // Only a slot declared as Object can hold a primitive here, and the value then carries its
        // own type byte because the declaration does not tell it.
        if (v.IsPrimitive()) {
            if (declared.binaryType != BinaryType::Object)
                throw WriteError{fmt::format("{}: a primitive value where {} belongs", where, Describe(declared))};
            U8(static_cast<std::uint8_t>(RecordType::MemberPrimitiveTyped));
            U8(static_cast<std::uint8_t>(v.type));
            Primitive(v, v.type, where);
            return;
        }
        const std::size_t index = v.Index();
        if (index >= _g.objects.size()) throw WriteError{fmt::format("{}: a reference outside the graph", where)};
        const Object& o = _g.objects[index];
        if (o.kind == ObjectKind::String) {
            const auto [id, isNew] = GetId(index);
            if (isNew) {
                U8(static_cast<std::uint8_t>(RecordType::BinaryObjectString));
                I32(id);
                String(o.text);
            } else {
                U8(static_cast<std::uint8_t>(RecordType::MemberReference));
                I32(id);
            }
            return;
        }
        if (o.kind == ObjectKind::Class && o.inlineValue) {
            // Inline values recurse instead of going through the queue, so a value type that
            // contains itself would not end. The 65th level is refused.
            if (++_depth > 64) throw WriteError{fmt::format("{}: value types nested more than 64 levels deep", where)};
            // No identity look-up happens here, so a value type reached twice is written out
            // twice, with a different id each time.
            WriteClass(index, ValueTypeId());
            --_depth;
            return;
        }
        const auto [id, isNew] = GetId(index);
        // `isNew` is true only at the first look-up, so an object is queued once however often it
        // is referenced, and cycles end.
        if (isNew) _queue.push_back(index);
        U8(static_cast<std::uint8_t>(RecordType::MemberReference));
        I32(id);
    }

    // Writes the pending run in its shortest form and resets the caller's count. The middle form
    // has a one-byte count, hence the limit of 255; a count of 0 writes nothing, so callers need
    // not test for it.
    void FlushNulls(std::size_t& nulls) {
        if (nulls == 1) U8(static_cast<std::uint8_t>(RecordType::ObjectNull));
        else if (nulls > 1 && nulls < 256) {
            U8(static_cast<std::uint8_t>(RecordType::ObjectNullMultiple256));
            U8(static_cast<std::uint8_t>(nulls));
        } else if (nulls >= 256) {
            U8(static_cast<std::uint8_t>(RecordType::ObjectNullMultiple));
            I32(static_cast<std::int32_t>(nulls));
        }
        nulls = 0;
    }

    void WriteArray(std::size_t index, std::int32_t id) {
        const Object& o = _g.objects[index];
        if (o.arrayIndex >= _g.arrays.size()) throw WriteError{"an array without its array information"};
        const ArrayInfo& a = _g.ArrayOf(o);
        const MemberType& et = a.elementType;
        // The short records have no place for a shape or lower bounds, so any other shape or rank
        // goes to `BinaryArray`.
        const bool single = a.lengths.size() == 1 && a.shape == ArrayShape::Single;
        std::size_t total = 1;
        // The product of the lengths must equal the number of values: lengths 2 and 3 need 6. A
        // negative length counts as 0.
        for (auto len : a.lengths) total *= static_cast<std::size_t>(len < 0 ? 0 : len);
        if (a.lengths.empty() || total != o.values.size())
            throw WriteError{fmt::format("array of {} values for lengths of {} elements", o.values.size(), total)};
        if (single && et.binaryType == BinaryType::Primitive) {
            U8(static_cast<std::uint8_t>(RecordType::ArraySinglePrimitive));
            I32(id);
            I32(a.lengths[0]);
            U8(static_cast<std::uint8_t>(et.primitive));
        } else if (single && (et.binaryType == BinaryType::String || et.binaryType == BinaryType::Object)) {
            U8(static_cast<std::uint8_t>(et.binaryType == BinaryType::String ? RecordType::ArraySingleString
                                                                              : RecordType::ArraySingleObject));
            I32(id);
            I32(a.lengths[0]);
        } else {
            // The library record has to precede the array record, because `TypeInfo` below only
            // looks its id up.
            if (et.binaryType == BinaryType::Class) LibraryId(et.libraryId);
            U8(static_cast<std::uint8_t>(RecordType::BinaryArray));
            I32(id);
            U8(static_cast<std::uint8_t>(a.shape));
            I32(static_cast<std::int32_t>(a.lengths.size()));
            for (auto len : a.lengths) I32(len);
            // No count is written for the lower bounds, so the list must be empty unless the shape
            // has them, and then hold one per dimension.
            for (auto lb : a.lowerBounds) I32(lb);
            U8(static_cast<std::uint8_t>(et.binaryType));
            TypeInfo(et);
        }
        // Primitive elements are packed without record headers, so a null among them is an error.
        if (et.binaryType == BinaryType::Primitive) {
            for (const auto& v : o.values) Primitive(v, et.primitive, "an array element");
            return;
        }
        // Nulls are only counted until a value or the end comes. For a, null, null, b the output
        // is a, one run record of 2, then b.
        std::size_t nulls = 0;
        for (const auto& v : o.values) {
            if (v.IsNull()) {
                ++nulls;
                continue;
            }
            FlushNulls(nulls);
            WriteValue(v, et, "an array element");
        }
        // Writes a run that reaches the end of the array.
        FlushNulls(nulls);
    }

    // The layout of the first object written for a class, and the id that later `ClassWithId`
    // records point to.
    struct Metadata {
        std::int32_t objectId;
        std::vector<std::string> names;
        std::vector<MemberType> types;
    };

    // Held by reference, so the graph must outlive the emitter.
    const Graph& _g;
    std::vector<std::byte> _out;
    std::vector<std::int32_t> _ids;  // 0: not met yet
    std::deque<std::size_t> _queue;
    // Starts at 1 because 0 in `_ids` means no id yet.
    std::int32_t _counter = 1;
    // The largest `size_t`, which matches no identity, so the first look-up is not taken for a
    // repeat.
    std::size_t _previous = static_cast<std::size_t>(-1);
    std::int32_t _previousId = 0;
    // Library name to written id.
    std::map<std::string, std::int32_t> _libraries;
    std::map<std::string, Metadata> _metadata;
    int _depth = 0;
};

}  // namespace

// The bytes are handed over only after a complete run, so a failure yields the reason and no
// partial output. Only `WriteError` is caught; other exceptions, such as a failed allocation, pass
// to the caller.
engine::Result<std::vector<std::byte>> Writer::Write(const Graph& graph) {
    try {
        return Emitter(graph).Run();
    } catch (const WriteError& e) {
        return engine::Result<std::vector<std::byte>>::Fail(e.reason);
    }
}

}  // namespace nrbf
