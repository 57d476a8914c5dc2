#pragma once
// Reader: turns an MS-NRBF stream into a `Graph`, record by record, references resolved
// (forward references included).
//
// The bytes are outside input. Every length is bounded by the bytes left, nesting depth, object
// count and null runs are bounded by `ReadLimits`, reference cycles and dangling references
// are rejected, and so are unknown records, values the format does not allow, invalid UTF-8
// and bytes after the end of the message. A failure names the byte offset and the reason:
// "byte 419 (0x1A3): unknown record type 42".

#include "engine/core/Result.h"
#include "nrbf/Graph.h"

#include <cstddef>
#include <span>

namespace nrbf {

struct ReadLimits {
    std::size_t maxDepth = 32;            // inline objects within objects
    std::size_t maxGraphDepth = 64;       // reference chain length from the root
    std::size_t maxObjects = 1u << 22;    // objects of any kind
    std::size_t maxNullSlots = 1u << 20;  // array slots filled by null-run records
};

class Reader {
public:
    static engine::Result<Graph> Read(std::span<const std::byte> bytes, const ReadLimits& limits = {});
};

// "ClassWithMembersAndTypes" etc.; "record type 42" outside the enumeration.
std::string RecordTypeName(std::uint8_t type);

}  // namespace nrbf
