#include "game/core/FirstSetup.h"

#include "engine/Engine.h"
#include "game/config/ConfigManger.h"
#include "game/config/Localization.h"
#include "game/core/Game.h"
#include "game/core/LevelManager.h"
#include "game/core/Scheduler.h"
#include "game/economy/CoinAdsManager.h"
#include "game/economy/GuideManager.h"
#include "game/economy/KeyManager.h"
#include "game/economy/RewardWindowManager.h"
#include "game/economy/LineStateManager.h"
#include "game/economy/LuckyGiftManager.h"
#include "game/economy/PlayerData.h"
#include "game/economy/ResetCountManager.h"
#include "game/economy/SkillManager.h"
#include "game/economy/SkinManager.h"
#include "game/platform/AdController.h"
#include "game/platform/InlandSdkTools.h"
#include "game/platform/SoundControl.h"
#include "game/ui/UIManager.h"

void FirstSetup::Start() { RunStartupSequence(); }

// The order is binding: each step may rely on those before it. Managers join at their number
// as they are built:
//   1 log filter  2 frame rate  3 configuration tables  4 wallet  5 reset allowance
//   6 level manager and level-id handlers  7 skill  8 skins  9 diamond videos  10 line allowance
//   11 reward windows  12 keys  13 lucky gift  14 always-present screens  15 first level
//   16 background music  17 advertising  18 tutorial
void FirstSetup::RunStartupSequence() {
    engine::Engine& e = GetEngine();
    // 1. From here on only errors are shown; warnings and information are still recorded.
    e.GetLog().SetFilter(engine::LogLevel::Error);
    // 2.
    e.GetClock().SetTargetFrameRate(60);
    // 3. The tables are required: without them start-up ends here and the run exits with 1.
    if (auto tables = ConfigManger::Instance().LoadConfig(); !tables) {
        e.GetLog().Error("{}", tables.Error());
        e.RequestQuit(1);
        return;
    }
    // The language of every text, with the tables: chosen, and the screens loaded so far in it.
    Localization::Instance().Initialize();
    Localization::Instance().ApplyToScene();
    // 4. The wallet, before any other economy manager.
    PlayerData::Instance().Initialize();
    // 5. The ball-reset button's manager.
    ResetCountManager::Instance().Initialize();
    // 6. The level manager with both level-id handlers; state None.
    if (LevelManager* levels = LevelManager::Instance()) levels->Initialize();
    // 7. The skill: its energy rules, the free first bar, the clone pool.
    if (SkillManager* skill = SkillManager::Instance()) skill->Initialize();
    // 8. Skins: owned and worn ones from the store, reconciled with the tables; the ball dressed.
    SkinManager::Instance().Initialize();
    // 9. The shop's daily diamond videos: today's count and cool-down.
    CoinAdsManager::Instance().Initialize();
    // 10. The long aiming line: its first free use, and a grant left from the last run.
    if (LineStateManager* line = LineStateManager::Instance()) line->Initialize();
    // 11. The reward windows: their offers, the host's first level to show them.
    RewardWindowManager::Instance().Initialize();
    // 12. Keys and level boxes: counters, host frequencies; the key bag's counter.
    KeyManager::Instance().Initialize();
    // 13. The lucky gift's progress, counting normal wins from here on.
    LuckyGiftManager::Instance().Initialize();
    // 14. The always-present screens, in this order.
    if (UIManager* ui = UIManager::Instance())
        for (const char* name : {"MenuUI", "KeyBagUI", "SettingUI", "DiamondUI", "HintUI"}) ui->Open(name);
    // 15. The current normal level, placed at the origin; it waits for the menu's start.
    if (Game* game = Game::Instance()) game->FirstLoadGame();
    // 16. Background music: a random track, then the next for ever.
    if (SoundControl* sound = SoundControl::Instance()) sound->PlayBgm();
    // 17. The advertising policy: the banner, the interstitials, and the level events it hears.
    if (AdController* ads = AdController::Instance()) ads->Initialize();
    // 18. The tutorial, now that the first level is there (old players skip it).
    if (GuideManager* guide = GuideManager::Instance()) guide->Initialize();
}

void FirstSetup::Update() {
    // 1. The only place where the shared scheduler advances.
    Scheduler::Instance().Update();
    // 2. Back key: save first, then ask the host to leave (on the desktop its "exit" ends the
    // app); nothing else this frame.
    engine::Engine& e = GetEngine();
    if (e.GetInput().BackPressed()) {
        e.GetStore().Save();
        if (InlandSdkTools* sdk = InlandSdkTools::instance()) sdk->ExitSDK();
        return;
    }
}

void FirstSetup::OnApplicationQuit() { GetEngine().GetStore().Save(); }
