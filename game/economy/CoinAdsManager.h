#pragma once
// CoinAdsManager: the shop's free diamonds. Up to ten rewarded videos ("free") a day each grant
// GameParam's SeeADDiamond diamonds; after each but the last a 10-second cool-down runs (also
// while the shop is closed, and across a restart). The shop binds its button and countdown text
// while it is open (SetAdBtn / ClearAdBtn).
//
// The day: the wall clock's local date (engine Clock), stored under "_key_coinADDate" as
// year * 10000 + month * 100 + day (2027-01-02 is 20270102), so a new year on the same day and
// month is a new day too. The daily reset is decided at start-up only: a game left running past
// midnight keeps the day's count until it starts again. An older code (day + 101 * month, or
// the fresh 1000) matches no date and simply reads as "not today".
//
// Stored values are checked when read: a cool-down below 0 or above its length, a count below 0
// or above the daily maximum, or a date code that is no date, is logged once and read as the
// nearest sound value (a count too high reads as the maximum: nothing is given twice).
//
// Start-up calls Initialize() once, after the skins (step 9).

#include "engine/scene/ObjectRef.h"
#include "engine/time/LocalDateTime.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/core/Singleton.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>

class CoinAdsManager : public Singleton<CoinAdsManager> {
public:
    static constexpr std::string_view key_CoinADDate = "_key_coinADDate";
    static constexpr std::string_view key_CoinADTimer = "_key_coinADTimer";
    static constexpr std::string_view key_SeeCoinADCount = "_key_seeCoinADCount";
    // The stored date of a fresh installation: matches no date.
    static constexpr int kNoDate = 1000;
    static constexpr int kCoolDownSeconds = 10;

    ~CoinAdsManager();

    // Reads the day's count and cool-down (or starts a new day) and resumes the cool-down.
    void Initialize();
    // Stops the cool-down.
    void Uninitialize();

    // The code of a date as stored under "_key_coinADDate".
    static int DateCode(const engine::LocalDateTime& date);
    // Whether `code` is the code of some date (of the years the clock knows).
    static bool IsDateCode(int code);
    // The code of the old form, day + 101 * month.
    static bool IsOldDateCode(int code);

    int MaxDaySeeCount() const { return static_cast<int>(_cdList.size()) + 1; }
    int CurDaySeeCount() const { return _curSeeAdCount; }
    int CurCDTimer() const { return _curCDTimer; }
    bool CanSeeAd() const { return _curSeeAdCount < MaxDaySeeCount() && _curCDTimer <= 0; }

    // The shop's button, its countdown text and its refresh callback (called with CanSeeAd).
    void SetAdBtn(engine::Button* btn, engine::Text* timer, std::function<void(bool)> callback);
    // Empties the countdown text and forgets all three.
    void ClearAdBtn();
    bool HasAdBtn() const { return static_cast<bool>(_curAdBtn); }

    // The shop's button: ignored unless CanSeeAd; otherwise a "free" rewarded video, whose
    // success grants the diamonds a frame later.
    void ClickSeeAD();
    // The grant of one watched video.
    void GrantVideoReward();

    void StartCountDown();
    void CountDownTimer();
    void CountDownCompleted();
    // The bound button shows only with ads and rewarded videos on and today's count below the
    // maximum.
    void CheckHideBtn();
    // "mm:ss" of the cool-down left, empty when none.
    std::string TimerText() const;

private:
    void ShowTimer();
    void SaveCoolDown();
    void RegisterTraceFields();

    std::array<int, 9> _cdList = {kCoolDownSeconds, kCoolDownSeconds, kCoolDownSeconds,
                                  kCoolDownSeconds, kCoolDownSeconds, kCoolDownSeconds,
                                  kCoolDownSeconds, kCoolDownSeconds, kCoolDownSeconds};
    engine::ObjectRef<engine::Button> _curAdBtn;
    engine::ObjectRef<engine::Text> _curAdTimerTxt;
    int _curCDTimer = 0;
    int _curSeeAdCount = 0;
    std::function<void(bool)> _completedCallback;
    bool _traceRegistered = false;
};
