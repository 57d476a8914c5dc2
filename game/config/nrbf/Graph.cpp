/*
 * Names, sizes and classifies the NRBF type codes, and reads floating-point values and library
 * names out of a graph. Describe builds on PrimitiveTypeName; the other functions stand alone.
 * None of them reports an error: an input they do not cover gets a numbered name, false, zero or
 * an empty view, so callers must tell these from real answers.
 */
#include "game/config/nrbf/Graph.h"

#include <fmt/format.h>

#include <bit>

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
        // None shares the fallback with numbers outside the enum: a code of 99 gives "type 99".
        case PrimitiveType::None: break;
    }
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
        // Null, String, None and unknown codes.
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
        // Zero does not mean invalid. Char and Decimal pass IsValuePrimitive yet land here, since
        // NRBF stores them with varying length: a Char as its UTF-8 bytes, a Decimal as text. Test
        // for zero before computing an array's byte length; ten Int32 take 40 bytes, but ten Char
        // cannot be sized this way.
        default: return 0;
    }
}

// Only the kinds that need a detail show one, such as "PrimitiveArray(Byte)"; className is read
// for the two class kinds alone.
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
    // A Single sits in the low 32 bits, and bit_cast needs equal sizes, hence the narrowing first:
    // 0x3F800000 gives 1.0.
    if (type == PrimitiveType::Single) return std::bit_cast<float>(static_cast<std::uint32_t>(bits));
    if (type == PrimitiveType::Double) return std::bit_cast<double>(bits);
    // Integers are not converted: an Int32 of 5 also gives 0.0, so check the type before calling.
    return 0.0;
}

std::string_view Graph::LibraryName(std::int32_t id) const {
    // The first entry with the id wins. The result is a view, so do not keep it beyond the graph;
    // an unknown id gives an empty one.
    for (const auto& lib : libraries)
        if (lib.id == id) return lib.name;
    return {};
}

}  // namespace nrbf
