#pragma once
// TransGate: one of a pair of teleport gates. The ball entering this gate leaves the paired gate
// at the same height above it, with its speed kept and its direction turned to the paired gate's
// Direction. The paired gate then ignores balls (it is "transting") until something leaves it,
// so the delivered ball does not bounce straight back. A gate without a partner warns once at
// creation and ignores everything.

#include "engine/math/Math.h"
#include "engine/scene/ObjectRef.h"
#include "game/level_objects/LevelObject.h"

#include <cstdint>
#include <string_view>

class TransGate : public LevelObject {
public:
    using LevelObject::LevelObject;

    enum class EWorkState : std::uint8_t { Free = 0, Transting = 1 };

    static constexpr std::string_view NoPartnerWarning =
        "This transGate will not work because of the relativeGate is null";

    engine::ObjectRef<TransGate> RelativeGate;
    // World direction in which a ball leaves this gate when it comes through the paired one.
    engine::Vector3 Direction{0, 0, 1};

    void SetState(EWorkState state) { _workState = state; }
    EWorkState WorkState() const { return _workState; }
    bool IsInvalid() const { return _invalid; }

    bool SetUp() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    bool _invalid = false;
    EWorkState _workState = EWorkState::Free;
};
