#pragma once
// Registers the screen manager's component types for prefabs and layouts: "UIBase",
// "UIManager", "HintUI", "HintUI_Item", "DiamondUI", "KeyBagUI", "RewardBtnColor".

namespace engine {
class Engine;
}

void RegisterUITypes(engine::Engine& engine);
