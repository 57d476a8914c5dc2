/*
 * Parses one binary-serialized object stream, held in memory, into a `Graph`. `Reader::Read` runs
 * a one-use `Parser`, which consumes the header and then records up to MessageEnd, descending
 * recursively into objects written inside members and array slots. Every step advances the shared
 * cursor `_pos` and appends to `_graph`; object ids map to indices through `_byId`. References,
 * library ids and cycles can only be judged once everything is read, so they are collected on the
 * way and checked after the last record. Any violation throws `ParseError`, which `Read` turns
 * into a failed result naming the byte offset.
 */
#include "game/config/nrbf/Reader.h"

#include <fmt/format.h>

#include <cstring>
#include <deque>
#include <limits>
#include <unordered_map>
#include <utility>

namespace nrbf {

// Has no default label, so a compiler that checks enum switches can point out an enumerator added
// to `RecordType` but not named here.
std::string RecordTypeName(std::uint8_t type) {
    switch (static_cast<RecordType>(type)) {
        case RecordType::SerializedStreamHeader: return "SerializedStreamHeader";
        case RecordType::ClassWithId: return "ClassWithId";
        case RecordType::SystemClassWithMembers: return "SystemClassWithMembers";
        case RecordType::ClassWithMembers: return "ClassWithMembers";
        case RecordType::SystemClassWithMembersAndTypes: return "SystemClassWithMembersAndTypes";
        case RecordType::ClassWithMembersAndTypes: return "ClassWithMembersAndTypes";
        case RecordType::BinaryObjectString: return "BinaryObjectString";
        case RecordType::BinaryArray: return "BinaryArray";
        case RecordType::MemberPrimitiveTyped: return "MemberPrimitiveTyped";
        case RecordType::MemberReference: return "MemberReference";
        case RecordType::ObjectNull: return "ObjectNull";
        case RecordType::MessageEnd: return "MessageEnd";
        case RecordType::BinaryLibrary: return "BinaryLibrary";
        case RecordType::ObjectNullMultiple256: return "ObjectNullMultiple256";
        case RecordType::ObjectNullMultiple: return "ObjectNullMultiple";
        case RecordType::ArraySinglePrimitive: return "ArraySinglePrimitive";
        case RecordType::ArraySingleObject: return "ArraySingleObject";
        case RecordType::ArraySingleString: return "ArraySingleString";
        case RecordType::MethodCall: return "MethodCall";
        case RecordType::MethodReturn: return "MethodReturn";
    }
    // Reached by bytes outside the enumeration: 18 gives "record type 18". `FailUnexpected`
    // recognises unknown types by this prefix, so the two texts must change together.
    return fmt::format("record type {}", type);
}

namespace {

// Carries a failure from any depth of the recursion straight to `Reader::Read`. `offset` counts
// bytes from the start of the stream.
struct ParseError {
    std::size_t offset;
    std::string reason;
};

// Whether `s` is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool ValidUtf8(const unsigned char* s, std::size_t n) {
    // Decodes each sequence to its code point and then judges the number. E2 82 AC gives 0x2, then
    // 0x82, then 0x20AC, which is at least 0x800 and so a proper three-byte form. C0 80 decodes to
    // 0, below 0x80, and is refused as overlong.
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t len;
        std::uint32_t cp;
        if ((c & 0xE0) == 0xC0) len = 2, cp = c & 0x1Fu;
        else if ((c & 0xF0) == 0xE0) len = 3, cp = c & 0x0Fu;
        else if ((c & 0xF8) == 0xF0) len = 4, cp = c & 0x07u;
        else return false;
        // Must come before the continuation bytes are read, or a sequence cut off at the end would
        // be read past the buffer. Written as a subtraction because `i` is below `n` here, so it
        // cannot wrap.
        if (n - i < len) return false;
        for (std::size_t k = 1; k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (s[i + k] & 0x3Fu);
        }
        if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000)) return false;
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += len;
    }
    return true;
}

// What a member or element slot may hold, checked for inline objects and resolved references.
enum class Expect : std::uint8_t { Any, String, Class, Array };

// Derives the check from the declared type alone. `Object` slots fall to `Any`, since they may
// hold whatever the stream puts there.
Expect ExpectFor(const MemberType& t) {
    switch (t.binaryType) {
        case BinaryType::String: return Expect::String;
        case BinaryType::SystemClass:
        case BinaryType::Class:
            // The formatter names array-typed members as classes too: "KeyValuePair`2[...][]".
            return t.className.ends_with("[]") ? Expect::Array : Expect::Class;
        case BinaryType::ObjectArray:
        case BinaryType::StringArray:
        case BinaryType::PrimitiveArray: return Expect::Array;
        default: return Expect::Any;
    }
}

// A MemberReference waiting for the end of the stream (references may point forward).
struct Fixup {
    // An index into `Graph::objects`, with `slot` an index into that object's `values`. Indices
    // stay valid while both vectors are still growing, which pointers would not.
    std::size_t object;
    std::size_t slot;
    std::uint32_t offset;  // of the MemberReference record
    bool isElement;        // an array element (else a class member)
    std::int32_t id;
};

// Object id to object index. The formatter's ids are small and dense (positive for records,
// negative for value types), so most live in two arrays; any others in a hash map.
class IdTable {
public:
    // Marks a free slot. No object can have this index, so it needs no separate flag.
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    explicit IdTable(std::size_t dense) : _positive(dense, kNone), _negative(dense, kNone) {}

    // Has a `second` member like a map's iterator, so callers use the table as they would a
    // standard map.
    struct Iter {
        std::size_t second;
    };
    // Answers the index already there and false, or stores `index` and true.
    std::pair<Iter, bool> emplace(std::int32_t id, std::size_t index) {
        std::size_t& slot = Slot(id);
        if (slot != kNone) return {{slot}, false};
        slot = index;
        return {{index}, true};
    }
    // The answer points at `_found`, which the next `find` overwrites: copy `second` out before
    // looking up another id. Null means absent, which is also what `end()` returns.
    const Iter* find(std::int32_t id) {
        const std::size_t slot = Slot(id);
        if (slot == kNone) return nullptr;
        _found.second = slot;
        return &_found;
    }
    const Iter* end() const { return nullptr; }

private:
    std::size_t& Slot(std::int32_t id) {
        // Widened to 64 bits so that negating the smallest 32-bit id below does not overflow.
        // Element 0 of both arrays stays unused, as id 0 passes to the map.
        const std::int64_t v = id;
        if (v > 0 && static_cast<std::size_t>(v) < _positive.size()) return _positive[static_cast<std::size_t>(v)];
        if (v < 0 && static_cast<std::size_t>(-v) < _negative.size()) return _negative[static_cast<std::size_t>(-v)];
        // Even a lookup inserts an entry here, but one holding `kNone`, which both `find` and
        // `emplace` treat as absent.
        return _sparse.try_emplace(id, kNone).first->second;
    }

    std::vector<std::size_t> _positive, _negative;
    std::unordered_map<std::int32_t, std::size_t> _sparse;
    Iter _found{};
};

class Parser {
public:
    // Sizes are estimates from the stream's length, to spare regrowth, and not limits. A stream of
    // 800 bytes gets dense ids up to 115 in either direction, room for 74 objects and for 41
    // references; ids beyond that use the hash map and the vectors grow as usual.
    Parser(std::span<const std::byte> bytes, const ReadLimits& limits)
        : _data(reinterpret_cast<const unsigned char*>(bytes.data())),
          _size(bytes.size()),
          _limits(limits),
          _byId(bytes.size() / 8 + 16) {
        // A record takes at least 5 bytes; most of a table's take 10 to 30.
        _graph.objects.reserve(bytes.size() / 12 + 8);
        _fixups.reserve(bytes.size() / 24 + 8);
    }

    // Call once per parser, since the graph is moved out at the end. The order after the loop
    // matters: `CheckCycles` follows object values, and references are still null in them until
    // `Resolve` has run.
    Graph Run() {
        ReadHeader();
        bool ended = false;
        while (!ended) {
            // Taken before the type byte, so messages and `Object::offset` name the record's first
            // byte.
            const std::size_t at = _pos;
            const std::uint8_t type = U8("a record type");
            switch (static_cast<RecordType>(type)) {
                case RecordType::BinaryLibrary: ReadLibrary(at); break;
                case RecordType::MessageEnd: ended = true; break;
                case RecordType::ClassWithId:
                case RecordType::SystemClassWithMembers:
                case RecordType::ClassWithMembers:
                case RecordType::SystemClassWithMembersAndTypes:
                case RecordType::ClassWithMembersAndTypes:
                case RecordType::BinaryObjectString:
                case RecordType::BinaryArray:
                case RecordType::ArraySinglePrimitive:
                case RecordType::ArraySingleObject:
                // Depth 0 and not inline: objects at the top level start the nesting count afresh.
                case RecordType::ArraySingleString: ReadObjectRecord(type, at, 0, false); break;
                default: FailUnexpected(type, at, "at the top level of the stream");
            }
        }
        // MessageEnd has to be the very last byte, so trailing data is an error and not ignored.
        if (_pos != _size) Fail(_pos, fmt::format("{} bytes after the MessageEnd record", _size - _pos));
        Resolve();
        CheckLibraries();
        auto root = _byId.find(_rootId);
        // Offset 1 is where the root id stands in the header, directly after the record type byte.
        if (root == _byId.end()) Fail(1, fmt::format("the root object {} is not in the stream", _rootId));
        _graph.root = root->second;
        CheckCycles();
        return std::move(_graph);
    }

private:
    // Being noreturn, it lets the callers end a switch branch or a function without a value after
    // the call.
    [[noreturn]] void Fail(std::size_t offset, std::string reason) { throw ParseError{offset, std::move(reason)}; }

    // Sorts a misplaced record into three messages: a remoting call, a type the format does not
    // know, and a known type that may not stand at `where`.
    [[noreturn]] void FailUnexpected(std::uint8_t type, std::size_t at, std::string_view where) {
        const auto t = static_cast<RecordType>(type);
        if (t == RecordType::MethodCall || t == RecordType::MethodReturn)
            Fail(at, fmt::format("{} records (remoting calls) are not supported", RecordTypeName(type)));
        if (RecordTypeName(type).starts_with("record type")) Fail(at, fmt::format("unknown record type {}", type));
        Fail(at, fmt::format("unexpected {} record {}", RecordTypeName(type), where));
    }

    // Every fixed-size read passes through here first. Relies on `_pos` never exceeding `_size`;
    // the subtraction then cannot wrap, whereas `_pos + n` could for a huge `n`.
    void Need(std::size_t n, std::string_view what) {
        if (_size - _pos < n)
            Fail(_pos, fmt::format("the stream ends inside {} ({} bytes needed, {} left)", what, n, _size - _pos));
    }
    std::uint8_t U8(std::string_view what) {
        Need(1, what);
        return _data[_pos++];
    }
    // Assembles little-endian bytes independently of the host's byte order: 2C 01 00 00 gives 0x2C
    // + 0x100 = 300. `n` may be at most 8, the width of the result.
    std::uint64_t Fixed(std::size_t n, std::string_view what) {
        Need(n, what);
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < n; ++i) v |= static_cast<std::uint64_t>(_data[_pos + i]) << (8 * i);
        _pos += n;
        return v;
    }
    std::int32_t I32(std::string_view what) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(Fixed(4, what))); }
    // Refuses negative numbers, so callers can cast the result to an unsigned size without it
    // turning into a huge one.
    std::int32_t Count(std::string_view what) {
        const std::size_t at = _pos;
        const std::int32_t n = I32(what);
        if (n < 0) Fail(at, fmt::format("negative {} {}", what, n));
        return n;
    }

    // Reads a length in 7-bit groups, lowest first, with the high bit meaning that another byte
    // follows, and then that many bytes of UTF-8. AC 02 gives 0x2C + (2 << 7) = 300.
    std::string String(std::string_view what) {
        const std::size_t at = _pos;
        std::uint32_t length = 0;
        for (int i = 0;; ++i) {
            if (i == 5) Fail(at, fmt::format("the length of {} takes more than 5 bytes", what));
            const std::uint8_t b = U8(what);
            // The fifth byte supplies bits 28 to 30 only, so anything above 0x07 would push the
            // length beyond a signed 32-bit integer.
            if (i == 4 && b > 0x07) Fail(at, fmt::format("the length of {} is larger than 2^31 - 1", what));
            length |= static_cast<std::uint32_t>(b & 0x7F) << (7 * i);
            if (!(b & 0x80)) break;
        }
        // Checked before the text is validated or copied, as both read `length` bytes from `_pos`.
        if (length > _size - _pos)
            Fail(at, fmt::format("{} of {} bytes is longer than the {} bytes left", what, length, _size - _pos));
        if (!ValidUtf8(_data + _pos, length)) Fail(at, fmt::format("{} is not valid UTF-8", what));
        std::string s(reinterpret_cast<const char*>(_data + _pos), length);
        _pos += length;
        return s;
    }

    void ReadHeader() {
        if (_size == 0) Fail(0, "the stream is empty");
        const std::uint8_t type = U8("the header");
        if (type != 0)
            Fail(0, fmt::format("the stream starts with {} instead of SerializedStreamHeader", RecordTypeName(type)));
        // Kept aside and not stored in the graph yet: the root's object has not been read, so its
        // index is unknown until the end of `Run`.
        _rootId = I32("the header");
        _graph.headerId = I32("the header");
        _graph.majorVersion = I32("the header");
        _graph.minorVersion = I32("the header");
        if (_graph.majorVersion != 1 || _graph.minorVersion != 0)
            Fail(9, fmt::format("format version {}.{} (only 1.0 exists)", _graph.majorVersion, _graph.minorVersion));
    }

    // Keeps ids in `_graph.libraries` positive and unique, so that an id leads to one name.
    // Whether a library that is used has been defined is left to `CheckLibraries`.
    void ReadLibrary(std::size_t at) {
        const std::int32_t id = I32("a BinaryLibrary record");
        std::string name = String("a library name");
        if (id <= 0) Fail(at, fmt::format("library id {} is not positive", id));
        for (const auto& lib : _graph.libraries)
            if (lib.id == id) Fail(at, fmt::format("library id {} defined twice", id));
        _graph.libraries.push_back({id, std::move(name)});
    }

    // A new object in the graph, built in place (tables hold tens of thousands).
    std::size_t NewObject(ObjectKind kind, std::int32_t id, std::size_t at, bool inlineValue) {
        // Tested before anything is stored, so the graph never holds more than `maxObjects`,
        // inline values included.
        if (_graph.objects.size() >= _limits.maxObjects)
            Fail(at, fmt::format("more than {} objects", _limits.maxObjects));
        if (id == 0) Fail(at, "object id 0");
        const std::size_t index = _graph.objects.size();
        // The id is bound to the index the object is about to get, and `emplace_back` below makes
        // that true; nothing may append to `objects` in between. On a duplicate, `it.second` is
        // the index of the earlier object.
        auto [it, fresh] = _byId.emplace(id, index);
        if (!fresh)
            Fail(at, fmt::format("object id {} defined twice (first at byte {})", id, _graph.objects[it.second].offset));
        Object& o = _graph.objects.emplace_back();
        o.kind = kind;
        o.id = id;
        o.offset = static_cast<std::uint32_t>(at);
        o.inlineValue = inlineValue;
        // Returns an index and not a reference, because reading the object's members can append
        // more objects and move the whole vector.
        return index;
    }
    // For arrays, whose header fields are gathered in a local object first. The move replaces the
    // whole entry made by `NewObject`, so the offset has to be set on `o` again or it would fall
    // back to 0.
    std::size_t AddObject(Object o, std::size_t at) {
        const std::size_t index = NewObject(o.kind, o.id, at, o.inlineValue);
        o.offset = static_cast<std::uint32_t>(at);
        _graph.objects[index] = std::move(o);
        return index;
    }

    // Reads whatever follows a binary type: a primitive code, a class name, or a class name with a
    // library id. The other kinds carry nothing further and consume no bytes.
    MemberType ReadTypeInfo(BinaryType bt, std::string_view what) {
        MemberType t;
        t.binaryType = bt;
        switch (bt) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray: {
                const std::size_t at = _pos;
                t.primitive = static_cast<PrimitiveType>(U8(what));
                // Ensures that a type stored in the graph names a primitive with values, which
                // `ReadPrimitive` and the size arithmetic in `ReadElements` build on.
                if (!IsValuePrimitive(t.primitive))
                    Fail(at, fmt::format("{} names primitive {}, which no value can have", what, PrimitiveTypeName(t.primitive)));
                break;
            }
            case BinaryType::SystemClass: t.className = String("a class name"); break;
            case BinaryType::Class:
                t.className = String("a class name");
                t.libraryId = I32(what);
                break;
            default: break;
        }
        return t;
    }

    BinaryType ReadBinaryType(std::string_view what) {
        const std::size_t at = _pos;
        const std::uint8_t b = U8(what);
        if (b > 7) Fail(at, fmt::format("{}: unknown binary type {}", what, b));
        return static_cast<BinaryType>(b);
    }

    // Reads a bare value with no record type in front; the type comes from class metadata, an
    // array's element type or a MemberPrimitiveTyped record. The result follows the layout
    // described at `Value::bits`.
    Value ReadPrimitive(PrimitiveType type) {
        const std::size_t at = _pos;
        switch (type) {
            case PrimitiveType::Boolean: {
                const std::uint8_t b = U8("a Boolean");
                if (b > 1) Fail(at, fmt::format("Boolean byte {} is neither 0 nor 1", b));
                return Value::Primitive(type, b);
            }
            case PrimitiveType::Byte:
            case PrimitiveType::UInt16:
            case PrimitiveType::UInt32:
            case PrimitiveType::UInt64:
            case PrimitiveType::Single:
            // The bits are kept as read, zero-extended to 64. A Single thus sits in the low 32
            // bits as its IEEE pattern, with no conversion to double.
            case PrimitiveType::Double: return Value::Primitive(type, Fixed(PrimitiveSize(type), "a primitive value"));
            // The narrowing cast is what extends the sign: byte FF becomes -1 as an `int8_t` and
            // then 64 one bits, where FF taken directly would read as 255.
            case PrimitiveType::SByte: return Value::Signed(type, static_cast<std::int8_t>(Fixed(1, "an SByte")));
            case PrimitiveType::Int16: return Value::Signed(type, static_cast<std::int16_t>(Fixed(2, "an Int16")));
            case PrimitiveType::Int32: return Value::Signed(type, static_cast<std::int32_t>(Fixed(4, "an Int32")));
            case PrimitiveType::Int64:
            case PrimitiveType::TimeSpan:
            // `DateTime` and `TimeSpan` pass through as raw 64-bit patterns, uninterpreted.
            case PrimitiveType::DateTime: return Value::Primitive(type, Fixed(8, "a 64-bit value"));
            case PrimitiveType::Char: {
                const std::uint8_t c = U8("a Char");
                const std::size_t len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
                // The lead byte sets the length, and the bytes left are tested before `ValidUtf8`
                // looks at them. Sharing that function means overlong forms and surrogates are
                // refused here as well.
                if (len == 0 || _size - at < len || !ValidUtf8(_data + at, len)) Fail(at, "a Char that is not one UTF-8 character");
                // The shifted mask leaves the lead byte's payload bits: for a length of 3, 0x7F >>
                // 3 is 0x0F.
                std::uint32_t cp = len == 1 ? c : c & (0x7Fu >> len);
                for (std::size_t k = 1; k < len; ++k) cp = (cp << 6) | (_data[at + k] & 0x3Fu);
                // `U8` has already moved past the first byte, so the cursor is set from `at` and
                // not advanced by `len`.
                _pos = at + len;
                return Value::Primitive(type, cp);
            }
            case PrimitiveType::Decimal:
                // A Decimal is written as text and kept as such, since it may not fit into 64
                // bits. The value holds the index of the string just added.
                _graph.decimals.push_back(String("a Decimal"));
                return Value::Primitive(type, _graph.decimals.size() - 1);
            default: Fail(at, fmt::format("primitive {} cannot hold a value", PrimitiveTypeName(type)));
        }
    }

    // Compares kinds, not class names: a `Class` slot accepts an object of whatever class. `t` is
    // null where the class was written without member types; `e` is then `Any`, which cannot fail.
    void CheckExpected(Expect e, const MemberType* t, const Object& o, std::size_t at) {
        bool ok = true;
        switch (e) {
            case Expect::Any: break;
            case Expect::String: ok = o.kind == ObjectKind::String; break;
            case Expect::Class: ok = o.kind == ObjectKind::Class; break;
            case Expect::Array:
                ok = o.kind == ObjectKind::Array;
                // A declared primitive array must match down to its element type, so an Int64
                // array is refused in an Int32 array slot. An object array slot only requires some
                // array.
                if (ok && t && t->binaryType == BinaryType::PrimitiveArray)
                    ok = o.elementType.binaryType == BinaryType::Primitive && o.elementType.primitive == t->primitive;
                if (ok && t && t->binaryType == BinaryType::StringArray) ok = o.elementType.binaryType == BinaryType::String;
                break;
        }
        if (!ok) {
            // Indexed by `ObjectKind`, so the order has to follow that enumeration: Class, String,
            // Array.
            static constexpr const char* kKinds[] = {"class object", "string", "array"};
            Fail(at, fmt::format("a {} where the type {} belongs", kKinds[static_cast<int>(o.kind)],
                                 t ? Describe(*t) : std::string("?")));
        }
    }

    // One member value or array element that is a record (not a raw primitive). `owner` and
    // `slot` say where it goes, for references resolved later.
    Value ReadValueRecord(std::size_t depth, const MemberType* type, bool primitivesAllowed, std::size_t owner,
                          std::size_t slot, bool isElement) {
        // Loops because a BinaryLibrary record may stand ahead of the value it belongs to; it is
        // stored and the next record is tried. Every other record either yields the value or
        // fails.
        for (;;) {
            const std::size_t at = _pos;
            const std::uint8_t rt = U8("a member value");
            switch (static_cast<RecordType>(rt)) {
                case RecordType::BinaryLibrary: ReadLibrary(at); continue;
                case RecordType::ObjectNull: return Value::Null();
                case RecordType::MemberReference: {
                    const std::int32_t id = I32("a MemberReference");
                    // The target may not have been read yet, so the type check is put off to
                    // `Resolve` along with the index.
                    _fixups.push_back({owner, slot, static_cast<std::uint32_t>(at), isElement, id});
                    return Value::Null();  // filled in by Resolve()
                }
                case RecordType::MemberPrimitiveTyped: {
                    // Callers allow these in slots declared as `Object` and in members without
                    // type information. Elsewhere the declared type already rules a boxed
                    // primitive out.
                    if (!primitivesAllowed)
                        Fail(at, fmt::format("a MemberPrimitiveTyped value where the type {} belongs",
                                             type ? Describe(*type) : std::string("?")));
                    const std::size_t tat = _pos;
                    const auto pt = static_cast<PrimitiveType>(U8("a MemberPrimitiveTyped"));
                    if (!IsValuePrimitive(pt)) Fail(tat, fmt::format("MemberPrimitiveTyped of primitive {}", PrimitiveTypeName(pt)));
                    return ReadPrimitive(pt);
                }
                case RecordType::ClassWithId:
                case RecordType::SystemClassWithMembers:
                case RecordType::ClassWithMembers:
                case RecordType::SystemClassWithMembersAndTypes:
                case RecordType::ClassWithMembersAndTypes:
                case RecordType::BinaryObjectString:
                case RecordType::BinaryArray:
                case RecordType::ArraySinglePrimitive:
                case RecordType::ArraySingleObject:
                case RecordType::ArraySingleString: {
                    // Bounds the recursion through `ReadObjectRecord`, and with it the use of the
                    // call stack. This limits objects written inside one another; chains formed by
                    // references are limited separately in `CheckCycles`.
                    if (depth >= _limits.maxDepth)
                        Fail(at, fmt::format("objects nested more than {} levels deep", _limits.maxDepth));
                    const std::size_t index = ReadObjectRecord(rt, at, depth + 1, true);
                    CheckExpected(type ? ExpectFor(*type) : Expect::Any, type, _graph.objects[index], at);
                    return Value::Ref(index);
                }
                default: FailUnexpected(rt, at, "where a member value belongs");
            }
        }
    }

    Value ReadTyped(const MemberType& type, std::size_t depth, std::size_t owner, std::size_t slot, bool isElement) {
        // A member declared primitive is stored as bare bytes with no record type, so reading it
        // as a record would misread its first byte.
        if (type.binaryType == BinaryType::Primitive) return ReadPrimitive(type.primitive);
        const bool any = type.binaryType == BinaryType::Object;
        return ReadValueRecord(depth, &type, any, owner, slot, isElement);
    }

    void ReadMembers(std::size_t index, std::size_t classIndex, std::size_t depth) {
        const std::size_t n = _graph.classes[classIndex].memberNames.size();
        // Values collect in a local vector because nested objects can move `_graph.objects` while
        // this loop runs. The finished vector is stored by index at the end, and the slot numbers
        // in the fixups match its positions.
        std::vector<Value> values;
        values.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            // The class table may grow while members are read (nested classes): index it afresh.
            if (_graph.classes[classIndex].hasTypes) {
                // Passes a reference that must survive the whole nested read, hence `_stableTypes`
                // and not `_graph.classes`, whose elements may move.
                values.push_back(ReadTyped(_stableTypes[classIndex][i], depth, index, i, false));
            } else {
                values.push_back(ReadValueRecord(depth, nullptr, true, index, i, false));
            }
        }
        _graph.objects[index].values = std::move(values);
    }

    // Hands back the object's id through `id`, because in the stream it stands ahead of the class
    // description, while the object itself is created by the caller afterwards.
    std::size_t ReadClassInfo(std::uint8_t rt, std::size_t at, std::int32_t& id) {
        const auto t = static_cast<RecordType>(rt);
        ClassInfo ci;
        ci.system = t == RecordType::SystemClassWithMembers || t == RecordType::SystemClassWithMembersAndTypes;
        ci.hasTypes = t == RecordType::SystemClassWithMembersAndTypes || t == RecordType::ClassWithMembersAndTypes;
        id = I32("a class record");
        ci.name = String("a class name");
        const std::size_t countAt = _pos;
        const std::int32_t count = Count("member count");
        // Each member name takes at least its length byte, so a larger count cannot be genuine.
        // Testing it here also keeps the `reserve` below within the size of the input.
        if (static_cast<std::size_t>(count) > _size - _pos)
            Fail(countAt, fmt::format("member count {} is larger than the {} bytes left", count, _size - _pos));
        ci.memberNames.reserve(static_cast<std::size_t>(count));
        for (std::int32_t i = 0; i < count; ++i) ci.memberNames.push_back(String("a member name"));
        if (ci.hasTypes) {
            std::vector<BinaryType> kinds;
            kinds.reserve(static_cast<std::size_t>(count));
            // Two passes, since the stream lists the binary types of all members first and only
            // then the extra information of those that need it.
            for (std::int32_t i = 0; i < count; ++i) kinds.push_back(ReadBinaryType("a member type"));
            ci.memberTypes.reserve(static_cast<std::size_t>(count));
            for (std::int32_t i = 0; i < count; ++i) ci.memberTypes.push_back(ReadTypeInfo(kinds[static_cast<std::size_t>(i)], "a member type"));
        }
        if (!ci.system) {
            ci.libraryId = I32("a library id");
            // Only noted here, so a library may be defined later in the stream than its first use.
            _libraryUses.emplace_back(ci.libraryId, at);
        }
        for (const auto& mt : ci.memberTypes)
            if (mt.binaryType == BinaryType::Class) _libraryUses.emplace_back(mt.libraryId, at);
        // Pushed together with the entry in `_graph.classes`, so one class index fits both
        // containers. Adding to one alone would pair members with the types of another class.
        _stableTypes.push_back(ci.memberTypes);
        _graph.classes.push_back(std::move(ci));
        return _graph.classes.size() - 1;
    }

    void ReadElements(std::size_t index, std::size_t total, std::size_t depth) {
        std::vector<Value> values;
        // A copy, because nested objects can reallocate `_graph.objects` and leave a reference
        // dangling.
        const MemberType type = _graph.objects[index].elementType;
        if (type.binaryType == BinaryType::Primitive) {
            const std::size_t size = PrimitiveSize(type.primitive);
            // Variable-size primitives take at least one byte each.
            if (total > (_size - _pos) / (size ? size : 1))
                Fail(_pos, fmt::format("an array of {} {} values does not fit in the {} bytes left", total,
                                       PrimitiveTypeName(type.primitive), _size - _pos));
            values.reserve(total);
            for (std::size_t i = 0; i < total; ++i) values.push_back(ReadPrimitive(type.primitive));
        } else {
            // Each element takes at least one byte, except in null runs (counted separately).
            values.reserve(std::min(total, _size - _pos));
            while (values.size() < total) {
                const std::size_t at = _pos;
                // Only peeks, because other records are read from their type byte by
                // `ReadValueRecord`. At the end of the data, 0xFF matches neither null run, and
                // that call then reports the truncated stream.
                const std::uint8_t rt = _pos < _size ? _data[_pos] : 0xFF;
                if (rt == static_cast<std::uint8_t>(RecordType::ObjectNullMultiple256) ||
                    rt == static_cast<std::uint8_t>(RecordType::ObjectNullMultiple)) {
                    ++_pos;
                    const std::size_t n = rt == static_cast<std::uint8_t>(RecordType::ObjectNullMultiple256)
                                              ? U8("a null run")
                                              : static_cast<std::size_t>(Count("null run length"));
                    if (n == 0) Fail(at, "a null run of length 0");
                    // The loop condition keeps `values.size()` below `total`, so the subtraction
                    // cannot wrap. Without this test a run could fill more slots than the array
                    // has.
                    if (n > total - values.size())
                        Fail(at, fmt::format("a null run of {} is longer than the {} elements left", n, total - values.size()));
                    // Summed over all arrays of the stream. A run of a few bytes can fill millions
                    // of slots, so the input's length does not bound the memory used here as it
                    // does for other elements.
                    _nullSlots += n;
                    if (_nullSlots > _limits.maxNullSlots)
                        Fail(at, fmt::format("more than {} array slots filled by null runs", _limits.maxNullSlots));
                    values.insert(values.end(), n, Value::Null());
                    continue;
                }
                const bool any = type.binaryType == BinaryType::Object;
                values.push_back(ReadValueRecord(depth, &type, any, index, values.size(), true));
            }
        }
        _graph.objects[index].values = std::move(values);
    }

    // Expects the type byte at `at` to be consumed already and returns the new object's index.
    // Each object is registered before its members or elements are read, so a container has a
    // lower index than the objects written inside it.
    std::size_t ReadObjectRecord(std::uint8_t rt, std::size_t at, std::size_t depth, bool inlineValue) {
        const auto t = static_cast<RecordType>(rt);
        Object o;
        o.inlineValue = inlineValue;
        switch (t) {
            case RecordType::ClassWithId: {
                const std::int32_t id = I32("a ClassWithId record");
                const std::size_t mat = _pos;
                const std::int32_t metadataId = I32("a ClassWithId record");
                // Looked up before the new object is registered, so a record cannot name itself as
                // its metadata. An object whose members are still being read does qualify, which
                // lets a class contain inline objects of its own class.
                auto it = _byId.find(metadataId);
                if (it == _byId.end() || _graph.objects[it->second].kind != ObjectKind::Class)
                    Fail(mat, fmt::format("ClassWithId refers to metadata of object {}, which is no class object read before",
                                          metadataId));
                // Copied out before `NewObject`, which may move the objects.
                const std::size_t classIndex = _graph.objects[it->second].classIndex;
                const std::size_t index = NewObject(ObjectKind::Class, id, at, inlineValue);
                _graph.objects[index].classIndex = classIndex;
                ReadMembers(index, _graph.objects[index].classIndex, depth);
                return index;
            }
            case RecordType::SystemClassWithMembers:
            case RecordType::ClassWithMembers:
            case RecordType::SystemClassWithMembersAndTypes:
            case RecordType::ClassWithMembersAndTypes: {
                std::int32_t id = 0;
                const std::size_t classIndex = ReadClassInfo(rt, at, id);
                const std::size_t index = NewObject(ObjectKind::Class, id, at, inlineValue);
                // Set before the members are read: a nested ClassWithId may refer to this very
                // object and take its class index.
                _graph.objects[index].classIndex = classIndex;
                ReadMembers(index, _graph.objects[index].classIndex, depth);
                return index;
            }
            case RecordType::BinaryObjectString: {
                const std::int32_t id = I32("a BinaryObjectString record");
                std::string text = String("a string value");
                const std::size_t index = NewObject(ObjectKind::String, id, at, inlineValue);
                _graph.objects[index].text = std::move(text);
                return index;
            }
            case RecordType::ArraySinglePrimitive:
            case RecordType::ArraySingleObject:
            case RecordType::ArraySingleString: {
                o.kind = ObjectKind::Array;
                o.arrayRecord = t;
                o.id = I32("an array record");
                const std::int32_t length = Count("array length");
                o.lengths = {length};
                if (t == RecordType::ArraySinglePrimitive) {
                    o.elementType.binaryType = BinaryType::Primitive;
                    o.elementType = ReadTypeInfo(BinaryType::Primitive, "an array's element type");
                } else {
                    o.elementType.binaryType = t == RecordType::ArraySingleString ? BinaryType::String : BinaryType::Object;
                }
                const std::size_t index = AddObject(std::move(o), at);
                ReadElements(index, static_cast<std::size_t>(length), depth);
                return index;
            }
            case RecordType::BinaryArray: {
                o.kind = ObjectKind::Array;
                o.arrayRecord = t;
                o.id = I32("a BinaryArray record");
                const std::size_t sat = _pos;
                const std::uint8_t shape = U8("a BinaryArray record");
                if (shape > 5) Fail(sat, fmt::format("unknown array shape {}", shape));
                o.shape = static_cast<ArrayShape>(shape);
                const std::size_t rat = _pos;
                const std::int32_t rank = I32("a BinaryArray record");
                if (rank < 1 || rank > 32) Fail(rat, fmt::format("array rank {} outside 1..32", rank));
                // Only the rectangular shapes may have several dimensions; for the others a single
                // length describes the whole array.
                if (rank != 1 && (o.shape == ArrayShape::Single || o.shape == ArrayShape::Jagged ||
                                  o.shape == ArrayShape::SingleOffset || o.shape == ArrayShape::JaggedOffset))
                    Fail(rat, fmt::format("a single or jagged array of rank {}", rank));
                std::size_t total = 1;
                for (std::int32_t i = 0; i < rank; ++i) {
                    const std::size_t lat = _pos;
                    const std::int32_t len = Count("array length");
                    o.lengths.push_back(len);
                    // Keeps the element count within a signed 32-bit integer, testing by division
                    // before multiplying. After a first length of 65536, the quotient is 32767, so
                    // a second length of 32768 fails. A zero length makes the product 0 for good,
                    // and the test is then skipped to avoid dividing by it.
                    if (total != 0 && static_cast<std::size_t>(len) > (std::numeric_limits<std::int32_t>::max)() / total)
                        Fail(lat, "an array with more than 2^31 - 1 elements");
                    total *= static_cast<std::size_t>(len);
                }
                // Lower bounds are present in the stream for the offset shapes only; for the
                // others `lowerBounds` stays empty.
                if (o.shape == ArrayShape::SingleOffset || o.shape == ArrayShape::JaggedOffset ||
                    o.shape == ArrayShape::RectangularOffset)
                    for (std::int32_t i = 0; i < rank; ++i) o.lowerBounds.push_back(I32("a lower bound"));
                o.elementType = ReadTypeInfo(ReadBinaryType("an array's element type"), "an array's element type");
                if (o.elementType.binaryType == BinaryType::Class) _libraryUses.emplace_back(o.elementType.libraryId, at);
                const std::size_t index = AddObject(std::move(o), at);
                ReadElements(index, total, depth);
                return index;
            }
            default: FailUnexpected(rt, at, "where an object belongs");
        }
    }

    // Replaces each null left by `ReadValueRecord` with the index of its target, after the same
    // type check that inline objects get at once. Forward and backward references are treated
    // alike, since all objects exist by now. Failures name the offset of the reference, not of the
    // target.
    void Resolve() {
        for (const auto& f : _fixups) {
            auto it = _byId.find(f.id);
            if (it == _byId.end()) Fail(f.offset, fmt::format("reference to object {}, which is not in the stream", f.id));
            const MemberType* type = nullptr;
            const Object& owner = _graph.objects[f.object];
            // The declared type comes from the array for an element and from the class for a
            // member. It stays null for classes without type information, and the slot then
            // accepts anything.
            if (f.isElement) type = &owner.elementType;
            else if (_graph.classes[owner.classIndex].hasTypes) type = &_graph.classes[owner.classIndex].memberTypes[f.slot];
            CheckExpected(type ? ExpectFor(*type) : Expect::Any, type, _graph.objects[it->second], f.offset);
            _graph.objects[f.object].values[f.slot] = Value::Ref(it->second);
        }
        _fixups.clear();
    }

    void CheckLibraries() {
        for (const auto& [id, at] : _libraryUses) {
            bool found = false;
            for (const auto& lib : _graph.libraries) found = found || lib.id == id;
            if (!found) Fail(at, fmt::format("library {} is not defined in the stream", id));
        }
    }

    // Depth-first from the root: a reference back onto the current path is a cycle.
    void CheckCycles() {
        // White is not yet visited, Grey is on the current path, Black is finished with everything
        // below it.
        enum : std::uint8_t { White, Grey, Black };
        std::vector<std::uint8_t> colour(_graph.objects.size(), White);
        struct Frame {
            std::size_t object;
            std::size_t next;
        };
        std::vector<Frame> stack{{_graph.root, 0}};
        colour[_graph.root] = Grey;
        while (!stack.empty()) {
            Frame& top = stack.back();
            const Object& o = _graph.objects[top.object];
            if (top.next == o.values.size()) {
                colour[top.object] = Black;
                stack.pop_back();
                continue;
            }
            // `next` advances before a child is pushed, as the push can move the stack and leave
            // `top` dangling. On return to this frame the walk goes on with the following value.
            const Value& v = o.values[top.next++];
            if (!v.IsObject()) continue;
            const std::size_t target = v.Index();
            // With A holding B and B holding A, both are Grey when B's value is examined, so B is
            // reported as referring back to A.
            if (colour[target] == Grey)
                Fail(o.offset, fmt::format("reference cycle: object {} refers back to object {}", o.id,
                                           _graph.objects[target].id));
            // Reached a second time by another path: sharing an object is allowed, and skipping it
            // here means each object is expanded only once.
            if (colour[target] == Black) continue;
            if (stack.size() >= _limits.maxGraphDepth)
                Fail(o.offset, fmt::format("references nested more than {} levels deep", _limits.maxGraphDepth));
            colour[target] = Grey;
            stack.push_back({target, 0});
        }
    }

    // Points into the caller's buffer without owning it, so the bytes must stay alive while the
    // parser runs.
    const unsigned char* _data;
    std::size_t _size;
    // The next unread byte. Stays between 0 and `_size`, which the bounds checks by subtraction
    // rely on.
    std::size_t _pos = 0;
    ReadLimits _limits;
    Graph _graph;
    std::int32_t _rootId = 0;
    IdTable _byId;
    // A copy of each class's member types that stays put while the class table grows.
    std::deque<std::vector<MemberType>> _stableTypes;
    std::vector<Fixup> _fixups;
    // Library id and the offset of the record that used it, one entry per use, repeats included.
    std::vector<std::pair<std::int32_t, std::size_t>> _libraryUses;
    std::size_t _nullSlots = 0;
};

}  // namespace

engine::Result<Graph> Reader::Read(std::span<const std::byte> bytes, const ReadLimits& limits) {
    try {
        // The parser is built inside the try block too, as its constructor reserves memory and may
        // throw.
        return Parser(bytes, limits).Run();
    } catch (const ParseError& e) {
        // Gives the offset in decimal and hexadecimal: a failure at 17 starts with "byte 17
        // (0x11)".
        return engine::Result<Graph>::Fail(fmt::format("byte {} (0x{:X}): {}", e.offset, e.offset, e.reason));
    } catch (const std::bad_alloc&) {
        return engine::Result<Graph>::Fail("out of memory while reading the stream");
    }
}

}  // namespace nrbf
