/*
 * Finds resource files under the overlay and the root and reads them as bytes, text, JSON, prefabs
 * or pictures. The loaders of bytes, text, JSON and prefabs share one route: LocateOrWarn checks
 * and finds the file, ReadFile reads it within the size limit, and a parser follows where needed.
 * A failure on that route is logged and answered with an empty result. Locate, Exists and PngSize
 * log nothing, so they suit probing. Only parsed prefabs are kept between calls.
 */
#include "engine/resources/Resources.h"

#include "engine/core/InputFile.h"
#include "engine/core/Json.h"
#include "engine/log/Log.h"
#include "engine/render/Texture.h"
#include "engine/scene/PrefabCache.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

std::string Resources::CheckPath(std::string_view path) {
    if (path.empty()) return "empty path";
    if (path.size() > 512) return "path longer than 512 characters";
    if (path.front() == '/') return "absolute path";
    for (char ch : path) {
        // Without the cast, bytes from 0x80 up, as in UTF-8 names, would be negative where char is
        // signed and count as control characters.
        if (static_cast<unsigned char>(ch) < 0x20) return "control character in path";
        if (ch == '\\') return "backslash in path";
        if (ch == ':') return "colon in path";
    }
    std::size_t start = 0;
    // The <= lets a trailing slash be seen: for "UI/" start reaches 3, the size, and the last
    // segment is empty.
    while (start <= path.size()) {
        const auto slash = path.find('/', start);
        const auto part = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part.empty()) return "empty path segment";
        if (part == "." || part == "..") return "'.' or '..' in path";
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return {};
}

std::optional<fs::path> Resources::Locate(std::string_view path,
                                          std::initializer_list<std::string_view> extensions) const {
    if (!CheckPath(path).empty()) return std::nullopt;
    // All extensions are tried in the overlay before the root, so for LoadText an overlay a.json
    // beats a root a.txt.
    for (const fs::path* base : {&_overlay, &_root}) {
        // An unset folder must be skipped, or the path would be taken relative to the working
        // directory.
        if (base->empty()) continue;
        for (std::string_view ext : extensions) {
            fs::path candidate = *base / (std::string(path) + std::string(ext));
            std::error_code ec;
            if (fs::is_regular_file(candidate, ec)) return candidate;
        }
    }
    return std::nullopt;
}

bool Resources::Exists(std::string_view path) const {
    return Locate(path, {".json", ".bytes", ".txt", ".png", ".wav", ".ogg", ""}).has_value();
}

std::optional<std::string> Resources::ReadFile(const fs::path& file) const {
    auto data = ReadInputFile(file, kMaxFileBytes);
    if (!data) {
        _log.Error("Resource {}", data.Error());
        return std::nullopt;
    }
    return std::move(data.Value());
}

namespace {
std::optional<fs::path> LocateOrWarn(const Resources& res, Log& log, std::string_view path,
                                     std::initializer_list<std::string_view> exts) {
    // Locate checks the path too, but answers nothing for either reason; testing here tells a
    // refused path (error) from a missing file (warning).
    if (auto why = Resources::CheckPath(path); !why.empty()) {
        log.Error("Resource path '{}' refused: {}", path, why);
        return std::nullopt;
    }
    auto file = res.Locate(path, exts);
    if (!file) log.Warning("Resource not found: {}", path);
    return file;
}
}  // namespace

std::optional<std::vector<std::byte>> Resources::LoadBytes(std::string_view path) const {
    auto file = LocateOrWarn(*this, _log, path, {".bytes", ""});
    if (!file) return std::nullopt;
    auto data = ReadFile(*file);
    if (!data) return std::nullopt;
    // An empty file is an empty vector (whose data() may be null: no memcpy from or to it).
    std::vector<std::byte> bytes(data->size());
    if (!data->empty()) std::memcpy(bytes.data(), data->data(), data->size());
    return bytes;
}

std::optional<std::pair<int, int>> Resources::PngSize(std::string_view path) const {
    auto file = Locate(path, {".png"});
    if (!file) return std::nullopt;
    // The signature (8 bytes), the IHDR chunk's length and type (8), then width and height as
    // big-endian 32-bit numbers.
    std::ifstream in(*file, std::ios::binary);
    unsigned char head[24] = {};
    if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return std::nullopt;
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // Offset 12 skips the signature and the 4-byte chunk length.
    if (std::memcmp(head, kSignature, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0) return std::nullopt;
    // Bytes 0, 0, 1, 64 give 256 + 64 = 320. Widening before the shift matters: a top byte of 128
    // or more would not fit an int.
    auto be32 = [&](int at) {
        return (std::uint32_t(head[at]) << 24) | (std::uint32_t(head[at + 1]) << 16) | (std::uint32_t(head[at + 2]) << 8) |
               std::uint32_t(head[at + 3]);
    };
    const std::uint32_t w = be32(16), h = be32(20);
    // Sides from 1 to 65536 pass, so the casts to int below cannot overflow.
    if (w == 0 || h == 0 || w > 1u << 16 || h > 1u << 16) return std::nullopt;
    return std::pair<int, int>(static_cast<int>(w), static_cast<int>(h));
}

Result<std::shared_ptr<Texture>> Resources::LoadTexture(const fs::path& file) const {
    return Texture::Load(file, TextureDecode::OnFirstUse);
}

std::optional<std::string> Resources::LoadText(std::string_view path) const {
    auto file = LocateOrWarn(*this, _log, path, {".txt", ".json", ""});
    if (!file) return std::nullopt;
    return ReadFile(*file);
}

std::shared_ptr<const Prefab> Resources::LoadPrefab(std::string_view path) {
    // Only successes are stored, so a prefab that failed is looked up, and logged, again on the
    // next call.
    if (auto it = _prefabs.find(path); it != _prefabs.end()) return it->second;
    auto file = LocateOrWarn(*this, _log, path, {".json"});
    if (!file) return nullptr;
    auto text = ReadFile(*file);
    if (!text) return nullptr;
    std::shared_ptr<const Prefab> prefab;
    // The file has been read by now in both cases; the shared cache receives its text along with
    // its path.
    if (_shared) {
        auto shared = _shared->Get(file->string(), *text);
        if (!shared) {
            _log.Error("{}", shared.Error());
            return nullptr;
        }
        prefab = std::move(shared.Value());
    } else {
        auto parsed = Prefab::Parse(*text, file->string());
        if (!parsed) {
            _log.Error("{}", parsed.Error());
            return nullptr;
        }
        prefab = std::make_shared<const Prefab>(std::move(parsed.Value()));
    }
    _prefabs.emplace(std::string(path), prefab);
    return prefab;
}

std::optional<nlohmann::json> Resources::LoadJson(std::string_view path) const {
    auto file = LocateOrWarn(*this, _log, path, {".json"});
    if (!file) return std::nullopt;
    auto text = ReadFile(*file);
    if (!text) return std::nullopt;
    auto json = ParseJson(*text, file->string());
    if (!json) {
        _log.Error("{}", json.Error());
        return std::nullopt;
    }
    return std::move(json.Value());
}

}  // namespace engine
