/*
 * Carries a drone's health, firing flag and pose between clients, with one component playing both
 * ends. Awake picks the role: a drone made for online play that is not the local player's becomes
 * a puppet, and otherwise it is set up to be flown here. On the owner's side Write samples the
 * drone into a DroneState. On the other side Read checks what arrives, applies health and firing
 * at once and keeps the pose as a target, which Update approaches frame by frame. Both ends have
 * the rosters rebuilt when health runs out.
 */
#include "battle/DroneNetwork.h"

#include <algorithm>
#include <cmath>

#include "battle/BattleFlow.h"
#include "battle/DroneCounter.h"
#include "battle/FloatingPlayerUI.h"
#include "battle/NetworkView.h"
#include "battle/combat/Shooting.h"
#include "battle/combat/Weapon.h"
#include "flight/DroneController.h"
#include "pilot/PilotLink.h"
#include "platform/core/App.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/net/RoomService.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Outline.h"
#include "platform/services/PropellerSpin.h"
#include "platform/ui/Text.h"
#include "scene/CrashDetector.h"

namespace qd {

namespace {

// The drone models are authored at this many metres per model unit.
constexpr float kModelScale = 0.12272f;
constexpr int kGhostLayer = 10;
// How far past the flying range a streamed drone may be: one that leaves the range crashes
// within seconds, so a write from farther off is none a drone made.
constexpr float kBeyondRange = 1000.0f;
// Metres a drone may move between two writes: far beyond any drone's speed.
constexpr float kLongestStep = 200.0f;
// A write is carried forward by its age at most this far: a sender's clock that is off by
// minutes must not throw its copy off the map.
constexpr float kLongestLag = 1.0f;
// A streamed scale no smaller than this: the parts of a drone shrunk further have places that,
// undone through its scale, pass the largest float.
constexpr float kSmallestScale = 1e-3f;

// Needed ahead of the size tests in Plausible: a NaN makes a "greater than" comparison false, so
// it would slip past a check for too large a value.
bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void Deactivate(GameObject& root, std::string_view path) {
    if (Transform* t = root.GetTransform().Find(path)) t->GetGameObject().SetActive(false);
}

}  // namespace

void DroneNetwork::Awake() {
    health = 100.0f;
    pilot_ = PilotLink::Of(*this);
    flow_ = GetScene().FindComponent<BattleFlow>();
    // Has to be found before IsMine is asked below, since a drone without a view counts as the
    // player's own.
    view = GetGameObject().GetComponent<NetworkView>();
    m_StoredPosition = GetTransform().GetPosition();
    m_NetworkPosition = Vector3::Zero();
    m_NetworkRotation = Quaternion::Identity();
    // The display's parent takes the inverse of the pilot's size factor: at 2 the drone gets a
    // local scale of 0.24544 and the parent 0.5.
    const float size = pilot_ ? pilot_->DroneScale() : 1.0f;
    GetTransform().SetLocalScale(Vector3::One() * (size * kModelScale));
    if (FloatingPlayerUI* display = floatingPlayerUI.Get()) {
        if (Transform* parent = display->GetTransform().GetParent())
            parent->SetLocalScale(Vector3::One() * (1.0f / size));
    }
    // The flag is read here once, so a later call of IsForOnline does not redo the set-up.
    if (wasCreatedForOnline && !IsMine()) {
        SetUpAsOther();
    } else {
        SetUpAsOwn();
    }
}

void DroneNetwork::SetUpAsOther() {
    GameObject& drone = GetGameObject();
    Scene& scene = GetScene();
    // The rosters take the remote copies from this object's direct children, so a copy placed
    // deeper or elsewhere would not be counted.
    if (GameObject* holder = scene.Find("Ghost drones")) drone.GetTransform().SetParent(&holder->GetTransform());
    drone.SetTag("Ghost drone");
    // A puppet of its owner's stream: nothing of its own may move it, crash it, spin it or fly it.
    if (auto* body = drone.GetComponent<Rigidbody>()) scene.Destroy(*body);
    if (auto* spin = drone.GetComponent<PropellerSpin>()) scene.Destroy(*spin);
    if (auto* crash = drone.GetComponent<CrashDetector>()) scene.Destroy(*crash);
    if (auto* model = drone.GetComponent<DroneController>()) scene.Destroy(*model);
    // FollowUI turns the sound and the FPV object on again for the copy being watched. It looks
    // them up by these same names, so a rename has to be made in both places.
    Deactivate(drone, "drone_sound");
    Deactivate(drone, "FixRotation/FPV");
    Deactivate(drone, "FixRotation/BFPV");
    drone.SetLayerRecursively(kGhostLayer);
    GetApp().GetLog().Debug("(" + drone.GetName() + ") Initialized as other");
}

void DroneNetwork::SetUpAsOwn() {
    DroneController* model = dc.Get();
    if (model) {
        // The three yaw values start out equal, so the model begins with no turn outstanding
        // between its wanted and its current heading.
        model->startRot = GetTransform().GetRotation().EulerAngles().y;
        model->currentYRotation = model->startRot;
        model->wantedYRotation = model->currentYRotation;
        model->pilot = PilotLink::Of(*this);
    }
    if (PilotLink* pilot = pilot_.Get(); pilot && model) {
        // Taken by reference, so the pilot's own list changes: slots 2 and 3 come from this
        // drone's cameras, while 0 and 1 keep what they hold. A shorter list is first grown with
        // empty entries.
        std::vector<Ref<GameObject>>& sets = pilot->CameraSets();
        if (sets.size() < 4) sets.resize(4);
        if (model->cameras.size() > 3) {
            sets[2] = model->cameras[2];
            sets[3] = model->cameras[3];
        }
    }
    GetApp().GetLog().Debug("(" + GetGameObject().GetName() + ") Initialized as master");
}

void DroneNetwork::OnEnable() {
    // Makes the next Read place the copy straight at the streamed pose, rather than let it glide
    // there from wherever it stood when it was enabled.
    m_firstTake = true;
    GetApp().GetLog().Debug(GetGameObject().GetName() + " instantiated");
}

bool DroneNetwork::IsMine() const {
    const NetworkView* v = view.Get();
    return !v || v->IsMine();
}

const Player* DroneNetwork::Owner() const {
    if (const NetworkView* v = view.Get()) return v->Owner();
    return &GetApp().GetRooms().LocalPlayer();
}

// The team follows from the owner's place in the player list: places 0, 2 and 4 give A, places 1,
// 3 and 5 give B. Clients agree on it only while their lists have the same order. An owner who is
// not found, or a missing room, leaves p at 0 and so gives team A.
void DroneNetwork::SetTeam() {
    RoomService& rooms = GetApp().GetRooms();
    const Player* owner = Owner();
    int p = 0;
    const std::vector<Player>& players = rooms.PlayerList();
    const int count = rooms.CurrentRoom() ? rooms.CurrentRoom()->playerCount : 0;
    for (int i = 0; i < count && i < static_cast<int>(players.size()); ++i) {
        if (owner && players[static_cast<std::size_t>(i)].userId == owner->userId) {
            GetApp().GetLog().Debug("User id = " + owner->userId);
            p = i;
        }
    }
    GetApp().GetLog().Debug("SetTeam. PlayerID = " + std::to_string(p));
    team = p % 2 == 0 ? Team::A : Team::B;

    // The colour is relative to the local player's team, so the counter must have been given that
    // team before this runs; until then it answers A.
    const BattleFlow* flow = flow_.Get();
    const DroneCounter* counter = flow ? flow->droneCounter.Get() : nullptr;
    // Without rosters (no scene controller) no team is the local one: red.
    const Color colour = counter ? TeamColor(team, counter->GetMainPlayerTeam()) : TeamColor(Team::A, Team::B);
    if (auto* outline = GetGameObject().GetComponent<Outline>()) {
        outline->SetEnabled(true);
        outline->outlineColor = colour;
        outline->Refresh();
    }
    if (!IsMine()) {
        if (FloatingPlayerUI* display = floatingPlayerUI.Get()) {
            display->GetGameObject().SetActive(true);
            display->SetColorToUI(colour);
            if (Text* nickname = display->Nickname.Get()) nickname->SetText(owner ? owner->nickname : std::string());
        }
    }
    TurnOnTheWeapon();
}

void DroneNetwork::TurnOnTheWeapon() {
    if (Shooting* s = shooting.Get())
        if (Weapon* gun = s->weapon.Get()) gun->GetGameObject().SetActive(true);
}

void DroneNetwork::Update() {
    if (IsMine()) return;
    // The gap was measured at the last read and does not shrink as the copy moves, so the step
    // stays even: 2 m at a rate of 10 is 0.2 m a frame for ten frames.
    const float rate = static_cast<float>(GetApp().GetRooms().SerializationRate());
    Transform& t = GetTransform();
    // Per frame, not per second: a copy closes the gap of a read in as many frames as the
    // owner writes per second, then rests until the next read.
    t.SetPosition(Vector3::MoveTowards(t.GetPosition(), m_NetworkPosition, m_Distance / rate));
    t.SetRotation(Quaternion::RotateTowards(t.GetRotation(), m_NetworkRotation, m_Angle / rate));
}

void DroneNetwork::OnStateStream(StateStream& stream, const MessageInfo& info) {
    if (stream.IsWriting()) {
        Write(stream);
    } else {
        Read(stream, info);
    }
}

void DroneNetwork::Write(StateStream& stream) {
    DroneState state;
    // Taken before the drone is switched off below. The rest of the method still runs after that,
    // so this last write carries the death to the other clients.
    state.health = DroneState::HealthValue(health);
    // Death is the owner's to decide, once, at the write that first finds it.
    if (health <= 0.0f) {
        if (BattleFlow* flow = flow_.Get()) {
            flow->Killed(&GetGameObject());
            if (DroneCounter* counter = flow->droneCounter.Get()) counter->UpdateTeams();
        }
        GetGameObject().SetActive(false);
    }
    const Shooting* s = shooting.Get();
    state.isShooting = s && s->isShooting;
    const Transform& t = GetTransform();
    if (m_SynchronizePosition) {
        const Vector3 position = t.GetPosition();
        // The difference comes before the store; the other way round it would be zero at every
        // write. The first write measures from the place noted in Awake.
        m_Direction = position - m_StoredPosition;
        m_StoredPosition = position;
        state.position = position;
        state.direction = m_Direction;
    }
    if (m_SynchronizeRotation) state.euler = DroneState::EulerBytes(t.GetEulerAngles());
    if (m_SynchronizeScale) state.scale = t.GetLocalScale();
    state.Write(stream, Parts());
}

bool DroneNetwork::Plausible(const DroneState& state) const {
    // Only the upper end is checked. A hard hit can leave the owner's health below zero, and that
    // write must get through for the copy to go down as well.
    if (state.health > 100) return false;
    if (m_SynchronizePosition) {
        if (!Finite(state.position) || !Finite(state.direction) || state.direction.Magnitude() > kLongestStep)
            return false;
        const PilotLink* pilot = pilot_.Get();
        const GameObject* centre = pilot ? pilot->RangeCentre() : nullptr;
        // With a range radius of 500 a place up to 1500 m from the range's centre is accepted.
        // Without a pilot the limit is 1000 m from the world's origin.
        const float reach = (pilot ? pilot->RangeRadius() : 0.0f) + kBeyondRange;
        const Vector3 from = centre ? centre->GetTransform().GetPosition() : Vector3::Zero();
        if ((state.position - from).Magnitude() > reach) return false;
    }
    // The lower limit also turns away negative scales. The upper one is on the vector's length, so
    // an even scale passes up to about 577 on each axis.
    if (m_SynchronizeScale &&
        (!Finite(state.scale) || state.scale.x < kSmallestScale || state.scale.y < kSmallestScale ||
         state.scale.z < kSmallestScale || state.scale.Magnitude() > 1000.0f))
        return false;
    return true;
}

void DroneNetwork::Read(StateStream& stream, const MessageInfo& info) {
    DroneState state;
    // The whole state is read and checked before any of it is applied, so a rejected write leaves
    // the copy as it was. Only the first one is logged, while the count goes on.
    if (!state.Read(stream, Parts()) || !Plausible(state)) {
        if (droppedStates_++ == 0)
            GetApp().GetLog().Warning(GetGameObject().GetName() +
                                      " was sent a state no drone can be in; such states are left out");
        return;
    }
    health = static_cast<float>(state.health);
    if (Shooting* s = shooting.Get()) s->isShooting = state.isShooting;
    // Killed is not called on this side: the owner's Write reports the death, and a copy only has
    // the rosters rebuilt and disappears.
    if (health <= 0.0f) {
        if (BattleFlow* flow = flow_.Get())
            if (DroneCounter* counter = flow->droneCounter.Get()) counter->UpdateTeams();
        GetGameObject().SetActive(false);
    }
    Transform& t = GetTransform();
    if (m_SynchronizePosition) {
        m_NetworkPosition = state.position;
        m_Direction = state.direction;
        if (m_firstTake) {
            t.SetPosition(m_NetworkPosition);
            m_Distance = 0.0f;
        } else {
            // A write 0.1 s old with a direction of 2 m along x moves the target 0.2 m further
            // along x; one that seems 5 s old counts as 1 s. The absolute value keeps a local
            // clock that runs behind from pushing the target backwards.
            const float lag = std::min(
                kLongestLag, std::fabs(static_cast<float>(GetApp().GetRooms().ServiceTime() - info.sentServerTime)));
            m_NetworkPosition = m_NetworkPosition + m_Direction * lag;
            // Measured after the target was carried forward, so that the steps in Update cover the
            // added stretch too.
            m_Distance = Vector3::Distance(t.GetPosition(), m_NetworkPosition);
        }
    }
    if (m_SynchronizeRotation) {
        m_NetworkRotation = Quaternion::Euler(DroneState::EulerOf(state.euler));
        if (m_firstTake) {
            m_Angle = 0.0f;
            t.SetRotation(m_NetworkRotation);
        } else {
            m_Angle = Quaternion::Angle(t.GetRotation(), m_NetworkRotation);
        }
    }
    if (m_SynchronizeScale) t.SetLocalScale(state.scale);
    // Cleared only here, because the position and the rotation blocks both have to see the first
    // take.
    m_firstTake = false;
}

}  // namespace qd
