#include "battle/bots/BotJoining.h"

#include <string_view>
#include <utility>

#include "battle/bots/BotScene.h"
#include "platform/core/App.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/net/RoomService.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "scene/SceneSwitches.h"

namespace qd {

namespace {

// Between two presses, as a player's hand takes a moment; longer after a failed connection.
constexpr double kPressPause = 1.0;
constexpr double kRetryPause = 3.0;
// Bots started together press at different moments, so that most find a room another made.
constexpr float kFirstPressMost = 3.0f;
// Alone in a room this long (a little more or less each time) it leaves and looks again.
constexpr float kAloneLeast = 8.0f;
constexpr float kAloneMost = 16.0f;
// How long a race's results are looked at before the next race.
constexpr double kResultsLook = 4.0;

// What a click does, on a shown button only.
bool Press(GameObject* object) {
    if (!object || !object->IsActiveInHierarchy()) return false;
    Button* button = object->GetComponent<Button>();
    if (!button) return false;
    button->Press();
    return true;
}

}  // namespace

BotJoining::BotJoining(std::string nickname, bool again, std::uint64_t seed, bool race)
    : nickname_(std::move(nickname)),
      again_(again),
      race_(race),
      random_(seed),
      nextPress_(random_.Range(0.2f, kFirstPressMost)) {}

void BotJoining::Step(Scene& scene, double now) {
    if (scene_ != &scene) {
        scene_ = &scene;
        joining_ = nullptr;
        courses_ = nullptr;
        playAgain_ = nullptr;
    }
    if (!joining_) joining_ = JoiningIn(scene);
    BattleJoining* joining = joining_.Get();
    if (!joining || !joining->SceneForBattle || finished_) return;
    RoomService& rooms = scene.GetApp().GetRooms();
    if (rooms.InRoom()) {
        wasInRoom_ = true;
        // A race's results stay up until the next race is asked for: a few seconds' look first.
        if (race_ && again_) {
            if (!playAgain_) playAgain_ = Ref<GameObject>(scene.Find("RaceResults PlayAgain"));
            GameObject* playAgain = playAgain_.Get();
            if (!playAgain || !playAgain->IsActiveInHierarchy()) {
                resultsSince_ = -1.0;
            } else if (resultsSince_ < 0.0) {
                resultsSince_ = now;
            } else if (now - resultsSince_ > kResultsLook) {
                resultsSince_ = -1.0;
                Press(playAgain);
            }
        }
        const RoomInfo* room = rooms.CurrentRoom();
        if (!room || room->playerCount != 1 || !Shown(joining->FoundScreen)) {
            aloneSince_ = -1.0;
            return;
        }
        if (aloneSince_ < 0.0) {
            aloneSince_ = now;
            aloneFor_ = random_.Range(kAloneLeast, kAloneMost);
        }
        if (now - aloneSince_ > aloneFor_) {
            aloneSince_ = -1.0;
            Press(scene.Find("Leave Button"));
        }
        return;
    }
    if (wasInRoom_) {
        // Back from a room: a breather before the next battle, or home.
        wasInRoom_ = false;
        finished_ = !again_;
        nextPress_ = now + random_.Range(2.0f, 5.0f);
        return;
    }
    if (now < nextPress_) return;
    if (Shown(joining->NickNameScreen)) {
        if (InputField* field = joining->NickName.Get()) field->SetTextWithoutNotify(nickname_);
        if (Press(scene.Find("Connect Button"))) nextPress_ = now + kRetryPause;
        return;
    }
    if (Shown(joining->FailedToConnect)) {
        if (Press(scene.Find("TryAgain Button"))) nextPress_ = now + kRetryPause;
        return;
    }
    // Connecting, or asking for a room: the game is at it.
    if (Shown(joining->CreatingATeam)) return;
    if (race_) {
        // The first course opened, as from the course dialog, then the race's button.
        if (!courses_) courses_ = scene.FindComponent<CourseChoice>();
        CourseChoice* courses = courses_.Get();
        if (courses && courses->HasTracks() && courses->ActiveTrack() < 0) {
            courses->SelectTrack(0);
            nextPress_ = now + kPressPause;
            return;
        }
        if (Press(scene.Find("RaceOnline"))) nextPress_ = now + kPressPause;
        return;
    }
    // A racing course the first run opened hides the join button until it is cancelled.
    if (!courses_) courses_ = scene.FindComponent<CourseChoice>();
    const CourseChoice* courses = courses_.Get();
    if (!Shown(joining->JoinTheBattle) && courses && Press(courses->CancelRace.Get())) {
        nextPress_ = now + kPressPause;
        return;
    }
    if (Press(joining->JoinTheBattle.Get())) nextPress_ = now + kPressPause;
}

}  // namespace qd
