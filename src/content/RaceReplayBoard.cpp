/*
 * Shows the state of a race at the current point of a replay. Whenever the number of events so far
 * changes, it goes through them all again from the first and rebuilds the standing and the
 * results. Only that number is kept between updates, so a jump back works just like playing on.
 */
#include "content/RaceReplayBoard.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "battle/race/RaceFlow.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"
#include "replay/ReplayPlayer.h"
#include "scene/SceneSwitches.h"

namespace qd {

namespace {

// A negative count stands for no time; 1234 becomes 12.34.
std::optional<double> Seconds(std::int32_t hundredths) {
    if (hundredths < 0) return std::nullopt;
    return static_cast<double>(hundredths) / 100.0;
}

void Write(const Ref<Text>& label, const std::string& text) {
    if (Text* t = label.Get(); t && t->GetText() != text) t->SetText(text);
}

}  // namespace

void RaceReplayBoard::Update() {
    // Runs before the early return, so the button is hidden again on every update, even when no
    // event is new.
    Show(playAgain, false);
    const ReplayPlayer* p = player.Get();
    RaceFlow* flow = race.Get();
    // The stored count starts at the largest possible value, so the first update goes through even
    // with no events and hides both panels.
    if (!p || !flow || p->EventsSoFar().size() == eventsShown_) return;
    eventsShown_ = p->EventsSoFar().size();
    // The last race begun by the clock, and its results if they had come.
    bool racing = false;
    bool over = false;
    RaceFlow::Standing standing;
    std::vector<RaceFlow::Result> results;
    // A best lap belongs to the result just before it.
    std::int32_t lastPilot = -1;
    const std::vector<std::string>& pilots = p->replay->pilots;
    for (const ReplayEvent& e : p->EventsSoFar()) {
        switch (e.kind) {
            case ReplayEvent::Kind::RaceStart:
                racing = true;
                over = false;
                // A new start wipes out whatever an earlier race in the same replay left behind.
                standing = {0, e.b, 1, e.a, std::nullopt};
                results.clear();
                break;
            case ReplayEvent::Kind::RaceOrder:
                standing.place = e.a;
                standing.racing = e.b;
                break;
            case ReplayEvent::Kind::RaceLap:
                standing.lap = e.a;
                break;
            case ReplayEvent::Kind::RaceGap:
                standing.gap = Seconds(e.a);
                break;
            case ReplayEvent::Kind::RaceOver:
                racing = false;
                over = true;
                results.clear();
                break;
            case ReplayEvent::Kind::RaceResult:
                lastPilot = -1;
                // With three pilots, index 3 is skipped. `lastPilot` stays -1, so the best lap
                // that follows isn't credited to the result before it.
                if (e.a < 0 || static_cast<std::size_t>(e.a) >= pilots.size()) break;
                results.push_back({pilots[static_cast<std::size_t>(e.a)], Seconds(e.b), std::nullopt});
                lastPilot = e.a;
                break;
            case ReplayEvent::Kind::RaceBestLap:
                if (!results.empty() && e.a == lastPilot) results.back().best = Seconds(e.b);
                break;
            default:
                break;
        }
    }
    if (racing) Write(flow->RaceOrder, RaceFlow::OrderLine(standing, strings.Get()));
    if (over) Write(flow->RaceResultsText, RaceFlow::ResultsText(results, strings.Get()));
    // At most one of the two flags is true, and before the first start neither is, so both panels
    // are hidden.
    Show(flow->RaceBoard, racing);
    Show(flow->RaceResults, over);
}

}  // namespace qd
