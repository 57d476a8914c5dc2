#pragma once
// AudioSource: a scene object's door to one of the two sources of the engine's audio, the
// effects or the music. Muting a source mutes everything that plays through it (effects
// started elsewhere on the effects source included); a muted music source keeps its track
// running silently, so unmuting is heard at once.

#include "engine/scene/Component.h"

#include <string>
#include <string_view>

namespace engine {

class AudioSource : public Component {
public:
    using Component::Component;

    enum class Channel { Effects, Music };

    Channel channel = Channel::Effects;
    bool loop = false;  // (music) start the track again when it ends

    bool Mute() const;
    void SetMute(bool muted);
    // Music: the track replaces the one playing. Effects: one more effect at full volume.
    // Answers whether it started (see Audio).
    bool Play(std::string_view clip);
    // Music only: stops the track.
    void Stop();
};

}  // namespace engine
