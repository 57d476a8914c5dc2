/*
 * Lights key slots from the counter's value on opening and follows its change event until closed
 * or destroyed.
 */
#include "game/ui/KeyBagUI.h"

#include "engine/Engine.h"

void KeyBagUI::Init() {
    if (!KeyCounter) KeyCounter = KeyCounterSource::Instance().Counter;
}

void KeyBagUI::Open() {
    // The counter may have been set after Init ran, so the lookup is repeated here.
    if (!KeyCounter) KeyCounter = KeyCounterSource::Instance().Counter;
    if (!KeyCounter) {
        GetEngine().GetLog().Warning("KeyBagUI: no key counter yet; showing no keys");
        SetKeyLights(0);
        return;
    }
    SetKeyLights(KeyCounter->KeyCount());
    Unsubscribe();  // opened twice without a close: still one subscription
    _subscription = KeyCounter->OnKeyCountChange().Subscribe([self = engine::ObjectRef<KeyBagUI>(this)](int n) {
        if (KeyBagUI* ui = self.Get()) ui->SetKeyLights(n);
    });
    _subscribedTo = KeyCounter;
}

void KeyBagUI::Close() { Unsubscribe(); }

void KeyBagUI::Unsubscribe() {
    // KeyCounter is public and may have been replaced, so the handle goes back to the counter that
    // issued it.
    if (_subscribedTo && _subscription) _subscribedTo->OnKeyCountChange().Unsubscribe(_subscription);
    _subscription = {};
    _subscribedTo = nullptr;
}

void KeyBagUI::SetKeyLights(int key) {
    // With three slots and key 2, lights 0 and 1 go on and 2 goes off; a key above the slot count
    // lights them all.
    for (std::size_t i = 0; i < keyLights.size(); ++i)
        if (engine::Image* img = keyLights[i].Get()) img->SetEnabled(static_cast<int>(i) < key);
}
