/*
 * Draws the level strip from the level manager's current level. Awake() collects the images, and
 * RefreshProgress() gives each a sprite chosen from the two level numbers. PointState() works
 * backwards, turning the sprite a point holds into a word.
 */
#include "game/ui/GameUI_ProgressObj.h"

#include "engine/Engine.h"
#include "engine/ui/RectTransform.h"
#include "game/core/LevelManager.h"

void GameUI_ProgressObj::Awake() {
    Points.clear();
    // Children without an Image are skipped, so an index counts images, not children.
    if (const engine::SceneObject* row = GetObject().Find("Points"))
        for (std::size_t i = 0; i < row->ChildCount(); ++i)
            if (engine::Image* img = row->Child(i)->GetComponent<engine::Image>()) Points.emplace_back(img);
    if (Points.size() != static_cast<std::size_t>(kPointCount))
        GetEngine().GetLog().Error("{}: the progress strip needs {} point images under \"Points\", found {}",
                                   GetObject().Path(), kPointCount, Points.size());
}

void GameUI_ProgressObj::RefreshProgress() {
    const LevelManager* lm = LevelManager::HasInstance() ? LevelManager::Instance() : nullptr;
    // A short strip is left undrawn, which keeps the fixed indexes 0 to 4 below in range.
    if (!lm || Points.size() < static_cast<std::size_t>(kPointCount)) return;
    const LevelID lv = lm->CurLevel();
    // Sub level 5 of an even big level (counted from 0) is its diamond level.
    if (engine::Image* end = Points[4].Get()) {
        end->SetSprite(lv.FirID % 2 != 0 ? PixelPoint : DiamondPoint);
        // Measured after the sprite is set; 120x80 pixels at 100 per unit give 1.2x0.8. An unknown
        // size leaves the rectangle as it was.
        if (auto size = GetEngine().GetResources().PngSize(end->Sprite()))
            if (auto* rect = end->GetComponent<engine::RectTransform>())
                rect->SetSizeDelta(engine::Vector2(static_cast<float>(size->first), static_cast<float>(size->second)) /
                                   end->PixelsPerUnit());
    }
    // SecID counts from 1: at 3, points 0 and 1 are passed, 2 and 3 are not.
    for (int i = 0; i < 4; ++i)
        if (engine::Image* p = Points[i].Get()) p->SetSprite(i < lv.SecID - 1 ? PassedPoint : NotPassedPoint);
}

std::string GameUI_ProgressObj::PointState(int i) const {
    if (i < 0 || i >= static_cast<int>(Points.size())) return {};
    const engine::Image* p = Points[i].Get();
    if (!p) return {};
    const std::string& s = p->Sprite();
    if (s == PassedPoint) return "passed";
    if (s == NotPassedPoint) return "notPassed";
    if (s == DiamondPoint) return "diamond";
    if (s == PixelPoint) return "pixel";
    return s;
}
