#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "replay/Replay.h"

namespace qd {

class Game;
class GameObject;
class SpeedManager;

// Plays a recorded flight in the scene of its map: the player's drone goes where it went, the
// other drones seen go where they were seen, the on-screen sticks move as they were held.
// Nothing of it flies: the drones are puppets with no body, so no gate, crash or lap of the
// player's own is counted while watching. The clock can be paused, run at 0.25x to 4x and set
// anywhere in the flight.
class ReplayPlayer : public Component {
public:
    static constexpr float kSlowest = 0.25f;
    static constexpr float kFastest = 4.0f;

    // Set when the scene is built.
    Ref<Game> game;
    std::shared_ptr<const Replay> replay;

    void Start() override;
    void Update() override;
    void LateUpdate() override;

    double Seconds() const { return clock_; }
    double Length() const { return replay ? replay->Seconds() : 0.0; }
    void Seek(double seconds);
    bool Paused() const { return paused_; }
    void SetPaused(bool paused) { paused_ = paused; }
    float Speed() const { return speed_; }
    // Clamped to 0.25x..4x.
    void SetSpeed(float speed);
    // The next of 0.25, 0.5, 1, 2, 4 (after 4, 0.25 again).
    void NextSpeed();

    // The drones that can be watched: 0 the player's own, then each other drone seen.
    int DroneCount() const;
    GameObject* DroneObject(int index) const;
    // The player's drone's frame at the clock.
    const ReplayFrame* Frame() const;
    // The events up to the clock, in order.
    std::span<const ReplayEvent> EventsSoFar() const;
    // The battle's result by the clock (-1: none yet).
    int BattleResult() const;

private:
    void Apply();
    // The speed panel's figures, which its own component reads from a body the puppet has not.
    void ShowSpeeds();
    void Puppet(GameObject& drone);
    GameObject* Figure(int other);
    std::optional<ReplayPose> OtherPose(int other, std::int64_t timeUs) const;

    double clock_ = 0.0;
    float speed_ = 1.0f;
    bool paused_ = false;
    Ref<GameObject> puppet_;
    Ref<SpeedManager> speeds_;
    Ref<GameObject> figures_;
    std::vector<Ref<GameObject>> figure_;
    // For each other drone, its samples' places in the replay.
    std::vector<std::vector<std::uint32_t>> samplesOf_;
    std::size_t frame_ = 0;
    std::size_t events_ = 0;
};

}  // namespace qd
