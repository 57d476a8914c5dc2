// libFuzzer target: any bytes through the table reader, the JSON dump and the loader of each
// table kind. Whatever the input, the answer is a value or an error message: never a crash, a
// hang or unbounded memory.

#include "game/config/BallSkinConfig.h"
#include "game/config/BigLvIDDataConfig.h"
#include "game/config/ConfigLoadTool.h"
#include "game/config/GameParamsConfig.h"
#include "game/config/TableDump.h"
#include "game/config/TailSkinConfig.h"
#include "game/config/nrbf/Reader.h"
#include "game/config/nrbf/Writer.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::byte> bytes(reinterpret_cast<const std::byte*>(data), size);
    auto graph = nrbf::Reader::Read(bytes);
    if (!graph) return 0;
    (void)TableDump::ToJson(graph.Value());
    // What we read, we can write, and reading that again succeeds.
    if (auto written = nrbf::Writer::Write(graph.Value())) {
        if (!nrbf::Reader::Read(written.Value())) __builtin_trap();
    }
    (void)ConfigLoadTool::LoadConfig<BallSkinConfig, BallSkin>(bytes, "fuzz");
    (void)ConfigLoadTool::LoadConfig<TailSkinConfig, TailSkin>(bytes, "fuzz");
    (void)ConfigLoadTool::LoadConfig<BigLvIDDataConfig, BigLvIDData>(bytes, "fuzz");
    (void)ConfigLoadTool::LoadConfig<GameParamsConfig, GameParams>(bytes, "fuzz");
    return 0;
}
