/*
 * Decides whether the rating prompt may open, from a stored flag read in Init and a flag kept in
 * memory for this run.
 */
#include "game/ui/RateManager.h"

#include "engine/Engine.h"
#include "game/platform/InlandSdkTools.h"
#include "game/ui/UIManager.h"

void RateManager::Init() { _rateSucceed = GetEngine().GetStore().GetInt(key_rateSucceed, 0) > 0; }

bool RateManager::CanShow() const {
    if (_rateSucceed || _openedThisLaunch) return false;
    InlandSdkTools* sdk = InlandSdkTools::instance();
    // Without the SDK object the answer is no, so the prompt stays hidden.
    return sdk && sdk->ShowMarket();
}

void RateManager::ShowRateUI() {
    if (!CanShow()) return;
    if (UIManager* ui = UIManager::Instance()) ui->Open("RateUI");
}

void RateManager::RateSucceed() {
    _rateSucceed = true;
    GetEngine().GetStore().SetInt(key_rateSucceed, 1);
}

void RateManager::RateOnce() { _openedThisLaunch = true; }
