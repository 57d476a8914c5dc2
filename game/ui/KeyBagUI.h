#pragma once
// KeyBagUI (screen "KeyBagUI"): one light per key slot, lit for the keys the player holds.
// The count comes from the key manager's counter (found through KeyCounterSource in Init,
// unless one was handed in before).

#include "engine/core/Event.h"
#include "engine/scene/ObjectRef.h"
#include "engine/ui/Image.h"
#include "game/economy/IKeyCounter.h"
#include "game/ui/UIBase.h"

#include <string_view>
#include <vector>

class KeyBagUI : public UIBase {
public:
    using UIBase::UIBase;
    static constexpr std::string_view NAME = "KeyBagUI";

    // The light images, one per slot: the children of "keyLights" in the layout, in order.
    std::vector<engine::ObjectRef<engine::Image>> keyLights;
    IKeyCounter* KeyCounter = nullptr;

    void BindWidgets(engine::WidgetBinder& b) override { b.BindChildren("keyLights", keyLights, "Image"); }
    void Init() override;
    void Open() override;
    void Close() override;
    void OnDestroy() override { Unsubscribe(); }

    // Enables the light of every slot i < key, disables the others.
    void SetKeyLights(int key);

private:
    void Unsubscribe();
    engine::EventHandle _subscription;
    IKeyCounter* _subscribedTo = nullptr;
};
