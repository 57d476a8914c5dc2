#pragma once
// The object graph of one MS-NRBF stream, as the reader produces it and the writer consumes it.
//
// Sections: the format's enumerations, member type information, values, objects, the graph.
//
// Every object of the stream becomes one `Object`, whether it stood as a record of its own or
// inline in a member or an array slot (value types: enums, key-value pairs). References are
// resolved to object indices, so a value either holds a primitive, null, or an index into
// `Graph::objects`. Class metadata is shared: all objects of one class point at one `ClassInfo`.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace nrbf {

// ---- the format's enumerations ([MS-NRBF] 2.1.2) ----

enum class RecordType : std::uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
    MethodCall = 21,
    MethodReturn = 22,
};

enum class BinaryType : std::uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

enum class PrimitiveType : std::uint8_t {
    None = 0,  // not a primitive (our own marker; never in a stream)
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
    Null = 17,
    String = 18,
};

enum class ArrayShape : std::uint8_t {
    Single = 0,
    Jagged = 1,
    Rectangular = 2,
    SingleOffset = 3,
    JaggedOffset = 4,
    RectangularOffset = 5,
};

// "Int32", "UInt32", ... for messages; "type 4" for values outside the enumeration.
std::string PrimitiveTypeName(PrimitiveType type);
// Whether `type` is one a stream may carry as a primitive value.
bool IsValuePrimitive(PrimitiveType type);
// Bytes of a primitive value of fixed size; 0 for Char and Decimal (variable) and non-values.
std::size_t PrimitiveSize(PrimitiveType type);

// ---- member type information ([MS-NRBF] 2.3.1.2) ----

struct MemberType {
    BinaryType binaryType = BinaryType::Object;
    PrimitiveType primitive = PrimitiveType::None;  // Primitive, PrimitiveArray
    std::string className;                          // SystemClass, Class
    std::int32_t libraryId = 0;                     // Class

    bool operator==(const MemberType&) const = default;
};

// "Primitive(Int32)", "String", "Class(Assets.Config.EGetSkinWay)", ... for messages.
std::string Describe(const MemberType& type);

struct ClassInfo {
    std::string name;
    bool system = false;         // a SystemClass* record: no library
    std::int32_t libraryId = 0;  // when not system
    bool hasTypes = false;       // written with member type information
    std::vector<std::string> memberNames;
    std::vector<MemberType> memberTypes;  // empty when !hasTypes
};

// ---- values ----

struct Value {
    enum class Kind : std::uint8_t { Null, Primitive, Object };

    Kind kind = Kind::Null;
    PrimitiveType type = PrimitiveType::None;
    // Primitive: the value's bits (signed types sign-extended, bool 0/1, Char the code point,
    // Double and Single their IEEE bit patterns, Decimal an index into Graph::decimals).
    // Object: the object's index in Graph::objects.
    std::uint64_t bits = 0;

    static Value Null() { return {}; }
    static Value Primitive(PrimitiveType t, std::uint64_t b) { return {Kind::Primitive, t, b}; }
    static Value Signed(PrimitiveType t, std::int64_t v) { return {Kind::Primitive, t, static_cast<std::uint64_t>(v)}; }
    static Value Ref(std::size_t objectIndex) { return {Kind::Object, PrimitiveType::None, objectIndex}; }

    bool IsNull() const { return kind == Kind::Null; }
    bool IsPrimitive() const { return kind == Kind::Primitive; }
    bool IsObject() const { return kind == Kind::Object; }
    std::size_t Index() const { return static_cast<std::size_t>(bits); }
    std::int64_t AsInt64() const { return static_cast<std::int64_t>(bits); }
    std::uint64_t AsUInt64() const { return bits; }
    double AsDouble() const;
};

// ---- objects ----

enum class ObjectKind : std::uint8_t { Class, String, Array };

struct Object {
    ObjectKind kind = ObjectKind::Class;
    std::int32_t id = 0;
    std::uint32_t offset = 0;   // where its record starts in the stream
    bool inlineValue = false;   // written inline (a value type), not as a record of its own

    // Class
    std::size_t classIndex = 0;
    // String
    std::string text;
    // Array
    RecordType arrayRecord = RecordType::BinaryArray;
    ArrayShape shape = ArrayShape::Single;
    std::vector<std::int32_t> lengths;
    std::vector<std::int32_t> lowerBounds;
    MemberType elementType;

    // Class: member values in member order. Array: elements in row-major order.
    std::vector<Value> values;
};

// ---- the graph ----

struct Library {
    std::int32_t id = 0;
    std::string name;
};

struct Graph {
    std::int32_t headerId = -1;
    std::int32_t majorVersion = 1;
    std::int32_t minorVersion = 0;
    std::size_t root = 0;  // index into objects

    std::vector<Object> objects;
    std::vector<ClassInfo> classes;
    std::vector<Library> libraries;
    std::vector<std::string> decimals;

    const Object& Root() const { return objects[root]; }
    const ClassInfo& ClassOf(const Object& o) const { return classes[o.classIndex]; }
    // The library name of id `id`, or empty.
    std::string_view LibraryName(std::int32_t id) const;
    // The object a value refers to, or null for nulls and primitives.
    const Object* Deref(const Value& v) const { return v.IsObject() ? &objects[v.Index()] : nullptr; }
};

}  // namespace nrbf
