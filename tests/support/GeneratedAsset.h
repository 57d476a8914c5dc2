#pragma once
// SameAsCommitted: a generator's output against the file committed from it. Equal bytes pass.
// Otherwise a picture passes when it decodes to the same size with every channel within 2 of
// the committed one, and JSON when it parses to the same document with every number within
// 1e-4: the maths library may take another code path on another processor (sin, cos, pow by
// CPU features), which moves a last bit, not what the asset looks like.

#include "engine/render/Texture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace testing_support {

namespace generated_detail {

inline bool NearlyEqual(const nlohmann::json& a, const nlohmann::json& b) {
    if (a.is_number() && b.is_number()) {
        const double x = a.get<double>(), y = b.get<double>();
        return std::abs(x - y) <= 1e-4 * std::max(1.0, std::max(std::abs(x), std::abs(y)));
    }
    if (a.type() != b.type() || a.size() != b.size()) return false;
    if (a.is_object()) {
        for (auto it = a.begin(); it != a.end(); ++it)
            if (!b.contains(it.key()) || !NearlyEqual(it.value(), b.at(it.key()))) return false;
        return true;
    }
    if (a.is_array()) {
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!NearlyEqual(a[i], b[i])) return false;
        return true;
    }
    return a == b;
}

inline std::vector<std::byte> AsBytes(const std::string& s) {
    std::vector<std::byte> out(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) out[i] = static_cast<std::byte>(s[i]);
    return out;
}

}  // namespace generated_detail

inline testing::AssertionResult SameAsCommitted(const std::filesystem::path& committedFile, const std::string& made) {
    std::ifstream in(committedFile, std::ios::binary);
    if (!in) return testing::AssertionFailure() << committedFile.string() << ": not committed";
    const std::string committed{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (committed == made) return testing::AssertionSuccess();
    const std::string ext = committedFile.extension().string();
    if (ext == ".png") {
        auto a = engine::Texture::Decode(generated_detail::AsBytes(committed), committedFile.string());
        auto b = engine::Texture::Decode(generated_detail::AsBytes(made), "the generator's output");
        if (!a || !b) return testing::AssertionFailure() << committedFile.string() << ": differs and does not decode";
        const auto& pa = a.Value()->Pixels();
        const auto& pb = b.Value()->Pixels();
        if (a.Value()->Width() != b.Value()->Width() || a.Value()->Height() != b.Value()->Height() || pa.size() != pb.size())
            return testing::AssertionFailure() << committedFile.string() << ": the picture's size differs";
        int worst = 0;
        for (std::size_t i = 0; i < pa.size(); ++i) worst = std::max(worst, std::abs(int(pa[i]) - int(pb[i])));
        if (worst <= 2) return testing::AssertionSuccess();
        return testing::AssertionFailure() << committedFile.string() << ": pixels differ by up to " << worst;
    }
    if (ext == ".json") {
        const auto a = nlohmann::json::parse(committed, nullptr, false);
        const auto b = nlohmann::json::parse(made, nullptr, false);
        if (!a.is_discarded() && !b.is_discarded() && generated_detail::NearlyEqual(a, b)) return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << committedFile.string() << ": differs from the generator's output";
}

inline testing::AssertionResult SameAsCommitted(const std::filesystem::path& committedFile, const std::vector<std::uint8_t>& made) {
    return SameAsCommitted(committedFile, std::string(made.begin(), made.end()));
}

}  // namespace testing_support
