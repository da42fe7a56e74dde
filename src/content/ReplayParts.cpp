/*
 * Wires replays into the flying scene's canvas in one pass. It first builds the list screen and
 * ties its buttons to the battle UI, then takes one of two exclusive paths: a replay waiting on
 * the shelf gets a player, controls and, for a race, a board; otherwise, if the shelf asks for
 * recording, a recorder is added. The recorder knows nothing of battles or races itself: it is
 * handed callbacks that read the flow components when called. A RaceFlow must already be on the
 * canvas, since it is looked up here once.
 */
#include "content/ReplayParts.h"

#include <cmath>
#include <optional>
#include <vector>

#include "battle/BattleFlow.h"
#include "battle/DroneNetwork.h"
#include "battle/race/RaceFlow.h"
#include "content/RaceReplayBoard.h"
#include "content/screens/ReplayScreensBuilder.h"
#include "flight/DroneChoice.h"
#include "i18n/RuntimeStrings.h"
#include "platform/core/App.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Text.h"
#include "replay/ReplayPlayer.h"
#include "replay/ReplayRecorder.h"
#include "replay/ReplayShelf.h"
#include "replay/ShownAlike.h"
#include "scene/Game.h"

namespace qd {

namespace {

bool Shown(const Ref<GameObject>& screen) {
    const GameObject* s = screen.Get();
    return s && s->IsActiveInHierarchy();
}

// Rounds to the nearest hundredth, so 61.237 s gives 6124. Negative times become 0, which leaves
// -1 free to mean "no time" in the callers.
int Hundredths(double seconds) { return static_cast<int>(std::llround(std::fmax(0.0, seconds) * 100.0)); }

// What the race's board and results panel show, for the recorder.
void RecordRace(ReplayRecorder& recorder, const Ref<RaceFlow>& race) {
    // Each callback holds a Ref and resolves it anew on every call, so a race that is gone yields
    // no line instead of a stale pointer.
    recorder.raceLine = [race]() -> std::optional<ReplayRecorder::RaceLine> {
        const RaceFlow* f = race.Get();
        if (!f || !f->Racing()) return std::nullopt;
        const RaceFlow::Standing s = f->Shown();
        const RaceRoom* room = f->Race();
        // Without a room, the count of those still racing stands in for the full field.
        const int racers = room ? static_cast<int>(room->Standings().Racers().size()) : s.racing;
        return ReplayRecorder::RaceLine{s.laps, racers, s.place, s.racing, s.lap, s.gap ? Hundredths(*s.gap) : -1};
    };
    recorder.raceResultsShown = [race] {
        const RaceFlow* f = race.Get();
        return f && f->ResultsShown();
    };
    recorder.raceResults = [race] {
        std::vector<ReplayRecorder::RaceResult> rows;
        if (const RaceFlow* f = race.Get())
            for (const RaceFlow::Result& r : f->Results())
                rows.push_back({r.pilot, r.total ? Hundredths(*r.total) : -1, r.best ? Hundredths(*r.best) : -1});
        return rows;
    };
}

}  // namespace

void AddReplayParts(UiBuilder& ui, GameObject& canvas, const ReplayPartsWiring& wiring) {
    Scene& scene = canvas.GetScene();
    ReplayShelf& shelf = ReplayShelf::Of(scene.GetApp());
    if (wiring.flyingScreen && wiring.strings) {
        BuildReplaysScreen(ui, canvas, *wiring.flyingScreen, *wiring.strings);
        // Watching would take the player out of a battle: the button goes with the rest of what a
        // battle hides, and comes back with it; the pause menu's entry follows the button.
        GameObject* button = scene.Find("Replays Button");
        if (wiring.flow && button) wiring.flow->OffUIForBattle.emplace_back(*button);
        // Both buttons must exist, as one leads and the other copies whether it is shown.
        if (GameObject* entry = scene.Find("Pause Replays Button"); entry && button) {
            auto& follow = canvas.AddComponent<ShownAlike>();
            follow.leader = *button;
            follow.follower = *entry;
        }
    }
    Game& game = *wiring.game;
    if (shelf.playing) {
        auto& player = canvas.AddComponent<ReplayPlayer>();
        player.game = game;
        // Played once: the next flight of this map is the player's own.
        player.replay = std::move(shelf.playing);
        // Leaves the shelf empty, so the next canvas built does not enter this branch again.
        shelf.playing.reset();
        if (wiring.strings) BuildReplayControls(ui, canvas, player, *wiring.strings, wiring.hiddenWhileWatching);
        if (RaceFlow* race = canvas.GetComponent<RaceFlow>()) {
            auto& board = canvas.AddComponent<RaceReplayBoard>();
            board.player = player;
            board.race = *race;
            board.strings = wiring.strings;
            board.playAgain = scene.Find("RaceResults PlayAgain");
        }
        // A flight that plays a replay gets no recorder, even when the shelf asks for recording.
        return;
    }
    if (!shelf.record) return;
    auto& recorder = canvas.AddComponent<ReplayRecorder>();
    recorder.game = game;
    recorder.mapName = wiring.mapName;
    recorder.droneChoice = DroneChoice::Stored(scene.GetApp()).choice;
    Ref<BattleFlow> battle = *wiring.flow;
    recorder.battleUnderWay = [battle] {
        const BattleFlow* f = battle.Get();
        return f && Shown(f->BattleUI);
    };
    // The codes are 0 won, 1 lost, 2 no winner and -1 while none of these screens is up; the first
    // one found active decides.
    recorder.battleResult = [battle] {
        const BattleFlow* f = battle.Get();
        if (!f) return -1;
        if (Shown(f->BattleWonScreen)) return 0;
        if (Shown(f->BattleLostScreen)) return 1;
        if (Shown(f->NoWinnerScreen)) return 2;
        return -1;
    };
    if (RaceFlow* race = canvas.GetComponent<RaceFlow>()) RecordRace(recorder, *race);
    // A drone without a network part or an owner gets an empty name.
    recorder.pilotName = [](const GameObject& drone) {
        const auto* network = drone.GetComponent<DroneNetwork>();
        const Player* owner = network ? network->Owner() : nullptr;
        return owner ? owner->nickname : std::string();
    };
    // -1 marks a drone that has no health to report, as distinct from a health of 0.
    recorder.health = [](const GameObject& drone) {
        const auto* network = drone.GetComponent<DroneNetwork>();
        return network ? network->health : -1.0f;
    };
}

}  // namespace qd
