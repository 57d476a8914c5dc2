#include "game/platform/SoundControl.h"

#include "game/core/Scheduler.h"
#include "game/platform/AndroidSoundTool.h"
#include "game/platform/SoundManager.h"
#include "game/platform/TraceFields.h"

void SoundControl::Init() {
    engine::Engine& e = GetEngine();
    // Seeded from the run's seed, so a run sounds the same when it is replayed.
    _random.SetSeed(e.GetRandom().Seed() ^ 0x50554e44u);
    if (SoundManager* sound = SoundManager::Instance()) {
        _soundManager = sound;
        engine::ObjectRef<SoundControl> self(this);
        sound->OnMusicStateChange = [self](bool isOn) {
            if (SoundControl* s = self.Get()) s->OnMusicStateChange(isOn);
        };
    }
    _needTargetSound = 0;
    _needDiamondSound = 0;
    if (AndroidSoundTool* tool = AndroidSoundTool::Instance()) {
        tool->Initialize();
        tool->LoadSound(targetClips, kSoundType);
        for (const std::string* clip : {&diamondClip, &normalWallClip, &bounceWallClip, &bombClip, &lvCompleteSound,
                                        &boxClip, &keyClip})
            tool->LoadSound(*clip, kSoundType);
    }
    RegisterTraceField();
}

void SoundControl::RegisterTraceField() {
    engine::ObjectRef<SoundControl> self(this);
    TraceFields::Instance().Register("sound", [self]() -> nlohmann::json {
        if (!self) return nullptr;
        engine::Engine& e = self->GetEngine();
        nlohmann::json started = nlohmann::json::array();
        for (const engine::AudioCall& c : e.GetAudio().CallsOfFrame(e.GetClock().FrameCount())) {
            if (c.kind == engine::AudioCall::Kind::Effect)
                started.push_back({{"effect", c.name}, {"priority", c.priority}, {"outcome", engine::AudioOutcomeName(c.outcome)}});
            else if (c.kind == engine::AudioCall::Kind::Music)
                started.push_back({{"music", c.name}, {"outcome", engine::AudioOutcomeName(c.outcome)}});
        }
        const SoundManager* sm = self->_soundManager.Get();
        return {{"started", started}, {"bgm", self->_currentBgm}, {"bgmLength", self->bgmLength},
                {"soundOn", sm && sm->SoundOn}, {"musicOn", sm && sm->MusicOn}};
    });
}

void SoundControl::OnDestroy() {
    Scheduler& s = Scheduler::Instance();
    s.RemoveFrame(OnScheduler::Bind(this, &SoundControl::AddBgmTimer));
    s.RemoveTimer(OnScheduler::Bind(this, &SoundControl::PlayBgmRandom));
}

void SoundControl::Update() {
    if (_needTargetSound > 0) --_needTargetSound;
    if (_needDiamondSound > 0) --_needDiamondSound;
}

void SoundControl::Play(const std::string& clip, int priority) {
    if (AndroidSoundTool* tool = AndroidSoundTool::Instance()) tool->PlaySound(clip, priority);
}

void SoundControl::PlayTargetSound() {
    if (_needTargetSound > 0 || targetClips.empty()) return;
    _needTargetSound = 2;
    Play(targetClips[static_cast<std::size_t>(_random.Range(0, static_cast<int>(targetClips.size())))], kPriorityHit);
}

void SoundControl::PlayDiamondSound() {
    if (_needDiamondSound > 0) return;
    _needDiamondSound = 2;
    Play(diamondClip, kPriorityHit);
}

void SoundControl::PlayNormalWallSound() { Play(normalWallClip, kPriorityWall); }
void SoundControl::PlayBounceWallSound() { Play(bounceWallClip, kPriorityWall); }
void SoundControl::PlayBombSound() { Play(bombClip, kPriorityWall); }
void SoundControl::PlayKeySound() { Play(keyClip, kPriorityReward); }
void SoundControl::PlayBoxSound() { Play(boxClip, kPriorityReward); }
void SoundControl::PlayCompleteSound() { Play(lvCompleteSound, kPriorityReward); }

void SoundControl::PlayBgm() { PlayBgmRandom(); }

// 1 a random track (silent while music is off)  2 its length  3 a frame later, the next step
// is timed for the end of this track. The chain runs on while music is off.
void SoundControl::PlayBgmRandom() {
    if (bgmClips.empty()) return;
    const std::string& clip = bgmClips[static_cast<std::size_t>(_random.Range(0, static_cast<int>(bgmClips.size())))];
    _currentBgm = clip;
    if (SoundManager* sound = _soundManager.Get()) sound->PlayMusic(clip);
    // A track that cannot be read keeps the last length (1 s at first): the chain tries again.
    if (auto seconds = GetEngine().GetAudio().TrackLength(clip); seconds && *seconds > 0)
        bgmLength = static_cast<float>(*seconds);
    Scheduler::Instance().AddFrame(1, false, OnScheduler::Bind(this, &SoundControl::AddBgmTimer));
}

void SoundControl::AddBgmTimer() {
    Scheduler::Instance().AddTimer(bgmLength, false, OnScheduler::Bind(this, &SoundControl::PlayBgmRandom));
}

// Switched on: a new track at once, and the chain goes on from that track's end. The step
// timed for the old track is taken back first: otherwise every off-and-on would add a chain
// of its own and the tracks would be cut short by the older chains' steps.
void SoundControl::OnMusicStateChange(bool isOn) {
    if (!isOn) return;
    Scheduler& s = Scheduler::Instance();
    s.RemoveFrame(OnScheduler::Bind(this, &SoundControl::AddBgmTimer));
    s.RemoveTimer(OnScheduler::Bind(this, &SoundControl::PlayBgmRandom));
    PlayBgmRandom();
}
