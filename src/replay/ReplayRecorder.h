#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "replay/Replay.h"

namespace qd {

class Game;
class GameObject;

// Records the flight of the scene it is in, from the scene's first frame until it goes: each
// frame the player's sticks and drone, fifteen times a second every other drone in sight, and
// the laps, gates, crashes, hits, battle results and an online race's order and results as they
// happen. It only appends to buffers that grow now and then; the file is written when the scene
// goes.
class ReplayRecorder : public Component {
public:
    static constexpr double kSamplesPerSecond = 15.0;
    // A flight is recorded for its first six hours, a few tens of megabytes at most: a game left
    // running for days must not fill the memory or the disk.
    static constexpr std::int64_t kLongestUs = 6LL * 3600 * 1'000'000;

    // Set when the scene is built.
    Ref<Game> game;
    std::string mapName;
    std::string droneChoice;
    // What the battle's side tells: the result on the screen (-1 none yet, 0 won, 1 lost, 2 no
    // winner), whether a battle is under way, and a drone's health (negative: it has none).
    std::function<int()> battleResult;
    std::function<bool()> battleUnderWay;
    std::function<float(const GameObject&)> health;
    // What an online race's displays show, times in hundredths of a second (-1: none): the
    // order line from the start to the results, and the results once they are up.
    struct RaceLine {
        int laps = 1, racers = 0, place = 0, racing = 0, lap = 1, gap = -1;
        bool operator==(const RaceLine&) const = default;
    };
    struct RaceResult {
        std::string pilot;
        int total = -1, best = -1;
    };
    std::function<std::optional<RaceLine>()> raceLine;
    std::function<bool()> raceResultsShown;
    std::function<std::vector<RaceResult>()> raceResults;
    // The name a drone is listed under (its pilot's nickname); empty: its object's name.
    std::function<std::string(const GameObject&)> pilotName;

    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

    // The flight so far.
    const Replay& Recording() const { return *replay_; }

private:
    void RecordOthers(std::int64_t timeUs);
    void RecordEvents(std::int64_t timeUs);
    void Event(std::int64_t timeUs, ReplayEvent::Kind kind, std::int32_t a = 0, std::int32_t b = 0);
    int DroneIndex(GameObject& drone);
    void RecordRace(std::int64_t timeUs);
    int PilotIndex(const std::string& name);

    std::shared_ptr<Replay> replay_ = std::make_shared<Replay>();
    std::string startedAt_;
    double clock_ = 0.0;
    std::int64_t nextSampleUs_ = 0;
    Ref<GameObject> ghosts_;
    struct Seen {
        Ref<GameObject> drone;
        int index = 0;
        float health = -1.0f;
    };
    std::vector<Seen> seen_;
    float ownHealth_ = -1.0f;
    int lastGate_ = -1;
    int lastLaps_ = 0;
    bool crashed_ = false;
    bool battle_ = false;
    int result_ = -1;
    std::optional<RaceLine> raceShown_;
    bool raceResults_ = false;
};

}  // namespace qd
