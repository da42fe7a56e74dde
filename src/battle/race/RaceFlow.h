#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "battle/race/RaceRoom.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"
#include "platform/net/ServiceListener.h"
#include "platform/net/ServiceSubscription.h"

namespace qd {

class BattleFlow;
class BattleJoining;
class CourseChoice;
class Game;
class RaceCourse;
class RuntimeStrings;
class Text;
enum class Str;

// An online race on the open course of a flying scene, on its canvas. "Race online" goes into
// a race room of this map and course through the battles' joining (nickname, search, start
// rule); then the pilots stand on their pads through the countdown with the motors off, race
// the map's laps with the live order and the gap to the one ahead on the screen, and see the
// results when all have finished or a minute after the first. A crash puts the racer back at
// the last gate it passed.
class RaceFlow : public Component, public ServiceListener {
public:
    // Set when the scene is built.
    Ref<Game> game;
    Ref<BattleJoining> joining;
    Ref<BattleFlow> battle;
    Ref<CourseChoice> courses;
    std::string mapName;
    int laps = 3;
    Ref<GameObject> RaceOnlineButton;
    // The place, the lap and the gap while racing; the countdown before.
    Ref<GameObject> RaceBoard;
    Ref<Text> RaceOrder;
    Ref<GameObject> RaceResults;
    Ref<Text> RaceResultsText;
    Ref<RuntimeStrings> runtimeStrings;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // The button: into a race room of this map and the open course.
    void RaceOnline();
    // The start rule is met in the room.
    void StartTheRace();
    // The results' button: out of this room and into the next race of the same course.
    void PlayAgain();

    // The race of the room this player is in, from the search to the results; null in free
    // flight.
    const RaceRoom* Race() const { return race_.get(); }
    // What the order display shows: the player's place among those racing, the lap and the
    // gap to the one ahead.
    struct Standing {
        int place = 0;
        int racing = 0;
        int lap = 1;
        int laps = 1;
        std::optional<double> gap;
    };
    // A line of the results: a total time none for one who did not finish.
    struct Result {
        std::string pilot;
        std::optional<double> total;
        std::optional<double> best;
    };
    // From the lights going out to the results.
    bool Racing() const { return race_ && started_ && !resultsShown_; }
    bool ResultsShown() const { return race_ && resultsShown_; }
    Standing Shown() const;
    std::vector<Result> Results() const;
    std::string OrderLine() const;
    std::string ResultsText() const;
    // The same lines for what a replay recorded.
    static std::string OrderLine(const Standing& standing, const RuntimeStrings* words);
    static std::string ResultsText(const std::vector<Result>& results, const RuntimeStrings* words);

    void OnJoinedRoom() override;
    void OnLeftRoom() override;

    // The rivals' names over their drones.
    static constexpr Color kRivalColour{1.0f, 0.8f, 0.2f, 1.0f};

    // Rooms of one race: the map and the course.
    static std::string RoomScene(std::string_view map, std::string_view course);

private:
    RaceCourse* Course() const;
    void MakeRace();
    void Begin();
    void ShowResults();
    void PutBackAtLastGate();
    void ShowRivals();
    std::string Word(Str entry) const;

    std::unique_ptr<RaceRoom> race_;
    int course_ = -1;
    // From the start rule met to the room left.
    bool raceOn_ = false;
    bool started_ = false;
    bool finished_ = false;
    bool resultsShown_ = false;
    bool playAgain_ = false;
    ServiceSubscription rooms_;
};

}  // namespace qd
