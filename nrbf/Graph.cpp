/*
 * Names and measures the format's types, copies graphs, and builds them so that objects can point
 * into shared pools. While a graph is being built, an object records just a position and a count,
 * since a growing pool may move its storage. Finish turns those positions into pointers, so it has
 * to come after the last SetValues or SetText. Copying a graph redoes that step against the new
 * pools, while moving one keeps the pointers valid.
 */
#include "nrbf/Graph.h"

#include <fmt/format.h>

#include <bit>
#include <new>

namespace nrbf {

std::string PrimitiveTypeName(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Boolean: return "Boolean";
        case PrimitiveType::Byte: return "Byte";
        case PrimitiveType::Char: return "Char";
        case PrimitiveType::Decimal: return "Decimal";
        case PrimitiveType::Double: return "Double";
        case PrimitiveType::Int16: return "Int16";
        case PrimitiveType::Int32: return "Int32";
        case PrimitiveType::Int64: return "Int64";
        case PrimitiveType::SByte: return "SByte";
        case PrimitiveType::Single: return "Single";
        case PrimitiveType::TimeSpan: return "TimeSpan";
        case PrimitiveType::DateTime: return "DateTime";
        case PrimitiveType::UInt16: return "UInt16";
        case PrimitiveType::UInt32: return "UInt32";
        case PrimitiveType::UInt64: return "UInt64";
        case PrimitiveType::Null: return "Null";
        case PrimitiveType::String: return "String";
        case PrimitiveType::None: break;
    }
    // Reached by None, which gives "type 0", and by numbers outside the enumeration. The switch
    // has no default, so a compiler can warn when a new enumerator is not handled.
    return fmt::format("type {}", static_cast<int>(type));
}

bool IsValuePrimitive(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Boolean:
        case PrimitiveType::Byte:
        case PrimitiveType::Char:
        case PrimitiveType::Decimal:
        case PrimitiveType::Double:
        case PrimitiveType::Int16:
        case PrimitiveType::Int32:
        case PrimitiveType::Int64:
        case PrimitiveType::SByte:
        case PrimitiveType::Single:
        case PrimitiveType::TimeSpan:
        case PrimitiveType::DateTime:
        case PrimitiveType::UInt16:
        case PrimitiveType::UInt32:
        case PrimitiveType::UInt64: return true;
        // Null and String have names in the enumeration but are not value primitives, so they land
        // here together with None and unknown numbers.
        default: return false;
    }
}

std::size_t PrimitiveSize(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Boolean:
        case PrimitiveType::Byte:
        case PrimitiveType::SByte: return 1;
        case PrimitiveType::Int16:
        case PrimitiveType::UInt16: return 2;
        case PrimitiveType::Int32:
        case PrimitiveType::UInt32:
        case PrimitiveType::Single: return 4;
        case PrimitiveType::Int64:
        case PrimitiveType::UInt64:
        case PrimitiveType::Double:
        case PrimitiveType::TimeSpan:
        case PrimitiveType::DateTime: return 8;
        default: return 0;
    }
}

std::string Describe(const MemberType& type) {
    switch (type.binaryType) {
        case BinaryType::Primitive: return fmt::format("Primitive({})", PrimitiveTypeName(type.primitive));
        case BinaryType::String: return "String";
        case BinaryType::Object: return "Object";
        case BinaryType::SystemClass: return fmt::format("SystemClass({})", type.className);
        case BinaryType::Class: return fmt::format("Class({})", type.className);
        case BinaryType::ObjectArray: return "ObjectArray";
        case BinaryType::StringArray: return "StringArray";
        case BinaryType::PrimitiveArray: return fmt::format("PrimitiveArray({})", PrimitiveTypeName(type.primitive));
    }
    return fmt::format("binary type {}", static_cast<int>(type.binaryType));
}

double Value::AsDouble() const {
    // The bits are reinterpreted, not converted, and bit_cast needs equal sizes, hence the
    // narrowing to 32 bits first. A Single holding 0x3F800000 gives 1.0. Integer types are not
    // converted: an Int32 of 5 gives 0.0.
    if (type == PrimitiveType::Single) return std::bit_cast<float>(static_cast<std::uint32_t>(bits));
    if (type == PrimitiveType::Double) return std::bit_cast<double>(bits);
    return 0.0;
}

Graph::Graph(const Graph& other)
    : headerId(other.headerId),
      majorVersion(other.majorVersion),
      minorVersion(other.minorVersion),
      root(other.root),
      objects(other.objects),
      classes(other.classes),
      arrays(other.arrays),
      libraries(other.libraries),
      decimals(other.decimals),
      valuePool(other.valuePool),
      textPool(other.textPool) {
    // The copied views still look into `other`'s pools: the same places in ours.
    for (auto& o : objects) {
        // Values remember their position in _at, but a text has just its pointer, so its position
        // is the distance from the start of the other pool. A text 5 bytes into that pool ends up
        // 5 bytes into this one.
        if (!o.values.empty()) o.values._data = valuePool.data() + o.values._at;
        if (!o.text.empty()) o.text = {textPool.data() + (o.text.data() - other.textPool.data()), o.text.size()};
    }
}

Graph& Graph::operator=(const Graph& other) {
    // The temporary's views are re-pointed by the copy constructor, and the move then takes over
    // its buffers without relocating them. If copying throws, this graph is still unchanged.
    if (this != &other) *this = Graph(other);
    return *this;
}

std::string_view Graph::LibraryName(std::int32_t id) const {
    // The first match wins if an id occurs twice. The view refers to the library's own string, so
    // it must not outlive that entry.
    for (const auto& lib : libraries)
        if (lib.id == id) return lib.name;
    return {};
}

std::size_t GraphBuilder::AddObject(const Object& o) {
    Object& added = _graph.objects.emplace_back(o);
    // The object passed in may carry views into another graph's pools. They are dropped here, and
    // SetValues or SetText has to supply the contents.
    added.values = {};
    added.text = {};
    return _graph.objects.size() - 1;
}

std::size_t GraphBuilder::AddArray(ArrayInfo info) {
    _graph.arrays.push_back(std::move(info));
    return _graph.arrays.size() - 1;
}

void GraphBuilder::Place(ValueList& list, std::size_t at, std::size_t count) {
    // Pools past 2^32 entries would take far more memory than any stream this reads.
    constexpr std::size_t kMax = static_cast<std::uint32_t>(-1);
    // The first test keeps kMax - at from wrapping around, and subtracting avoids the overflow
    // that at + count could have. The throw comes before the list is touched.
    if (at > kMax || count > kMax - at) throw std::bad_alloc();
    list._at = static_cast<std::uint32_t>(at);
    list._size = static_cast<std::uint32_t>(count);
}

void GraphBuilder::SetValues(std::size_t index, std::span<const Value> values) {
    // The place is taken before the insert, while the pool's size is still the start of the new
    // run. With 10 values in the pool and 3 to add, _at becomes 10 and _size 3. The span must not
    // point into valuePool itself, as the insert may reallocate it.
    Place(_graph.objects[index].values, _graph.valuePool.size(), values.size());
    _graph.valuePool.insert(_graph.valuePool.end(), values.begin(), values.end());
}

void GraphBuilder::SetText(std::size_t index, std::string_view text) {
    Place(_graph.objects[index].values, _graph.textPool.size(), text.size());
    _graph.textPool.insert(_graph.textPool.end(), text.begin(), text.end());
}

void GraphBuilder::Reserve(std::size_t objects, std::size_t values, std::size_t textBytes) {
    _graph.objects.reserve(objects);
    _graph.valuePool.reserve(values);
    _graph.textPool.reserve(textBytes);
}

Graph GraphBuilder::Finish() {
    for (Object& o : _graph.objects) {
        ValueList& list = o.values;
        // The kind decides which pool a position belongs to, so an object given a text must have
        // kind String by now. Its borrowed list is then cleared, so a finished string has no
        // values.
        if (o.kind == ObjectKind::String) {
            if (list._size) o.text = std::string_view(_graph.textPool.data() + list._at, list._size);
            list = {};
        } else if (list._size) {
            list._data = _graph.valuePool.data() + list._at;
        }
    }
    // A member is not moved implicitly on return, so without std::move the whole graph would be
    // copied. The builder's graph is moved from afterwards, so Finish is meant to be called once.
    return std::move(_graph);
}

}  // namespace nrbf
