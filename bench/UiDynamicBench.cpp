// The shop's recycling grid: 60 records, 3 a line, 5 lines of cells kept alive. One frame of
// the scroll view moving (cells recycled as lines leave and enter), and a rebuild of the list as
// a tab switch does.

#include "engine/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIDynamic.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr char kCell[] = R"({"name": "Cell", "components": [
    {"type": "RectTransform", "SizeDelta": [300, 300]}, {"type": "Image"}],
  "children": [{"name": "Icon", "components": [{"type": "RectTransform", "Anchor": "Stretch"}, {"type": "Image"}]},
               {"name": "Name", "components": [{"type": "RectTransform", "Anchor": "BottomStretch"}, {"type": "Text"}]}]})";

struct ShopGrid {
    engine::Engine engine;
    engine::ScrollRect* scroll = nullptr;
    engine::UIDynamic* list = nullptr;
    std::vector<std::string> names;

    ShopGrid() {
        engine.GetLog().SetSink({});
        engine::Scene& scene = engine.GetScene();
        engine::SceneObject* root = scene.CreateObject("Canvas");
        root->AddComponent<engine::Canvas>();
        engine::SceneObject* view = scene.CreateObject("BallPage", root);
        auto* vrt = view->AddComponent<engine::RectTransform>();
        vrt->SetAnchors({0, 0}, {1, 1});
        vrt->SetSizeDelta({-60, -960});
        view->AddComponent<engine::Image>();
        view->AddComponent<engine::RectMask>();
        scroll = view->AddComponent<engine::ScrollRect>();
        scroll->SetMovementType(engine::ScrollMovement::Elastic);
        engine::SceneObject* c = scene.CreateObject("Content", view);
        auto* content = c->AddComponent<engine::RectTransform>();
        content->SetAnchors({0, 1}, {1, 1});
        content->SetPivot({0.5f, 1});
        content->SetSizeDelta({0, 0});
        scroll->SetContent(content);
        list = view->AddComponent<engine::UIDynamic>();
        list->SetArrangement(engine::UIDynamic::Arrangement::Vertical);
        (void)list->SetMaxPerLine(3);
        (void)list->SetCellSize(300, 300);
        (void)list->SetSpacing(30, 30);
        (void)list->SetViewCount(5);
        list->SetScrollRect(scroll);
        list->SetContent(content);
        list->SetItemPrefab(std::make_shared<engine::Prefab>(std::move(engine::Prefab::Parse(kCell, "cell").Value())));
        for (int i = 0; i < 60; ++i) names.push_back("皮肤 " + std::to_string(i + 1));
        // What a shop cell does: its name and its icon.
        list->UpdateItem = [this](engine::SceneObject& cell, int index) {
            cell.Find("Name")->GetComponent<engine::Text>()->SetText(names[static_cast<std::size_t>(index)]);
            cell.Find("Icon")->GetComponent<engine::Image>()->SetSprite("Image/Skin/" + std::to_string(index));
        };
        list->Init(60);
        engine.RunFrame(1.0 / 60);
    }
};

// Scrolls down and up the whole grid, 2 % of its range a frame (112 canvas units, a third of a
// line): a line leaves and one enters about every third frame.
void BM_UIDynamicScrollFrame(benchmark::State& state) {
    ShopGrid g;
    float t = 0, step = 0.02f;
    for (auto _ : state) {
        t += step;
        if (t >= 1 || t <= 0) step = -step;
        g.scroll->SetNormalizedPosition({0, 1 - t});
        g.engine.RunFrame(1.0 / 60);
    }
    state.counters["cells"] = static_cast<double>(g.list->CreatedCount());
}
BENCHMARK(BM_UIDynamicScrollFrame);

// A tab switched on again: the list rebuilt for all its records.
void BM_UIDynamicInit(benchmark::State& state) {
    ShopGrid g;
    for (auto _ : state) {
        g.list->Init(60);
        benchmark::DoNotOptimize(g.list->ListItem().data());
    }
}
BENCHMARK(BM_UIDynamicInit);

}  // namespace
