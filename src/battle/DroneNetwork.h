#pragma once

#include <cstdint>

#include "battle/DroneState.h"
#include "battle/StateStreamObserver.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace qd {

class DroneController;
class FloatingPlayerUI;
class BattleFlow;
class NetworkView;
class PilotLink;
class Shooting;
struct Player;

// The drone's battle state and its state stream. Every drone carries one: the drone of free
// flight, the player's own in a battle, and the remote copies of the other players' drones,
// which it turns into puppets when they are made and moves smoothly towards what their owners
// stream. Health is taken off only on the owner's client and reaches the others in the stream.
class DroneNetwork : public Component, public StateStreamObserver {
public:
    enum class Team { A = 0, B = 1 };

    float health = 100.0f;
    Ref<DroneController> dc;
    Ref<Shooting> shooting;
    Team team = Team::A;
    Ref<FloatingPlayerUI> floatingPlayerUI;
    bool m_SynchronizePosition = true;
    bool m_SynchronizeRotation = true;
    bool m_SynchronizeScale = false;
    bool wasCreatedForOnline = true;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    // How the local player sees a team: blue for its own, red for the other.
    static Color TeamColor(Team team, Team mainPlayerTeam) {
        return team == mainPlayerTeam ? Color{0.0f, 0.0f, 1.0f, 1.0f} : Color{1.0f, 0.0f, 0.0f, 1.0f};
    }

    void IsForOnline(bool b) { wasCreatedForOnline = b; }
    void SetTeam();
    void TurnOnTheWeapon();
    // Own on this client: the owner of its networked object, or a drone of free flight.
    bool IsMine() const;
    // The member whose drone this is (the local player for a drone of free flight); null once
    // the owner has left the room.
    const Player* Owner() const;

    void OnStateStream(StateStream& stream, const MessageInfo& info) override;
    // Writes another member's drone sent that no drone could be in (numbers that are not
    // numbers, a place far off the map, more than full health): left out, never shown.
    std::uint64_t DroppedStates() const { return droppedStates_; }

private:
    void SetUpAsOwn();
    void SetUpAsOther();
    void Write(StateStream& stream);
    void Read(StateStream& stream, const MessageInfo& info);
    bool Plausible(const DroneState& state) const;
    DroneState::Parts Parts() const { return {m_SynchronizePosition, m_SynchronizeRotation, m_SynchronizeScale}; }

    Ref<PilotLink> pilot_;
    Ref<BattleFlow> flow_;
    Ref<NetworkView> view;
    float m_Distance = 0.0f;
    float m_Angle = 0.0f;
    Vector3 m_Direction;
    Vector3 m_NetworkPosition;
    Vector3 m_StoredPosition;
    Quaternion m_NetworkRotation;
    bool m_firstTake = false;
    std::uint64_t droppedStates_ = 0;
};

}  // namespace qd
