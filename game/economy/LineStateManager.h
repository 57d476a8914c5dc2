#pragma once
// LineStateManager: the long aiming line. For a number of seconds of play (GameParam's
// GMLineTime) the trajectory prediction draws 20 units with up to four wall bounces, and the
// flying ball is held on that path. The first use is free; later ones cost a rewarded video
// ("superAim").
//
// The seconds run once a second of game time, and only while the HUD is open and the game-over
// screen is not: time spent in menus, result screens or the game-over screen is not counted.
// The grant ends at the first level-state change after the seconds ran out, so a grant that runs
// out mid-level lasts to the end of that level. The seconds left are stored at every change, so
// a grant survives a restart of the application.
//
// Stored values are checked when read: a remainder below 0 or above one grant, or a first-use
// flag other than 0 or 1, is logged once and read as the nearest sound value (a flag that is not
// 0 counts as used, so nothing is given twice).
//
// Start-up calls Initialize() once, after the diamond videos (step 10).

#include "engine/core/Event.h"
#include "engine/scene/ObjectRef.h"
#include "game/core/ELevelState.h"
#include "game/core/MonoSingleton.h"

#include <string>
#include <string_view>

namespace engine {
class Image;
class Text;
}  // namespace engine
class LevelManager;

class LineStateManager : public MonoSingleton<LineStateManager> {
public:
    using MonoSingleton<LineStateManager>::MonoSingleton;

    static constexpr std::string_view key_NewUser = "key_LineStateManagerNewUser";
    static constexpr std::string_view key_RemainTimer = "key_LineStateRemainTimer";
    // Seconds of a grant when the table gives none that makes sense.
    static constexpr int kDefaultLineTime = 30;

    // Raised when the long line is switched on or off.
    engine::Event<> OnAvailableChange;

    ~LineStateManager() override;

    // The grant's length from the tables, the first-use flag and any stored remainder (which
    // starts the line again), and the level events it ends a grant on.
    void Initialize();
    bool IsInitialized() const { return _initialized; }

    // The long line is granted now (it may have no seconds left until the next level change).
    bool IsAvailable() const { return _isAvailable; }
    // The player has never used the long line: the next press is free.
    bool NewUse() const { return _newUse; }
    int CountTimer() const { return _countTimer0; }
    int CountTimerMax() const { return _countTimerMax; }

    // The HUD's timer text and fill; when seconds are left they show at once.
    void SetTimerTxt(engine::Text* txt, engine::Image* img);
    // The HUD's line button: ignored while the line is granted; the first use is free, later
    // ones follow a "superAim" rewarded video.
    void ClickSeeAD();
    // Grants the long line for `timer` seconds (the first second goes at once when the HUD is
    // open).
    void StartTimer(int timer);
    // Stops counting and leaves no seconds.
    void EndTimer();
    // One second of the countdown (skipped unless the HUD is open and the game-over screen not).
    void CountDownTimer();
    static std::string GetTimerString(int timer);

    void OnLevelStateChange(ELevelState state);
    void OnDestroy() override;

private:
    void SetCountTimer(int seconds);
    void ShowTimer();
    void RegisterTraceFields();

    bool _initialized = false;
    bool _isAvailable = false;
    bool _newUse = true;
    int _countTimerMax = kDefaultLineTime;
    int _countTimer0 = 0;
    engine::ObjectRef<engine::Text> _timerTxt;
    engine::ObjectRef<engine::Image> _timerImg;
    engine::ObjectRef<LevelManager> _levelManager;
    engine::EventHandle _stateHandle;
};
