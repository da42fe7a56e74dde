#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace qd {

class DroneController;
class Game;

// The drone's battle state and its state stream. In free flight every drone is the player's
// own; remote copies, teams, health and the stream come with battles.
class DroneNetwork : public Component {
public:
    enum class Team { A = 0, B = 1 };

    float health = 100.0f;
    Ref<DroneController> dc;
    Team team = Team::A;
    bool m_SynchronizePosition = true;
    bool m_SynchronizeRotation = true;
    bool m_SynchronizeScale = false;
    bool wasCreatedForOnline = true;

    void Awake() override;
    void OnEnable() override;
    void IsForOnline(bool b) { wasCreatedForOnline = b; }
    // Own on this client. Outside a battle room every drone is.
    bool IsMine() const { return true; }

private:
    void SetUpAsOwn();

    Ref<Game> Controller;
    Vector3 m_StoredPosition;
    Vector3 m_NetworkPosition;
    Quaternion m_NetworkRotation;
    bool m_firstTake = false;
};

}  // namespace qd
