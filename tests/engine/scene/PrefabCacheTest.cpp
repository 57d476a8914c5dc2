// Prefabs shared by several engines: parsed once while the file's text stays the same, parsed
// again when it changes, a bad file answered with its place every time and never kept.

#include "engine/Engine.h"
#include "engine/scene/PrefabCache.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

namespace {

using testing_support::TempDir;

TEST(PrefabCacheTest, EnginesShareAParseUntilTheFileChanges) {
    TempDir assets;
    const auto file = assets.Path() / "Thing.json";
    std::ofstream(file) << R"({"name": "Thing", "children": [{"name": "Part"}]})";
    auto cache = std::make_shared<engine::PrefabCache>();
    engine::EngineOptions o;
    o.assetRoot = assets.Path();
    o.prefabCache = cache;

    std::shared_ptr<const engine::Prefab> first;
    for (int run = 0; run < 3; ++run) {
        engine::Engine e(o);
        auto prefab = e.GetResources().LoadPrefab("Thing");
        ASSERT_TRUE(prefab);
        if (!first) first = prefab;
        EXPECT_EQ(prefab, first) << "run " << run;  // the same parse, not a copy
        ASSERT_NE(e.Instantiate("Thing"), nullptr);
        EXPECT_NE(e.GetScene().Find("Part"), nullptr);
    }
    EXPECT_EQ(cache->Parses(), 1u);

    std::ofstream(file) << R"({"name": "Thing", "children": [{"name": "Other"}]})";
    {
        engine::Engine e(o);
        ASSERT_NE(e.Instantiate("Thing"), nullptr);
        EXPECT_NE(e.GetScene().Find("Other"), nullptr);
        EXPECT_EQ(e.GetScene().Find("Part"), nullptr);
    }
    EXPECT_EQ(cache->Parses(), 2u);
    EXPECT_EQ(cache->Size(), 1u);

    std::ofstream(file) << R"({"name": "Thing", )";
    for (int run = 0; run < 2; ++run) {
        engine::Engine e(o);
        e.GetLog().SetSink({});
        EXPECT_EQ(e.Instantiate("Thing"), nullptr);
        EXPECT_TRUE(e.GetLog().Contains("Thing.json", engine::LogLevel::Error)) << "run " << run;
    }
    EXPECT_EQ(cache->Parses(), 2u);  // a failed parse is not kept
}

}  // namespace
