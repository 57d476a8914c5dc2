#pragma once
// The object graph of one MS-NRBF stream, as the reader produces it and the writer consumes it.
//
// Sections: the format's enumerations, member type information, values, objects, the graph.
//
// Every object of the stream becomes one `Object`, whether it stood as a record of its own or
// inline in a member or an array slot (value types: enums, key-value pairs). References are
// resolved to object indices, so a value either holds a primitive, null, or an index into
// `Graph::objects`. Class metadata is shared: all objects of one class point at one `ClassInfo`.
//
// A stream of tabular data holds tens of thousands of small objects, so an object owns no memory of its own: its
// values and its text are views into two pools the graph owns (`valuePool`, `textPool`), and
// what only arrays carry lives in `Graph::arrays`. Graphs are built through `GraphBuilder`,
// which hands the views out once the pools stop growing; copying a graph re-points them.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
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

// "Primitive(Int32)", "String", "Class(Company.Product.SomeEnum)", ... for messages.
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

// An object's values: a view into Graph::valuePool (also its place there, so the view can be
// set up and moved along with the pool).
class ValueList {
public:
    std::size_t size() const { return _size; }
    bool empty() const { return _size == 0; }
    const Value& operator[](std::size_t i) const { return _data[i]; }
    const Value* begin() const { return _data; }
    const Value* end() const { return _data + _size; }

private:
    friend struct Graph;
    friend class GraphBuilder;
    const Value* _data = nullptr;
    std::uint32_t _size = 0;
    std::uint32_t _at = 0;  // where in the pool
};

enum class ObjectKind : std::uint8_t { Class, String, Array };

struct Object {
    ObjectKind kind = ObjectKind::Class;
    bool inlineValue = false;   // written inline (a value type), not as a record of its own
    std::int32_t id = 0;
    std::uint32_t offset = 0;   // where its record starts in the stream
    std::uint32_t arrayIndex = 0;  // Array: its entry in Graph::arrays
    std::size_t classIndex = 0;    // Class: its entry in Graph::classes

    // String: its text, in Graph::textPool.
    std::string_view text;
    // Class: member values in member order. Array: elements in row-major order. In
    // Graph::valuePool.
    ValueList values;
};

// What only an array has.
struct ArrayInfo {
    RecordType record = RecordType::BinaryArray;
    ArrayShape shape = ArrayShape::Single;
    std::vector<std::int32_t> lengths;
    std::vector<std::int32_t> lowerBounds;
    MemberType elementType;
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
    std::vector<ArrayInfo> arrays;
    std::vector<Library> libraries;
    std::vector<std::string> decimals;
    // The storage behind every object's `values` and `text`.
    std::vector<Value> valuePool;
    std::vector<char> textPool;

    Graph() = default;
    Graph(const Graph& other);
    Graph& operator=(const Graph& other);
    Graph(Graph&&) noexcept = default;             // the pools' buffers move with them
    Graph& operator=(Graph&&) noexcept = default;
    ~Graph() = default;

    const Object& Root() const { return objects[root]; }
    const ClassInfo& ClassOf(const Object& o) const { return classes[o.classIndex]; }
    const ArrayInfo& ArrayOf(const Object& o) const { return arrays[o.arrayIndex]; }
    // The library name of id `id`, or empty.
    std::string_view LibraryName(std::int32_t id) const;
    // The object a value refers to, or null for nulls and primitives.
    const Object* Deref(const Value& v) const { return v.IsObject() ? &objects[v.Index()] : nullptr; }
};

// Builds a graph object by object. Values and texts go to the pools as they come (an object's
// values all at once, so they stay together however objects nest); `Finish` points each
// object's views at them.
class GraphBuilder {
public:
    Graph& Get() { return _graph; }
    const Graph& Get() const { return _graph; }

    // A new object (views empty); answers its index.
    std::size_t AddObject(const Object& o);
    // The same, built in place: a default object at index Get().objects.size() - 1.
    Object& NewObject() { return _graph.objects.emplace_back(); }
    std::size_t AddArray(ArrayInfo info);
    // Gives object `index` its values (once).
    void SetValues(std::size_t index, std::span<const Value> values);
    void SetValues(std::size_t index, std::initializer_list<Value> values) {
        SetValues(index, std::span<const Value>(values.begin(), values.size()));
    }
    // Gives object `index` its text (once).
    void SetText(std::size_t index, std::string_view text);
    // Slot `slot` of object `index`'s values, for filling in references.
    Value& ValueAt(std::size_t index, std::size_t slot) { return _graph.valuePool[_graph.objects[index].values._at + slot]; }

    void Reserve(std::size_t objects, std::size_t values, std::size_t textBytes);
    // The graph, its views set.
    Graph Finish();

private:
    // Until Finish, a string's `values` holds the place of its text in the text pool.
    static void Place(ValueList& list, std::size_t at, std::size_t count);
    Graph _graph;
};

}  // namespace nrbf
