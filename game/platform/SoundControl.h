#pragma once
// SoundControl: the game's sound board. One operation per game event (a knock, a wall, a bomb,
// a pickup, a chest, a won level), each a clip played through AndroidSoundTool with its
// priority, and the background music: a random track, then after its length another random
// one, for the whole run.
//
// Throttles: the target and the diamond sounds play at most once in any two consecutive frames
// (a volley of knocks is one knock, not a roar): a play arms a two-frame counter, Update
// lowers it, and a play while it is armed does nothing.
//
// The clips are set where the scene is authored (Prefabs/Main): names of sounds under "Sound/".
// At set-up every effect is loaded once, in a fixed order, with the type "mp3" (the phone's
// files; the desktop host reads the same names from "Sound/").
//
// Trace field "sound": the effects and music started in the frame (name, priority, outcome)
// and the track playing.

#include "engine/random/Random.h"
#include "engine/scene/ObjectRef.h"
#include "game/core/MonoSingleton.h"

#include <string>
#include <string_view>
#include <vector>

class SoundManager;

class SoundControl : public MonoSingleton<SoundControl> {
public:
    using MonoSingleton<SoundControl>::MonoSingleton;

    static constexpr std::string_view kSoundType = "mp3";
    // Priorities handed to the plugin (higher matters more).
    static constexpr int kPriorityHit = 1;
    static constexpr int kPriorityWall = 2;
    static constexpr int kPriorityReward = 3;

    std::vector<std::string> targetClips;
    std::string normalWallClip;
    std::string bounceWallClip;
    std::string bombClip;
    std::vector<std::string> bgmClips;
    std::string lvCompleteSound;
    std::string diamondClip;
    std::string boxClip;
    std::string keyClip;

    // Takes the sound manager, starts the plugin and loads every effect.
    void Init() override;
    void Update() override;
    void OnDestroy() override;

    void PlayTargetSound();
    void PlayDiamondSound();
    void PlayNormalWallSound();
    void PlayBounceWallSound();
    void PlayBombSound();
    void PlayKeySound();
    void PlayBoxSound();
    void PlayCompleteSound();
    void PlayBgm();

    // Seconds of the current track (1 until one is known).
    float BgmLength() const { return bgmLength; }
    const std::string& CurrentBgm() const { return _currentBgm; }

private:
    void PlayBgmRandom();
    void AddBgmTimer();
    void OnMusicStateChange(bool isOn);
    void Play(const std::string& clip, int priority);
    void RegisterTraceField();

    engine::ObjectRef<SoundManager> _soundManager;
    int _needTargetSound = 0;
    int _needDiamondSound = 0;
    float bgmLength = 1;
    std::string _currentBgm;
    // The sounds' own random numbers: which knock or track comes never shifts the game's.
    engine::Random _random;
};
