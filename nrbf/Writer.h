#pragma once
// Writer: serializes a `Graph` exactly as the .NET BinaryFormatter serializes the same objects.
//
// What the formatter does, and so what we do:
//  - Objects are written breadth first from the root: a reference-type member value is written
//    as a MemberReference and its object queued; the queue is written in order after the
//    current object. Value types (objects flagged `inlineValue`: enums, key-value pairs) are
//    written inline with a negative id. A string is written inline the first time each string
//    object is met and referenced after that.
//  - Ids come from one counter that every identity look-up advances, whether the object is new
//    or not, except a look-up of the same object as the look-up just before (the formatter
//    caches its last answer). Value types take the counter's value, negated. A library takes
//    an id from the same counter when it is first needed, and its record goes just before the
//    first record that names it.
//  - The first object of a class carries the full class record with member types; later ones a
//    ClassWithId pointing at that first object.
//  - Arrays are records of their own (never inline): ArraySinglePrimitive, ArraySingleString,
//    ArraySingleObject for single-dimensional arrays of those element types, else BinaryArray.
//    Runs of null elements become ObjectNull, ObjectNullMultiple256 or ObjectNullMultiple.
//
// The ids of the input graph are not used: the output's ids are the formatter's own.

#include "engine/core/Result.h"
#include "nrbf/Graph.h"

#include <cstddef>
#include <vector>

namespace nrbf {

class Writer {
public:
    static engine::Result<std::vector<std::byte>> Write(const Graph& graph);
};

}  // namespace nrbf
