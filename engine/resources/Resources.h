#pragma once
// Resources: loads assets by path without extension ("Config/BallSkin",
// "Prefabs/Level/Level_3_2") from the asset root, with an optional overlay folder whose files
// replace those of the same path. A missing resource answers nothing and logs a warning.
//
// Paths are outside input (they come from tables and levels): only relative paths of plain
// names are accepted, never "..", absolute paths, backslashes or control characters.

#include "engine/core/InputFile.h"
#include "engine/core/Result.h"
#include "engine/scene/Prefab.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Log;
class PrefabCache;
class Texture;

class Resources {
public:
    explicit Resources(Log& log) : _log(log) {}

    void SetRoot(std::filesystem::path root) { _root = std::move(root); ClearCache(); }
    void SetOverlay(std::filesystem::path overlay) { _overlay = std::move(overlay); ClearCache(); }
    const std::filesystem::path& Root() const { return _root; }
    const std::filesystem::path& Overlay() const { return _overlay; }

    // Why `path` is not an acceptable resource path, or empty when it is.
    static std::string CheckPath(std::string_view path);

    // The file for `path` with the first extension that exists (overlay first, then root).
    std::optional<std::filesystem::path> Locate(std::string_view path,
                                                std::initializer_list<std::string_view> extensions) const;
    bool Exists(std::string_view path) const;

    // Raw bytes of "path.bytes" (or "path" itself).
    std::optional<std::vector<std::byte>> LoadBytes(std::string_view path) const;
    // Width and height in pixels of the picture "path.png", read from its header; nothing when
    // there is no such file or it is no PNG.
    std::optional<std::pair<int, int>> PngSize(std::string_view path) const;
    // The picture in `file` (one that Locate found), its size read now and its pixels decoded
    // when first asked for: a picture nobody draws (a headless engine draws none, the window
    // only what is on screen) never costs its decoding or its pixels' memory.
    Result<std::shared_ptr<Texture>> LoadTexture(const std::filesystem::path& file) const;
    // Text of "path.txt", "path.json" (or "path" itself).
    std::optional<std::string> LoadText(std::string_view path) const;
    // A prefab "path.json", parsed once and cached. Parse errors are logged with the place.
    std::shared_ptr<const Prefab> LoadPrefab(std::string_view path);
    // Any JSON file "path.json", with the same error handling.
    std::optional<nlohmann::json> LoadJson(std::string_view path) const;

    void ClearCache() { _prefabs.clear(); }
    // Parses prefabs through `cache`, shared with other engines (null: each parse our own).
    void SetSharedCache(std::shared_ptr<PrefabCache> cache) { _shared = std::move(cache); }

    // Files above this size are refused (a resource is never gigabytes), as is anything at a
    // resource path that is not a regular file.
    static constexpr std::uintmax_t kMaxFileBytes = kMaxInputFileBytes;

private:
    std::optional<std::string> ReadFile(const std::filesystem::path& file) const;

    Log& _log;
    std::filesystem::path _root;
    std::filesystem::path _overlay;
    std::map<std::string, std::shared_ptr<const Prefab>, std::less<>> _prefabs;
    std::shared_ptr<PrefabCache> _shared;
};

}  // namespace engine
