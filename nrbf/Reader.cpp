/*
 * Turns a stream in .NET's binary serialization format into a graph of objects, classes, arrays
 * and libraries. The parser walks the bytes once with a single cursor: a loop handles top-level
 * records, and an object's members or elements may hold further records, which are read by
 * recursion. References are noted while reading and filled in after the end record, because their
 * target may come later in the stream. Library, root and cycle checks follow, in an order that
 * relies on those references being resolved. Malformed input throws an internal error with a byte
 * offset, which the public entry point turns into a failed result.
 */
#include "nrbf/Reader.h"

#include <fmt/format.h>

#include <bit>
#include <cstring>
#include <deque>
#include <limits>
#include <unordered_map>
#include <utility>

namespace nrbf {

// An unlisted value gives text such as "record type 200". FailUnexpected recognises unknown types
// by that opening, so the fallback wording and the check there have to change together.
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
    return fmt::format("record type {}", type);
}

namespace {

// Thrown by Parser::Fail and caught in Reader::Read, so it does not leave this translation unit.
// The offset counts from the first byte of the stream.
struct ParseError {
    std::size_t offset;
    std::string reason;
};

// Whether `s` is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool ValidUtf8(const unsigned char* s, std::size_t n) {
    std::size_t i = 0;
    while (i < n) {
        // Mostly ASCII: eight bytes at a time while none has its high bit set.
        if (n - i >= 8) {
            // Copied with memcpy because s + i need not be aligned for a 64-bit load. The mask is
            // the same in each byte, so the test works on either byte order.
            std::uint64_t word;
            std::memcpy(&word, s + i, 8);
            if (!(word & 0x8080808080808080ull)) {
                i += 8;
                continue;
            }
        }
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t len;
        std::uint32_t cp;
        // The lead byte gives the sequence length and the top bits of the code point. For C3 A9,
        // len is 2 and cp starts as 3; the continuation byte makes it (3 << 6) | 0x29 = 0xE9. A
        // stray continuation byte such as 0x80 matches no pattern and is refused.
        if ((c & 0xE0) == 0xC0) len = 2, cp = c & 0x1Fu;
        else if ((c & 0xF0) == 0xE0) len = 3, cp = c & 0x0Fu;
        else if ((c & 0xF8) == 0xF0) len = 4, cp = c & 0x07u;
        else return false;
        // Must come before the loop below, which reads s[i + 1] up to s[i + len - 1].
        if (n - i < len) return false;
        for (std::size_t k = 1; k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (s[i + k] & 0x3Fu);
        }
        // Overlong forms: C0 80 decodes to 0, which fits in one byte, so a two-byte sequence for
        // it is refused.
        if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000)) return false;
        // Four-byte sequences can encode up to 0x1FFFFF, and three-byte ones can spell surrogates,
        // so both ranges need their own test after decoding.
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += len;
    }
    return true;
}

// What a member or element slot may hold, checked for inline objects and resolved references.
enum class Expect : std::uint8_t { Any, String, Class, Array };

// Turns a declared type into the coarse kind that CheckExpected compares. Object slots land in the
// default and accept any kind of object; class names are not compared, apart from the array
// suffix.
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
    // Index of the owning object, not its id. Together with `slot` it lets Resolve find the value
    // after it has left the scratch buffer.
    std::size_t object;
    std::uint32_t slot;
    std::uint32_t offset;  // of the MemberReference record
    std::int32_t id;
    bool isElement;        // an array element (else a class member)
};

// Object id to object index. The formatter's ids are small and dense (positive for records,
// negative for value types), so most live in two arrays that grow as far as `dense`; any
// others in a hash map.
class IdTable {
public:
    // Marks an empty slot as well as a failed lookup. The parser caps the object count below this
    // value, so no real index can equal it.
    static constexpr std::uint32_t kNone = static_cast<std::uint32_t>(-1);

    // `dense` is an exclusive bound: ids of magnitude 1 to dense - 1 use the arrays; 0 and larger
    // magnitudes use the map.
    explicit IdTable(std::size_t dense) : _dense(dense) {}

    // Answers the index already there and false, or stores `index` and true.
    std::pair<std::size_t, bool> Insert(std::int32_t id, std::uint32_t index) {
        // Slot creates a missing entry as kNone, so one lookup serves both the duplicate test and
        // the store. The reference is used at once because a later Slot call may resize the array
        // under it.
        std::uint32_t& slot = Slot(id);
        if (slot != kNone) return {slot, false};
        slot = index;
        return {index, true};
    }
    // The index of `id`, or kNone.
    std::uint32_t Find(std::int32_t id) {
        // Widened to 64 bits first, since negating the smallest 32-bit id would overflow.
        const std::int64_t v = id;
        if (v > 0 && static_cast<std::size_t>(v) < _positive.size()) return _positive[static_cast<std::size_t>(v)];
        if (v < 0 && static_cast<std::size_t>(-v) < _negative.size()) return _negative[static_cast<std::size_t>(-v)];
        // A magnitude inside the dense range but past the end of its array was never inserted,
        // because Slot would have grown the array. The map need not be searched.
        if (v != 0 && static_cast<std::size_t>(v < 0 ? -v : v) < _dense) return kNone;
        auto it = _sparse.find(id);
        return it == _sparse.end() ? kNone : it->second;
    }

private:
    // Finds or creates the entry for an id. Find must apply the same split between arrays and map,
    // or stored ids would be looked up in the wrong place.
    std::uint32_t& Slot(std::int32_t id) {
        const std::int64_t v = id;
        const auto magnitude = static_cast<std::size_t>(v < 0 ? -v : v);
        if (v != 0 && magnitude < _dense) {
            auto& table = v > 0 ? _positive : _negative;
            // Grows to fit the id, at least doubling, but never beyond _dense. With _dense 1000: a
            // table of 100 grows to 200 for id 100 and to 701 for id 700, and a table of 600 grows
            // to 1000 for id 600. New slots start as kNone.
            if (magnitude >= table.size()) table.resize(std::min(_dense, std::max(magnitude + 1, table.size() * 2)), kNone);
            return table[magnitude];
        }
        return _sparse.try_emplace(id, kNone).first->second;
    }

    std::size_t _dense;
    // Both are indexed by the id's magnitude, so -5 sits at _negative[5]. Index 0 stays unused
    // because id 0 goes to the map.
    std::vector<std::uint32_t> _positive, _negative;
    std::unordered_map<std::int32_t, std::uint32_t> _sparse;
};

// Reads one stream through one call of Run. It keeps a pointer to the caller's bytes, so they must
// stay alive until Run returns. Methods share the cursor _pos and the growing graph _g; objects
// are passed around by index, because references into the object list may go stale when nested
// objects are added.
class Parser {
public:
    // The object cap stays below IdTable::kNone so that an index never looks like the empty
    // marker. The dense id range scales with the input: 8000 bytes give 8000 / 8 + 16 = 1016, so
    // ids of magnitude 1 to 1015 use the arrays. _g refers into _builder, which therefore has to
    // be constructed first.
    Parser(std::span<const std::byte> bytes, const ReadLimits& limits)
        : _data(reinterpret_cast<const unsigned char*>(bytes.data())),
          _size(bytes.size()),
          _limits(limits),
          _maxObjects(std::min<std::size_t>(limits.maxObjects, IdTable::kNone - 1)),
          _byId(bytes.size() / 8 + 16),
          _g(_builder.Get()) {
        // A record takes at least 5 bytes; most of a table's take 10 to 30, and a table's
        // values take 6 to 8 bytes each. The object list is reserved for twice the usual count:
        // untouched reserve costs no memory, and one large block lets the allocator keep its
        // pages between loads instead of handing them back and faulting them in again.
        _builder.Reserve(bytes.size() / 8 + 8, bytes.size() / 6 + 8, bytes.size() / 3 + 8);
        _fixups.reserve(bytes.size() / 64 + 8);
    }

    // Runs the whole parse. The steps after the loop depend on order: Resolve needs the complete
    // id table, the root has to be set before Finish hands over the graph, and the cycle check
    // needs references that are already filled in.
    Graph Run() {
        ReadHeader();
        bool ended = false;
        // Ends at MessageEnd or by throwing; a stream that stops without that record fails in U8.
        while (!ended) {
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
                // Top-level objects start at depth 0 and are not inline values. The returned index
                // is not needed, as the id table already leads to the object.
                case RecordType::ArraySingleString: ReadObjectRecord(type, at, 0, false); break;
                default: FailUnexpected(type, at, "at the top level of the stream");
            }
        }
        // MessageEnd has to be the last byte; trailing data counts as an error.
        if (_pos != _size) Fail(_pos, fmt::format("{} bytes after the MessageEnd record", _size - _pos));
        Resolve();
        CheckLibraries();
        const std::uint32_t root = _byId.Find(_rootId);
        // Offset 1 is where the header stores the root id, right after its type byte. The lookup
        // waits until here because the header comes before the objects.
        if (root == IdTable::kNone) Fail(1, fmt::format("the root object {} is not in the stream", _rootId));
        _g.root = root;
        Graph graph = _builder.Finish();
        // Before Resolve ran, references were still null placeholders, and a link back to an
        // enclosing object could not have been seen.
        CheckCycles(graph);
        return graph;
    }

private:
    // Does not return. The exception unwinds through however many nested reads are active, so
    // callers need no error paths of their own.
    [[noreturn]] void Fail(std::size_t offset, std::string reason) { throw ParseError{offset, std::move(reason)}; }

    // Picks among three messages: remoting calls, which are known but unsupported; type bytes with
    // no name; and known records in the wrong place, for which `where` completes the sentence.
    [[noreturn]] void FailUnexpected(std::uint8_t type, std::size_t at, std::string_view where) {
        const auto t = static_cast<RecordType>(type);
        if (t == RecordType::MethodCall || t == RecordType::MethodReturn)
            Fail(at, fmt::format("{} records (remoting calls) are not supported", RecordTypeName(type)));
        // Depends on the fallback text of RecordTypeName; the listed names contain no such prefix.
        if (RecordTypeName(type).starts_with("record type")) Fail(at, fmt::format("unknown record type {}", type));
        Fail(at, fmt::format("unexpected {} record {}", RecordTypeName(type), where));
    }

    // Guards reads that advance the cursor. Comparing with the bytes left, instead of adding n to
    // _pos, avoids overflow for a large n, and the subtraction cannot wrap because _pos never
    // passes _size.
    void Need(std::size_t n, std::string_view what) {
        if (_size - _pos < n)
            Fail(_pos, fmt::format("the stream ends inside {} ({} bytes needed, {} left)", what, n, _size - _pos));
    }
    std::uint8_t U8(std::string_view what) {
        Need(1, what);
        return _data[_pos++];
    }
    // Reads an n-byte little-endian integer into the low bytes of a zeroed 64-bit value; n may be
    // at most 8. The bytes 2C 01 with n = 2 give 0x012C = 300. No sign is extended here: callers
    // cast to the signed width they need.
    std::uint64_t Fixed(std::size_t n, std::string_view what) {
        Need(n, what);
        std::uint64_t v = 0;
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(&v, _data + _pos, n);
        } else {
            for (std::size_t i = 0; i < n; ++i) v |= static_cast<std::uint64_t>(_data[_pos + i]) << (8 * i);
        }
        _pos += n;
        return v;
    }
    // Four bytes the caller has checked are there.
    std::uint32_t Load4() {
        std::uint32_t v;
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(&v, _data + _pos, 4);
        } else {
            v = static_cast<std::uint32_t>(_data[_pos]) | static_cast<std::uint32_t>(_data[_pos + 1]) << 8 |
                static_cast<std::uint32_t>(_data[_pos + 2]) << 16 | static_cast<std::uint32_t>(_data[_pos + 3]) << 24;
        }
        _pos += 4;
        return v;
    }
    std::int32_t I32(std::string_view what) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(Fixed(4, what))); }
    // For counts and lengths: refuses negatives at the offset of the number itself, so callers can
    // cast the result to std::size_t without it turning into a huge value.
    std::int32_t Count(std::string_view what) {
        const std::size_t at = _pos;
        const std::int32_t n = I32(what);
        if (n < 0) Fail(at, fmt::format("negative {} {}", what, n));
        return n;
    }

    // A length-prefixed string, as a view into the stream.
    std::string_view String(std::string_view what) {
        const std::size_t at = _pos;
        std::uint32_t length = 0;
        for (int i = 0;; ++i) {
            if (i == 5) Fail(at, fmt::format("the length of {} takes more than 5 bytes", what));
            const std::uint8_t b = U8(what);
            // The fifth byte supplies bits 28 to 30, so 0x07 is the largest value that keeps the
            // length within 31 bits.
            if (i == 4 && b > 0x07) Fail(at, fmt::format("the length of {} is larger than 2^31 - 1", what));
            length |= static_cast<std::uint32_t>(b & 0x7F) << (7 * i);
            if (!(b & 0x80)) break;
        }
        // Checked before the text is touched, since ValidUtf8 trusts the length it is given.
        if (length > _size - _pos)
            Fail(at, fmt::format("{} of {} bytes is longer than the {} bytes left", what, length, _size - _pos));
        if (!ValidUtf8(_data + _pos, length)) Fail(at, fmt::format("{} is not valid UTF-8", what));
        const std::string_view s(reinterpret_cast<const char*>(_data + _pos), length);
        _pos += length;
        return s;
    }

    // Reads the 17 header bytes: the record type and four 32-bit integers. The root id is merely
    // stored, as its object has not been read yet.
    void ReadHeader() {
        if (_size == 0) Fail(0, "the stream is empty");
        const std::uint8_t type = U8("the header");
        if (type != 0)
            Fail(0, fmt::format("the stream starts with {} instead of SerializedStreamHeader", RecordTypeName(type)));
        _rootId = I32("the header");
        _g.headerId = I32("the header");
        _g.majorVersion = I32("the header");
        _g.minorVersion = I32("the header");
        // The major version sits at byte 9, after the type byte and two 4-byte ids (1 + 4 + 4),
        // hence the offset reported.
        if (_g.majorVersion != 1 || _g.minorVersion != 0)
            Fail(9, fmt::format("format version {}.{} (only 1.0 exists)", _g.majorVersion, _g.minorVersion));
    }

    // `at` is the offset of the record's type byte, which the caller has already consumed. Library
    // records are accepted both at the top level and in front of a member value.
    void ReadLibrary(std::size_t at) {
        const std::int32_t id = I32("a BinaryLibrary record");
        const std::string_view name = String("a library name");
        if (id <= 0) Fail(at, fmt::format("library id {} is not positive", id));
        for (const auto& lib : _g.libraries)
            if (lib.id == id) Fail(at, fmt::format("library id {} defined twice", id));
        _g.libraries.push_back({id, std::string(name)});
    }

    // A new object in the graph (tables hold tens of thousands).
    std::size_t NewObject(ObjectKind kind, std::int32_t id, std::size_t at, bool inlineValue) {
        if (_g.objects.size() >= _maxObjects) Fail(at, fmt::format("more than {} objects", _maxObjects));
        if (id == 0) Fail(at, "object id 0");
        const std::size_t index = _g.objects.size();
        // On a duplicate, `first` is the index of the object that already holds the id, which lets
        // the message name where that one was defined.
        auto [first, fresh] = _byId.Insert(id, static_cast<std::uint32_t>(index));
        if (!fresh) Fail(at, fmt::format("object id {} defined twice (first at byte {})", id, _g.objects[first].offset));
        Object& o = _builder.NewObject();
        o.kind = kind;
        o.id = id;
        o.offset = static_cast<std::uint32_t>(at);
        o.inlineValue = inlineValue;
        return index;
    }

    // The values of the object being read at nesting depth `depth`, collected before they go
    // to the graph's pool in one piece. Nested objects use deeper buffers; a deque keeps each
    // buffer in place while deeper ones are added.
    std::vector<Value>& Scratch(std::size_t depth) {
        while (_scratch.size() <= depth) _scratch.emplace_back();
        std::vector<Value>& values = _scratch[depth];
        // Clearing keeps the capacity, so siblings at the same depth reuse one allocation. An
        // object must therefore hand its values to the builder before the next one at its depth
        // starts.
        values.clear();
        return values;
    }

    // Reads what follows a binary type byte: a primitive code, a class name, or a class name with
    // a library id. The remaining kinds have no extra bytes. Callers record the library id in
    // _libraryUses themselves.
    MemberType ReadTypeInfo(BinaryType bt, std::string_view what) {
        MemberType t;
        t.binaryType = bt;
        switch (bt) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray: {
                const std::size_t at = _pos;
                t.primitive = static_cast<PrimitiveType>(U8(what));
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

    // Without the range test, an unknown code would reach the default of ReadTypeInfo and pass as
    // a type with no extra bytes.
    BinaryType ReadBinaryType(std::string_view what) {
        const std::size_t at = _pos;
        const std::uint8_t b = U8(what);
        if (b > 7) Fail(at, fmt::format("{}: unknown binary type {}", what, b));
        return static_cast<BinaryType>(b);
    }

    // Reads a bare value with no record type in front; the type comes from the class, the array or
    // the preceding MemberPrimitiveTyped byte.
    Value ReadPrimitive(PrimitiveType type) {
        const std::size_t at = _pos;
        // The usual case first: a whole 4-byte value.
        if (_size - _pos >= 4) {
            if (type == PrimitiveType::Int32) return Value::Signed(type, static_cast<std::int32_t>(Load4()));
            if (type == PrimitiveType::UInt32 || type == PrimitiveType::Single) return Value::Primitive(type, Load4());
        }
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
            case PrimitiveType::Double: return Value::Primitive(type, Fixed(PrimitiveSize(type), "a primitive value"));
            // The cast to the narrow signed type comes first so that the sign carries over: byte
            // 0xFF becomes -1, not 255. Int16 and Int32 below work the same way.
            case PrimitiveType::SByte: return Value::Signed(type, static_cast<std::int8_t>(Fixed(1, "an SByte")));
            case PrimitiveType::Int16: return Value::Signed(type, static_cast<std::int16_t>(Fixed(2, "an Int16")));
            case PrimitiveType::Int32: return Value::Signed(type, static_cast<std::int32_t>(Fixed(4, "an Int32")));
            // These fill all 64 bits, so the raw bits are passed on with no sign to extend.
            case PrimitiveType::Int64:
            case PrimitiveType::TimeSpan:
            case PrimitiveType::DateTime: return Value::Primitive(type, Fixed(8, "a 64-bit value"));
            case PrimitiveType::Char: {
                const std::uint8_t c = U8("a Char");
                // The length comes from the lead byte, as in ValidUtf8; 0 marks a byte that cannot
                // start a character.
                const std::size_t len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
                // Measured from `at`, since U8 has already moved past the lead byte. Validating
                // exactly len bytes ensures they form one character, so the decoding below needs
                // no checks.
                if (len == 0 || _size - at < len || !ValidUtf8(_data + at, len)) Fail(at, "a Char that is not one UTF-8 character");
                // The shift yields the lead byte's payload mask: 0x1F, 0x0F or 0x07 for lengths 2,
                // 3 and 4. For E2 82 AC, cp goes from 2 to 0x82 and then to 0x20AC.
                std::uint32_t cp = len == 1 ? c : c & (0x7Fu >> len);
                for (std::size_t k = 1; k < len; ++k) cp = (cp << 6) | (_data[at + k] & 0x3Fu);
                _pos = at + len;
                return Value::Primitive(type, cp);
            }
            case PrimitiveType::Decimal:
                // A decimal arrives as text and does not fit in a Value, so the text goes into the
                // graph's list and the Value carries its position there: 0 for the first one.
                _g.decimals.emplace_back(String("a Decimal"));
                return Value::Primitive(type, _g.decimals.size() - 1);
            default: Fail(at, fmt::format("primitive {} cannot hold a value", PrimitiveTypeName(type)));
        }
    }

    // Compares an object with the type its slot declares and fails at `at`. Used both for inline
    // objects and for resolved references, so the two obey the same rules. `t` is null for untyped
    // members, which come with Expect::Any and so pass.
    void CheckExpected(Expect e, const MemberType* t, const Object& o, std::size_t at) {
        bool ok = true;
        switch (e) {
            case Expect::Any: break;
            case Expect::String: ok = o.kind == ObjectKind::String; break;
            case Expect::Class: ok = o.kind == ObjectKind::Class; break;
            case Expect::Array:
                ok = o.kind == ObjectKind::Array;
                // Primitive and string arrays also have to match in element type: an Int32 array
                // does not fit a slot declared as a Double array. For other array slots, being an
                // array is enough.
                if (ok && t && t->binaryType == BinaryType::PrimitiveArray) {
                    const MemberType& et = _g.ArrayOf(o).elementType;
                    ok = et.binaryType == BinaryType::Primitive && et.primitive == t->primitive;
                }
                if (ok && t && t->binaryType == BinaryType::StringArray)
                    ok = _g.ArrayOf(o).elementType.binaryType == BinaryType::String;
                break;
        }
        if (!ok) {
            // Indexed by the numeric value of ObjectKind, so the order must follow that enum.
            static constexpr const char* kKinds[] = {"class object", "string", "array"};
            Fail(at, fmt::format("a {} where the type {} belongs", kKinds[static_cast<int>(o.kind)],
                                 t ? Describe(*t) : std::string("?")));
        }
    }

    // One member value or array element that is a record (not a raw primitive). `owner` and
    // `slot` say where it goes, for references resolved later.
    Value ReadValueRecord(std::size_t depth, const MemberType* type, bool primitivesAllowed, std::size_t owner,
                          std::size_t slot, bool isElement) {
        // Repeats just for library records, which may stand in front of the value; the other cases
        // return or throw.
        for (;;) {
            const std::size_t at = _pos;
            const std::uint8_t rt = U8("a member value");
            switch (static_cast<RecordType>(rt)) {
                case RecordType::BinaryLibrary: ReadLibrary(at); continue;
                case RecordType::ObjectNull: return Value::Null();
                case RecordType::MemberReference: {
                    const std::int32_t id = I32("a MemberReference");
                    // The target may not have been read yet, so even a backward reference is
                    // queued. The null returned below holds the slot until Resolve overwrites it.
                    _fixups.push_back({owner, static_cast<std::uint32_t>(slot), static_cast<std::uint32_t>(at), id, isElement});
                    return Value::Null();  // filled in by Resolve()
                }
                case RecordType::MemberPrimitiveTyped: {
                    // A typed primitive fits where the declared type is Object or where the class
                    // gives no member types. Other slots need an object, a reference or null.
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
                    // Limits the recursion between this method and ReadObjectRecord, and with it
                    // the call stack. With maxDepth 2, a top-level object at depth 0 may hold
                    // objects at depths 1 and 2, and one more level fails.
                    if (depth >= _limits.maxDepth)
                        Fail(at, fmt::format("objects nested more than {} levels deep", _limits.maxDepth));
                    const std::size_t index = ReadObjectRecord(rt, at, depth + 1, true);
                    // The object is looked up by index after the nested read, because reading it
                    // may have moved the object list.
                    CheckExpected(type ? ExpectFor(*type) : Expect::Any, type, _g.objects[index], at);
                    return Value::Ref(index);
                }
                default: FailUnexpected(rt, at, "where a member value belongs");
            }
        }
    }

    // A primitive slot holds bare bytes with no record type, so it must be handled before
    // ReadValueRecord, which would take the first byte of the value for a record type.
    Value ReadTyped(const MemberType& type, std::size_t depth, std::size_t owner, std::size_t slot, bool isElement) {
        if (type.binaryType == BinaryType::Primitive) return ReadPrimitive(type.primitive);
        const bool any = type.binaryType == BinaryType::Object;
        return ReadValueRecord(depth, &type, any, owner, slot, isElement);
    }

    // Reads one value per member of the class, in declaration order. The class must already be in
    // the table and the object must already have its index, as references found here are queued
    // under it.
    void ReadMembers(std::size_t index, std::size_t classIndex, std::size_t depth) {
        const std::size_t n = _g.classes[classIndex].memberNames.size();
        std::vector<Value>& values = Scratch(depth);
        values.reserve(n);
        if (_g.classes[classIndex].hasTypes) {
            // The class table may grow while members are read (nested classes); this copy stays.
            const std::vector<MemberType>& types = _stableTypes[classIndex];
            for (std::size_t i = 0; i < n; ++i) values.push_back(ReadTyped(types[i], depth, index, i, false));
        } else {
            // With no declared types, each member has to be a full record, so primitives arrive as
            // MemberPrimitiveTyped and there is no type to check against.
            for (std::size_t i = 0; i < n; ++i) values.push_back(ReadValueRecord(depth, nullptr, true, index, i, false));
        }
        // Runs once the members are complete, so nested objects have stored their values before
        // their owner does.
        _builder.SetValues(index, values);
    }

    // Reads a class description and answers its index in the class table; the object id that
    // precedes it in the record goes out through `id`. The caller creates the object afterwards.
    std::size_t ReadClassInfo(std::uint8_t rt, std::size_t at, std::int32_t& id) {
        const auto t = static_cast<RecordType>(rt);
        ClassInfo ci;
        ci.system = t == RecordType::SystemClassWithMembers || t == RecordType::SystemClassWithMembersAndTypes;
        ci.hasTypes = t == RecordType::SystemClassWithMembersAndTypes || t == RecordType::ClassWithMembersAndTypes;
        id = I32("a class record");
        ci.name = String("a class name");
        const std::size_t countAt = _pos;
        const std::int32_t count = Count("member count");
        // A member name takes at least its one length byte, so a count above the bytes left cannot
        // be honest. Testing it here keeps the reserve calls below in proportion to the input.
        if (static_cast<std::size_t>(count) > _size - _pos)
            Fail(countAt, fmt::format("member count {} is larger than the {} bytes left", count, _size - _pos));
        ci.memberNames.reserve(static_cast<std::size_t>(count));
        for (std::int32_t i = 0; i < count; ++i) ci.memberNames.emplace_back(String("a member name"));
        if (ci.hasTypes) {
            // The stream lists the type codes of the members together and then the extra details
            // together, so two passes are needed; reading them in pairs would lose its place.
            std::vector<BinaryType> kinds;
            kinds.reserve(static_cast<std::size_t>(count));
            for (std::int32_t i = 0; i < count; ++i) kinds.push_back(ReadBinaryType("a member type"));
            ci.memberTypes.reserve(static_cast<std::size_t>(count));
            for (std::int32_t i = 0; i < count; ++i) ci.memberTypes.push_back(ReadTypeInfo(kinds[static_cast<std::size_t>(i)], "a member type"));
        }
        if (!ci.system) {
            // System classes have no library id in their record. The id is noted for
            // CheckLibraries instead of being looked up now, since the library may be defined
            // later.
            ci.libraryId = I32("a library id");
            _libraryUses.emplace_back(ci.libraryId, at);
        }
        for (const auto& mt : ci.memberTypes)
            if (mt.binaryType == BinaryType::Class) _libraryUses.emplace_back(mt.libraryId, at);
        // Both tables grow together so that one class index fits both. Untyped classes add an
        // empty list for that reason, and the copy has to be made before `ci` is moved from.
        _stableTypes.push_back(ci.memberTypes);
        _g.classes.push_back(std::move(ci));
        return _g.classes.size() - 1;
    }

    // Reads `total` elements as one flat sequence, whatever the rank of the array. The object must
    // already be linked to its ArrayInfo.
    void ReadElements(std::size_t index, std::size_t total, std::size_t depth) {
        std::vector<Value>& values = Scratch(depth);
        // A copy, because nested arrays may grow the array table while the elements are read.
        const MemberType type = _g.ArrayOf(_g.objects[index]).elementType;
        if (type.binaryType == BinaryType::Primitive) {
            // Lets the whole array be tested against the bytes left before memory is reserved. For
            // 100 Int32 values with 399 bytes left, 399 / 4 = 99 is less than 100, so it fails.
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
                // Peeks without moving the cursor, because ReadValueRecord reads the type byte
                // itself. At the end of the data, 0xFF matches no null run, so that method reports
                // the missing value.
                const std::uint8_t rt = _pos < _size ? _data[_pos] : 0xFF;
                if (rt == static_cast<std::uint8_t>(RecordType::ObjectNullMultiple256) ||
                    rt == static_cast<std::uint8_t>(RecordType::ObjectNullMultiple)) {
                    ++_pos;
                    // The two forms differ in the width of the run length: one byte here, a 32-bit
                    // integer below.
                    const std::size_t n = rt == static_cast<std::uint8_t>(RecordType::ObjectNullMultiple256)
                                              ? U8("a null run")
                                              : static_cast<std::size_t>(Count("null run length"));
                    if (n == 0) Fail(at, "a null run of length 0");
                    // A run may not pass the end of the array: with 7 of 10 elements read, a run
                    // of 4 fails because 3 are left.
                    if (n > total - values.size())
                        Fail(at, fmt::format("a null run of {} is longer than the {} elements left", n, total - values.size()));
                    // Counted over the whole stream, not per array. A null run takes a few bytes
                    // yet may ask for millions of slots, so the input size does not limit the
                    // memory it needs.
                    _nullSlots += n;
                    if (_nullSlots > _limits.maxNullSlots)
                        Fail(at, fmt::format("more than {} array slots filled by null runs", _limits.maxNullSlots));
                    values.insert(values.end(), n, Value::Null());
                    continue;
                }
                const bool any = type.binaryType == BinaryType::Object;
                // values.size() is the slot of the element about to be added, and counts nulls
                // from earlier runs: after a run of 3, the next element is slot 3.
                values.push_back(ReadValueRecord(depth, &type, any, index, values.size(), true));
            }
        }
        _builder.SetValues(index, values);
    }

    // Reads one object whose type byte at `at` is already consumed, together with what is nested
    // in it, and answers its index. Each case creates the object before reading its contents, so
    // nested records see its id and kind.
    std::size_t ReadObjectRecord(std::uint8_t rt, std::size_t at, std::size_t depth, bool inlineValue) {
        const auto t = static_cast<RecordType>(rt);
        switch (t) {
            case RecordType::ClassWithId: {
                const std::int32_t id = I32("a ClassWithId record");
                const std::size_t mat = _pos;
                const std::int32_t metadataId = I32("a ClassWithId record");
                const std::uint32_t metadata = _byId.Find(metadataId);
                // The id must name a class object that was already started. Its members need not
                // be finished: an object may reuse the class of the one it is nested in, since
                // classIndex is set before members are read. The object named may itself be a
                // ClassWithId.
                if (metadata == IdTable::kNone || _g.objects[metadata].kind != ObjectKind::Class)
                    Fail(mat, fmt::format("ClassWithId refers to metadata of object {}, which is no class object read before",
                                          metadataId));
                // Taken out before NewObject, which may move the object list.
                const std::size_t classIndex = _g.objects[metadata].classIndex;
                const std::size_t index = NewObject(ObjectKind::Class, id, at, inlineValue);
                _g.objects[index].classIndex = classIndex;
                ReadMembers(index, classIndex, depth);
                return index;
            }
            case RecordType::SystemClassWithMembers:
            case RecordType::ClassWithMembers:
            case RecordType::SystemClassWithMembersAndTypes:
            case RecordType::ClassWithMembersAndTypes: {
                std::int32_t id = 0;
                const std::size_t classIndex = ReadClassInfo(rt, at, id);
                const std::size_t index = NewObject(ObjectKind::Class, id, at, inlineValue);
                // Has to precede ReadMembers, so that a nested ClassWithId can find the class
                // through this object.
                _g.objects[index].classIndex = classIndex;
                ReadMembers(index, classIndex, depth);
                return index;
            }
            case RecordType::BinaryObjectString: {
                const std::int32_t id = I32("a BinaryObjectString record");
                const std::string_view text = String("a string value");
                const std::size_t index = NewObject(ObjectKind::String, id, at, inlineValue);
                _builder.SetText(index, text);
                return index;
            }
            case RecordType::ArraySinglePrimitive:
            case RecordType::ArraySingleObject:
            case RecordType::ArraySingleString: {
                ArrayInfo info;
                info.record = t;
                const std::int32_t id = I32("an array record");
                const std::int32_t length = Count("array length");
                info.lengths = {length};
                // Just the primitive form stores an element type, as one byte after the length;
                // for the other two the record type implies it.
                if (t == RecordType::ArraySinglePrimitive) {
                    info.elementType = ReadTypeInfo(BinaryType::Primitive, "an array's element type");
                } else {
                    info.elementType.binaryType = t == RecordType::ArraySingleString ? BinaryType::String : BinaryType::Object;
                }
                const std::size_t index = NewArray(id, at, inlineValue, std::move(info));
                ReadElements(index, static_cast<std::size_t>(length), depth);
                return index;
            }
            case RecordType::BinaryArray: {
                ArrayInfo info;
                info.record = t;
                const std::int32_t id = I32("a BinaryArray record");
                const std::size_t sat = _pos;
                const std::uint8_t shape = U8("a BinaryArray record");
                if (shape > 5) Fail(sat, fmt::format("unknown array shape {}", shape));
                info.shape = static_cast<ArrayShape>(shape);
                const std::size_t rat = _pos;
                const std::int32_t rank = I32("a BinaryArray record");
                if (rank < 1 || rank > 32) Fail(rat, fmt::format("array rank {} outside 1..32", rank));
                // Single and jagged shapes have one dimension by definition; rectangular shapes
                // may have any rank in the range above.
                if (rank != 1 && (info.shape == ArrayShape::Single || info.shape == ArrayShape::Jagged ||
                                  info.shape == ArrayShape::SingleOffset || info.shape == ArrayShape::JaggedOffset))
                    Fail(rat, fmt::format("a single or jagged array of rank {}", rank));
                std::size_t total = 1;
                for (std::int32_t i = 0; i < rank; ++i) {
                    const std::size_t lat = _pos;
                    const std::int32_t len = Count("array length");
                    info.lengths.push_back(len);
                    // Dividing first keeps the product from overflowing. For 65536 by 32768, (2^31
                    // - 1) / 65536 is 32767, so the second length is refused. The zero test avoids
                    // dividing by zero: after a length of 0 the total stays 0, but the remaining
                    // lengths are still read.
                    if (total != 0 && static_cast<std::size_t>(len) > (std::numeric_limits<std::int32_t>::max)() / total)
                        Fail(lat, "an array with more than 2^31 - 1 elements");
                    total *= static_cast<std::size_t>(len);
                }
                // The offset shapes alone carry lower bounds, one per dimension. They must be read
                // to keep the cursor in step, but do not change the number of elements.
                if (info.shape == ArrayShape::SingleOffset || info.shape == ArrayShape::JaggedOffset ||
                    info.shape == ArrayShape::RectangularOffset)
                    for (std::int32_t i = 0; i < rank; ++i) info.lowerBounds.push_back(I32("a lower bound"));
                info.elementType = ReadTypeInfo(ReadBinaryType("an array's element type"), "an array's element type");
                // Done before `info` is moved into NewArray, which takes the element type with it.
                if (info.elementType.binaryType == BinaryType::Class) _libraryUses.emplace_back(info.elementType.libraryId, at);
                const std::size_t index = NewArray(id, at, inlineValue, std::move(info));
                ReadElements(index, total, depth);
                return index;
            }
            default: FailUnexpected(rt, at, "where an object belongs");
        }
    }

    // The object comes first, so a duplicate id fails before an array is added. The link between
    // the two has to exist before ReadElements, which finds the element type through it.
    std::size_t NewArray(std::int32_t id, std::size_t at, bool inlineValue, ArrayInfo info) {
        const std::size_t index = NewObject(ObjectKind::Array, id, at, inlineValue);
        _g.objects[index].arrayIndex = static_cast<std::uint32_t>(_builder.AddArray(std::move(info)));
        return index;
    }

    // Replaces the null placeholders with references once the stream is read and its ids are
    // known. Must run before Finish, as it writes through the builder.
    void Resolve() {
        for (const auto& f : _fixups) {
            const std::uint32_t target = _byId.Find(f.id);
            if (target == IdTable::kNone) Fail(f.offset, fmt::format("reference to object {}, which is not in the stream", f.id));
            // Stays null for members of a class without declared types, and the reference is then
            // accepted whatever it points to.
            const MemberType* type = nullptr;
            const Object& owner = _g.objects[f.object];
            if (f.isElement) type = &_g.ArrayOf(owner).elementType;
            else if (_g.classes[owner.classIndex].hasTypes) type = &_g.classes[owner.classIndex].memberTypes[f.slot];
            CheckExpected(type ? ExpectFor(*type) : Expect::Any, type, _g.objects[target], f.offset);
            // The values left the scratch buffers long ago, so the slot is addressed by object and
            // position.
            _builder.ValueAt(f.object, f.slot) = Value::Ref(target);
        }
        _fixups.clear();
    }

    // Runs after the whole stream is read, so a library may be defined after the class that names
    // it. A failure points at the record that used the library.
    void CheckLibraries() {
        for (const auto& [id, at] : _libraryUses) {
            bool found = false;
            for (const auto& lib : _g.libraries) found = found || lib.id == id;
            if (!found) Fail(at, fmt::format("library {} is not defined in the stream", id));
        }
    }

    // Depth-first from the root: a reference back onto the current path is a cycle.
    void CheckCycles(const Graph& graph) {
        // White is not yet visited, grey is on the path from the root to the current object, and
        // black is finished with everything below it.
        enum : std::uint8_t { White, Grey, Black };
        std::vector<std::uint8_t> colour(graph.objects.size(), White);
        // An explicit stack in place of recursion: `next` is the value to look at when the walk
        // comes back to this object.
        struct Frame {
            std::size_t object;
            std::size_t next;
        };
        std::vector<Frame> stack{{graph.root, 0}};
        colour[graph.root] = Grey;
        while (!stack.empty()) {
            Frame& top = stack.back();
            const Object& o = graph.objects[top.object];
            if (top.next == o.values.size()) {
                colour[top.object] = Black;
                stack.pop_back();
                continue;
            }
            // Advances before descending, so that on return the walk goes on with the following
            // value.
            const Value& v = o.values[top.next++];
            if (!v.IsObject()) continue;
            const std::size_t target = v.Index();
            // With object 1 holding 2 and 2 holding 1, the walk reaches 1 again while it is still
            // grey, and fails. An object that refers to itself is caught the same way.
            if (colour[target] == Grey)
                Fail(o.offset, fmt::format("reference cycle: object {} refers back to object {}", o.id,
                                           graph.objects[target].id));
            // Reached again by another path, which is sharing and not a cycle. Skipping it means
            // an object's values are walked once, however many references lead to it.
            if (colour[target] == Black) continue;
            if (stack.size() >= _limits.maxGraphDepth)
                Fail(o.offset, fmt::format("references nested more than {} levels deep", _limits.maxGraphDepth));
            colour[target] = Grey;
            // Has to be the last use of this round: growing the stack may leave `top` dangling.
            stack.push_back({target, 0});
        }
    }

    // Points into the caller's span; nothing is owned here.
    const unsigned char* _data;
    std::size_t _size;
    // Next byte to read. It never exceeds _size, which the bytes-left subtractions throughout the
    // class rely on.
    std::size_t _pos = 0;
    ReadLimits _limits;
    std::size_t _maxObjects;
    std::int32_t _rootId = 0;
    IdTable _byId;
    GraphBuilder _builder;
    // Bound in the constructor, so it has to stay declared after _builder: members are initialised
    // in declaration order.
    Graph& _g;  // the builder's graph, as it grows
    std::deque<std::vector<Value>> _scratch;  // by nesting depth
    // A copy of each class's member types that stays put while the class table grows.
    std::deque<std::vector<MemberType>> _stableTypes;
    std::vector<Fixup> _fixups;
    // Library id and the offset of the record that used it. Ids may repeat, once for each use.
    std::vector<std::pair<std::int32_t, std::size_t>> _libraryUses;
    // Running total for the whole stream, compared with maxNullSlots in ReadElements.
    std::size_t _nullSlots = 0;
};

}  // namespace

// Turns parse errors and exhausted memory into a failed result, so callers need not catch either.
// The offset appears in decimal and hexadecimal, as in "byte 26 (0x1A): ...". No partial graph is
// returned on failure.
engine::Result<Graph> Reader::Read(std::span<const std::byte> bytes, const ReadLimits& limits) {
    try {
        return Parser(bytes, limits).Run();
    } catch (const ParseError& e) {
        return engine::Result<Graph>::Fail(fmt::format("byte {} (0x{:X}): {}", e.offset, e.offset, e.reason));
    } catch (const std::bad_alloc&) {
        return engine::Result<Graph>::Fail("out of memory while reading the stream");
    }
}

}  // namespace nrbf
