// libFuzzer target: any bytes through the NRBF codec alone (nrbf/, no game code). Whatever the
// input, the reader answers a graph or an error message: never a crash, a hang or unbounded
// memory; and what it read, the writer writes, and that reads again.

#include "nrbf/Reader.h"
#include "nrbf/Writer.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::byte> bytes(reinterpret_cast<const std::byte*>(data), size);
    auto graph = nrbf::Reader::Read(bytes);
    if (!graph) return 0;
    if (auto written = nrbf::Writer::Write(graph.Value())) {
        if (!nrbf::Reader::Read(written.Value())) __builtin_trap();
    }
    return 0;
}
