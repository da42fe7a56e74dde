#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector3.h"

namespace qd {

class ReplayPlayer;

// The camera a replay is watched through, drawn over the scene's own: on board any drone, behind
// it, circling it, or free, moved by the keys and turned by the arrows or, with shift held, the
// mouse.
class ReplayCamera : public Component {
public:
    enum class Mode { OnBoard = 0, Chase = 1, Orbit = 2, Free = 3 };
    static constexpr int kModes = 4;
    // Degrees the on-board view looks up from the drone's nose, as a racer's camera is tilted.
    static constexpr float kUptilt = 20.0f;

    // Set when the scene is built.
    Ref<ReplayPlayer> player;

    Mode GetMode() const { return mode_; }
    void SetMode(Mode mode);
    void NextMode() { SetMode(static_cast<Mode>((static_cast<int>(mode_) + 1) % kModes)); }
    // The drone watched: 0 the player's own, then the others seen (see ReplayPlayer::DroneObject).
    int Target() const { return target_; }
    void SetTarget(int target) { target_ = target; }
    // The next drone in sight after the one watched, round to the player's own.
    void NextTarget();

    void LateUpdate() override;

private:
    void FreeFlight(float dt);

    Mode mode_ = Mode::Chase;
    int target_ = 0;
    float orbitAngle_ = 0.0f;
    Vector3 chaseAt_;
    bool chaseSet_ = false;
    float yaw_ = 0.0f;
    float pitch_ = 10.0f;
    float lastPointerX_ = 0.0f;
    float lastPointerY_ = 0.0f;
};

}  // namespace qd
