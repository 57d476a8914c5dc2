#pragma once
// ConfigLoadTool: loads one table: the resource "Config/{record class}" as raw bytes, the
// NRBF reader, the mapper's checks, then each record's post-load fix-up in file order.
// A failure names the file, the place and the reason, and nothing is kept.

#include "engine/Engine.h"
#include "engine/core/Result.h"
#include "game/config/ConfigConst.h"
#include "game/config/TableMapper.h"
#include "nrbf/Reader.h"

#include <fmt/format.h>

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>

class ConfigLoadTool {
public:
    // "Config/BallSkin" for F = BallSkin.
    template <typename F>
    static std::string ResourcePath() {
        std::string_view name = F::kClassName;
        if (auto dot = name.rfind('.'); dot != std::string_view::npos) name.remove_prefix(dot + 1);
        return fmt::format(fmt::runtime(ConfigConst::ConfigLoadPath), name);
    }

    template <typename T, typename F>
    static engine::Result<std::unique_ptr<T>> LoadConfig(engine::Engine& engine) {
        const std::string path = ResourcePath<F>();
        const auto file = engine.GetResources().Locate(path, {".bytes", ""});
        const std::string fileName = file ? file->string() : path + ".bytes";
        auto bytes = engine.GetResources().LoadBytes(path);
        if (!bytes)
            return engine::Result<std::unique_ptr<T>>::Fail(fmt::format(
                "{}: the table {} could not be read (missing from the assets in {})", fileName, path,
                engine.GetResources().Root().string()));
        return LoadConfig<T, F>(*bytes, fileName);
    }

    // The same from bytes already read; `file` names them in messages.
    template <typename T, typename F>
    static engine::Result<std::unique_ptr<T>> LoadConfig(std::span<const std::byte> stream, std::string_view file) {
        using R = engine::Result<std::unique_ptr<T>>;
        auto graph = nrbf::Reader::Read(stream);
        if (!graph) return R::Fail(fmt::format("{}: {}", file, graph.Error()));
        auto table = TableMapper::FromGraph<T, F>(graph.Value());
        if (!table) return R::Fail(fmt::format("{}: {}", file, table.Error()));
        for (const auto& record : table.Value()->Records())
            if (auto s = record->DeserializeMember(); !s)
                return R::Fail(fmt::format("{}: record with key {}: {}", file, record->Key(), s.Error()));
        return std::move(table.Value());
    }
};
