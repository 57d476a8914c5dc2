// libFuzzer target: any bytes through the game's table loading on top of the codec: the JSON
// dump and the loader of each table kind (game/config). Whatever the input, the answer is a
// table or an error message: never a crash, a hang or unbounded memory.

#include "game/config/BallSkinConfig.h"
#include "game/config/BigLvIDDataConfig.h"
#include "game/config/ConfigLoadTool.h"
#include "game/config/GameParamsConfig.h"
#include "game/config/TableDump.h"
#include "game/config/TailSkinConfig.h"
#include "nrbf/Reader.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::byte> bytes(reinterpret_cast<const std::byte*>(data), size);
    if (auto graph = nrbf::Reader::Read(bytes)) (void)TableDump::ToJson(graph.Value());
    (void)ConfigLoadTool::LoadConfig<BallSkinConfig, BallSkin>(bytes, "fuzz");
    (void)ConfigLoadTool::LoadConfig<TailSkinConfig, TailSkin>(bytes, "fuzz");
    (void)ConfigLoadTool::LoadConfig<BigLvIDDataConfig, BigLvIDData>(bytes, "fuzz");
    (void)ConfigLoadTool::LoadConfig<GameParamsConfig, GameParams>(bytes, "fuzz");
    return 0;
}
