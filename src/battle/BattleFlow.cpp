/*
 * Runs an online battle from the closing of the room to the return to free flight. StartTheBattle
 * spawns the own drone and starts the countdown, which hands over to the battle clock; the clock
 * ends in a result screen or in leaving the room. CancelBattle puts the screens back and asks to
 * leave, and RoomLeft then finishes the clean-up and may join again. The running steps are held in
 * countdown_, methodBattleTime and closing_, and EndBattleScreens stops all three so that none
 * acts on a battle that is over.
 */
#include "battle/BattleFlow.h"

#include <string>

#include "analytics/AnalyticsEvents.h"
#include "battle/BattleJoining.h"
#include "battle/DroneCounter.h"
#include "battle/DroneNetwork.h"
#include "battle/LaunchPadColor.h"
#include "battle/NetworkView.h"
#include "battle/NetworkedObjectSpawner.h"
#include "flight/DroneChoice.h"
#include "i18n/RuntimeStrings.h"
#include "i18n/Str.h"
#include "platform/core/App.h"
#include "platform/core/DecimalText.h"
#include "platform/math/Numeric.h"
#include "platform/net/RoomService.h"
#include "platform/services/AnalyticsService.h"
#include "platform/store/Preferences.h"
#include "platform/ui/Text.h"
#include "profile/PrefKeys.h"
#include "scene/CourseChoice.h"
#include "scene/Game.h"
#include "scene/SceneSwitches.h"

namespace qd {

namespace {

// Long enough to be read after a glance away from the drone.
constexpr float kConnectionNoticeSeconds = 6.0f;

// A missing object, or one without a Text, is passed over, so callers need no checks of their own.
void SetText(const Ref<GameObject>& object, const std::string& text) {
    if (GameObject* o = object.Get())
        if (auto* label = o->GetComponent<Text>()) label->SetText(text);
}

// Two decimals with the decimal mark of the device's locale.
std::string Seconds(float value, char separator) {
    std::string text = DecimalText::Format(value, 2);
    for (char& c : text)
        if (c == '.') c = separator;
    return text;
}

// Null both for a drone that is gone and for one without a DroneNetwork, so callers test a single
// pointer.
DroneNetwork* OwnDrone(const Ref<GameObject>& drone) {
    GameObject* o = drone.Get();
    return o ? o->GetComponent<DroneNetwork>() : nullptr;
}

}  // namespace

void BattleFlow::Update() { ShowPing(); }

void BattleFlow::ShowPing() {
    RoomService& rooms = GetApp().GetRooms();
    Text* ping = Ping.Get();
    if (!ping || !rooms.InRoom()) return;
    // The server answers a ping every second: two without an answer and the last round trip
    // no longer tells anything, though the link is only given up later.
    constexpr double kStale = 2.0;
    const bool stale = rooms.SecondsSinceHeard() > kStale;
    // -1 stands for no answer, so a silent link changes the label once and not on every frame.
    const int ms = stale ? -1 : rooms.RoundTripMs();
    if (ms == shownPingMs_ && playerId == shownPingPlace_) return;
    shownPingMs_ = ms;
    shownPingPlace_ = playerId;
    const std::string place = " (" + std::to_string(playerId) + ")";
    if (stale) {
        ping->SetText(Translation(Str::NoAnswer) + place);
    } else {
        ping->SetText(std::to_string(rooms.RoundTripMs()) + " ms" + place);
    }
}

void BattleFlow::RoomLeft() {
    if (Text* ping = Ping.Get()) ping->SetText("");
    // Neither the stale mark -1 nor a real round trip, so the first ping in the next room is
    // written even if it equals the last one shown here.
    shownPingMs_ = -2;
    // Without a word the player would only see the battle vanish.
    battleDropped_ = battleUnderWay_ && GetApp().GetRooms().State() == ClientState::Disconnected;
    if (battleDropped_) {
        if (Text* label = ConnectionNoticeText.Get()) label->SetText(Translation(Str::ConnectionLost));
        Show(ConnectionNotice, true);
        // The timer of an earlier notice would hide this one too soon.
        StopSequence(notice_);
        notice_ = StartSequence(HideConnectionNotice());
    }
    // Has to come after the test for a dropped battle, because it clears battleUnderWay_, which
    // that test reads.
    EndBattleScreens();
    // Placed as at every spawn: a drone made without the throttle hold flew off at once on a
    // springing full-range throttle, whose rest is half thrust.
    if (Game* pilot = game.Get()) pilot->ChangeDrone();
    if (playAgain_) {
        // Cleared before joining, so one request leads to one join.
        playAgain_ = false;
        if (BattleJoining* next = joining.Get()) next->JoinWithKeptNickname();
    }
}

// Adjusts the notice that RoomLeft put up, so it relies on battleDropped_ being set by then. The
// flag is cleared at the end, so a later call leaves the notice alone.
void BattleFlow::ConnectionLost(DisconnectCause cause) {
    if (battleDropped_ && cause == DisconnectCause::ServerClosed)
        if (Text* label = ConnectionNoticeText.Get()) label->SetText(Translation(Str::ServerShutDown));
    // Cut off on purpose: nothing to explain.
    if (battleDropped_ && cause == DisconnectCause::ClientRequest) Show(ConnectionNotice, false);
    battleDropped_ = false;
}

Sequence BattleFlow::HideConnectionNotice() {
    co_await WaitForSeconds{kConnectionNoticeSeconds};
    Show(ConnectionNotice, false);
}

void BattleFlow::OfflineDroneMade(GameObject* drone) {
    playerId = 0;
    // playerId is back to 0 even when no drone was made.
    if (!drone) return;
    if (auto* network = drone->GetComponent<DroneNetwork>()) network->wasCreatedForOnline = false;
}

// The pad index is the actor number less one: actor 3 gets index 2. A drone not bound to a
// networked object has no owner to ask, so the local player's number is used.
int BattleFlow::PadIndexInRoom(const GameObject& drone) const {
    const auto* view = drone.GetComponent<NetworkView>();
    return (view && view->IsBound() ? view->OwnerActor() : GetApp().GetRooms().LocalPlayer().actorNumber) - 1;
}

void BattleFlow::InstantiateOnlineDrone() {
    Game* pilot = game.Get();
    if (!pilot) return;
    pilot->RemoveOwnDrone();
    // Place 0 stays in force if the local user is not found in the list.
    playerId = 0;
    // Always the racing drone, whatever the player flies offline.
    RoomService& rooms = GetApp().GetRooms();
    const std::vector<Player>& players = rooms.PlayerList();
    const int count = rooms.CurrentRoom() ? rooms.CurrentRoom()->playerCount : 0;
    // The place is the index in the player list, so a local user listed third gets 2. Both limits
    // are needed: a list shorter than the room's count must not be read past its end.
    for (int i = 0; i < count && i < static_cast<int>(players.size()); ++i)
        if (players[static_cast<std::size_t>(i)].userId == rooms.LocalPlayer().userId) playerId = i;
    GameObject* pad = pilot->PadAt(playerId);
    // Without a pad the drone spawns at the origin, unrotated.
    const Vector3 position = pad ? pad->GetTransform().GetPosition() : Vector3{};
    const Quaternion rotation = pad ? pad->GetTransform().GetRotation() : Quaternion::Identity();
    const Pose pose{position.x, position.y, position.z, rotation.x, rotation.y, rotation.z, rotation.w};
    const NetworkedObject* object = rooms.Instantiate(std::string(DroneChoice::RacingTemplate), pose);
    auto* spawner = GetScene().FindComponent<NetworkedObjectSpawner>();
    // Needs both the networked object and the scene's spawner. If either is missing, the method
    // ends without a new drone, but playerId keeps the place just found.
    GameObject* drone = object && spawner ? spawner->Spawn(*object) : nullptr;
    if (!drone) return;
    drone->SetName(std::string(DroneChoice::RacingTemplate));
    if (auto* network = drone->GetComponent<DroneNetwork>()) network->wasCreatedForOnline = true;
    GetApp().GetLog().Debug("ONLINE. ID = " + std::to_string(playerId));
    pilot->Drone = drone;
    // Comes last, so anything that runs on activation finds the online mark and pilot->Drone
    // already set.
    drone->SetActive(true);
}

void BattleFlow::StartTheBattle() {
    GetApp().GetLog().Debug("StartTheBattle");
    GetApp().GetAnalytics().CustomEvent(AnalyticsEvents::FoundBattleTeam);
    // Set before the countdown starts: without it EndBattleScreens does nothing and RoomLeft shows
    // no notice of a lost connection.
    battleUnderWay_ = true;
    // Closed from the countdown's start, not its end: one who came in during the countdown would
    // find the others already fighting and wait alone for ever. Members still searching see the
    // room close and start with the rest.
    RoomService& rooms = GetApp().GetRooms();
    if (rooms.IsMasterClient()) rooms.SetRoomOpen(false);
    // A race left open (the first run opens one) would put its gates, arrow and cancel button
    // into the battle.
    if (Game* pilot = game.Get())
        if (CourseChoice* courses = pilot->courses.Get()) courses->CloseCourse();
    for (auto& o : RaceLines) Show(o, false);
    for (auto& o : OffUIForBattle) Show(o, false);
    InstantiateOnlineDrone();
    // Shows the screen whose index equals battleType and hides the others; a type outside the list
    // hides them all.
    for (std::size_t i = 0; i < BattleTypeScreens.size(); ++i)
        Show(BattleTypeScreens[i], static_cast<int>(i) == static_cast<int>(battleType));
    countdown_ = StartSequence(WaitForAllPlayersToInstantiate());
}

// Holds the pilot for three seconds of service time, then settles the teams and starts the clock.
// The wait goes by time alone; players are not counted here.
Sequence BattleFlow::WaitForAllPlayersToInstantiate() {
    RoomService& rooms = GetApp().GetRooms();
    Game* pilot = game.Get();
    if (pilot) pilot->permissionToFly = false;
    const float startTime = static_cast<float>(rooms.ServiceTime());
    int readySetFight = 0;
    if (pilot) Show(pilot->Gaming, false);
    Show(ReadySetFightScreen, true);
    Show(BattleUI, false);
    Show(FollowScreen, false);
    while (readySetFight < 3) {
        // Elapsed time is cut to whole seconds: 0.9 gives 0 and the first word, 1.2 the second,
        // 2.5 the third, and 3 ends the loop. The range check below keeps the array from being
        // read at 3 or more, or at a negative number should the service time fall back.
        readySetFight = static_cast<int>(static_cast<float>(rooms.ServiceTime()) - startTime);
        const Str words[3] = {Str::Ready, Str::Set, Str::Fight};
        if (readySetFight >= 0 && readySetFight < 3)
            if (Text* info = ReadySetFight_Info.Get()) info->SetText(Translation(words[readySetFight]));
        co_await WaitForNextFrame{};
    }
    if (pilot) pilot->permissionToFly = true;
    DroneCounter* counter = droneCounter.Get();
    // The order matters: the own drone's team is set after this update, and both SetMainPlayerTeam
    // and the pad colours then read that team.
    if (counter) counter->UpdateTeams();
    DroneNetwork* own = pilot ? OwnDrone(pilot->Drone) : nullptr;
    if (own) own->SetTeam();
    if (counter && own) counter->SetMainPlayerTeam(own->team);
    UpdateAllLaunchPadsColor();
    if (counter) {
        GetApp().GetLog().Debug("droneCounter.ActiveTeamBoth.Count = " +
                                std::to_string(counter->ActiveTeamBoth.size()));
        // The own drone is among them, and takes its colours again now that its team is known.
        const DroneCounter::Roster living = counter->ActiveTeamBoth;
        // Walks a copy, so a change to ActiveTeamBoth during SetTeam cannot upset the loop.
        for (const auto& entry : living)
            if (DroneNetwork* drone = Alive(entry)) drone->SetTeam();
    }
    if (pilot) Show(pilot->Gaming, true);
    Show(BattleUI, true);
    Show(RaceTime, true);
    Show(ReadySetFightScreen, false);
    methodBattleTime = StartSequence(BattleTimeClock());
    GetApp().GetLog().Debug("Check count");
    if (counter) {
        // Given only after the teams are set and the clock has started, so the last UpdateTeams
        // runs with it; ShowResult takes it back.
        counter->PermissionToUseCount(true);
        counter->UpdateTeams();
    }
}

Sequence BattleFlow::BattleTimeClock() {
    RoomService& rooms = GetApp().GetRooms();
    start_battle_time = static_cast<float>(rooms.ServiceTime());
    // Holds the time left as of the previous frame, and starts full so that the first gap measured
    // below is close to zero.
    battleTimer_current = battleTimer;
    for (;;) {
        if (!(battleTimer_current > 0.0f)) {
            SetText(RaceTime, Seconds(0.0f, GetApp().GetDevice().DecimalSeparator()));
            SetText(SpectatorTime, Seconds(0.0f, GetApp().GetDevice().DecimalSeparator()));
            // Leads to ShowResult, which stops the handle of this very sequence, so no further
            // work belongs after it.
            BattleTimeIsOut();
            co_return;
        }
        const float left = start_battle_time + battleTimer - static_cast<float>(rooms.ServiceTime());
        // Both figures count down, so their difference is the service time since the last frame:
        // 40 before and 31 now is a gap of 9, which ends the battle for this player if
        // pauseBattle_Kick is below 9.
        if (battleTimer_current - left > pauseBattle_Kick) {
            // The game stood still (paused, stalled) while the others fought on: it drops out
            // without a result.
            CancelBattle();
            co_return;
        }
        DroneCounter* counter = droneCounter.Get();
        const RoomInfo* room = rooms.CurrentRoom();
        // Recounts only while the room's player count and the listed drones disagree, as when
        // someone has left.
        if (counter && room && room->playerCount != static_cast<int>(counter->ActiveTeamBoth.size()))
            counter->UpdateTeams();
        battleTimer_current = left;
        SetText(RaceTime, Seconds(left, GetApp().GetDevice().DecimalSeparator()));
        SetText(SpectatorTime, Seconds(left, GetApp().GetDevice().DecimalSeparator()));
        co_await WaitForNextFrame{};
    }
}

void BattleFlow::BattleTimeIsOut() {
    DroneCounter* counter = droneCounter.Get();
    // Counts afresh so that the result rests on the present teams: 3 against 2 wins, 2 against 3
    // loses, and equal numbers, or no counter at all, give no winner.
    if (counter) counter->UpdateTeams();
    const int mine = counter ? counter->TeamCount(true) : 0;
    const int enemy = counter ? counter->TeamCount(false) : 0;
    GetApp().GetLog().Debug("Battle Time Is Out");
    if (mine > enemy) {
        BattleWon();
    } else if (mine < enemy) {
        BattleLost();
    } else {
        NoWinner();
    }
}

void BattleFlow::BattleLost() {
    GetApp().GetLog().Debug("Team Lost");
    GetApp().GetAnalytics().CustomEvent(AnalyticsEvents::BattleLost);
    ShowResult(BattleLostScreen);
}

void BattleFlow::BattleWon() {
    GetApp().GetLog().Debug("Team Won");
    FinishedBattleAnalytics();
    GetApp().GetAnalytics().CustomEvent(AnalyticsEvents::BattleWon);
    ShowResult(BattleWonScreen);
}

void BattleFlow::NoWinner() {
    GetApp().GetLog().Debug("No winner");
    FinishedBattleAnalytics();
    GetApp().GetAnalytics().CustomEvent(AnalyticsEvents::BattleNoWinner);
    ShowResult(NoWinnerScreen);
}

void BattleFlow::ShowResult(const Ref<GameObject>& picture) {
    // The clock stops first, or it could run out behind this screen and bring up a second result.
    StopSequence(methodBattleTime);
    if (DroneCounter* counter = droneCounter.Get()) counter->PermissionToUseCount(false);
    Show(BattleConclusion, true);
    // Compares objects, so the picture passed in is shown and one left from an earlier result is
    // hidden.
    for (const Ref<GameObject>* p : {&BattleWonScreen, &BattleLostScreen, &NoWinnerScreen})
        Show(*p, p->Get() == picture.Get());
    closing_ = StartSequence(WaitForBattleTimer());
}

void BattleFlow::FinishedBattleAnalytics() {
    Preferences& prefs = GetApp().GetPreferences();
    // An absent key reads as 0, so the first finished battle sends and stores 1.
    const int n = prefs.GetInt(PrefKeys::FinishedBattle) + 1;
    GetApp().GetAnalytics().CustomEvent(AnalyticsEvents::FinishedBattle,
                                        {{std::string(AnalyticsEvents::Param::times), std::int64_t{n}}});
    prefs.SetInt(PrefKeys::FinishedBattle, n);
}

// The clock is left running, so the dead player follows the others and still gets the result.
void BattleFlow::Killed(GameObject* /*player*/) {
    GetApp().GetAnalytics().CustomEvent(AnalyticsEvents::DiedInBattle);
    FinishedBattleAnalytics();
    if (Game* pilot = game.Get()) Show(pilot->Gaming, false);
    Show(FollowScreen, true);
}

Sequence BattleFlow::WaitForBattleTimer() {
    RoomService& rooms = GetApp().GetRooms();
    for (;;) {
        if (waitForBattleTime > 0.0f && rooms.InRoom()) {
            // Each frame in the room takes its own length off the wait. The label is rounded, so
            // 2.6 left reads as 3.
            waitForBattleTime -= GetTime().DeltaTime();
            if (Text* label = WaitForBattle.Get())
                label->SetText(Translation(Str::ClosingIn) + std::to_string(Numeric::RoundToInt(waitForBattleTime)));
            co_await WaitForNextFrame{};
            continue;
        }
        if (waitForBattleTime <= 0.0f && rooms.InRoom()) {
            // Refilled before leaving, so the next result starts with a full wait. If the room is
            // already gone, the sequence ends without cancelling.
            waitForBattleTime = 3.0f;
            CancelBattle();
        }
        co_return;
    }
}

// Puts the screens back at once, without waiting for the room to be left. battleUnderWay_ stays
// set here, so EndBattleScreens can still stop the other sequences and restore the pads
// afterwards.
void BattleFlow::CancelBattle() {
    for (auto& o : OffUIForBattle) Show(o, true);
    for (auto& o : RaceLines) Show(o, true);
    Show(BattleUI, false);
    if (Game* pilot = game.Get()) Show(pilot->Gaming, true);
    Show(FollowScreen, false);
    Show(BattleConclusion, false);
    Show(RaceTime, false);
    SetText(RaceTime, "");
    if (methodBattleTime) StopSequence(methodBattleTime);
    GetApp().GetLog().Debug("Code #5");
    GetApp().GetRooms().LeaveRoom();
}

void BattleFlow::PlayAgain() {
    // Outside a room there is nothing to leave, and a flag set here would wait for some later
    // RoomLeft and start a join then.
    if (!GetApp().GetRooms().InRoom()) return;
    // Set before CancelBattle asks to leave, because RoomLeft reads it to decide on joining again.
    playAgain_ = true;
    // Left running, the closing wait could cancel a second time.
    StopSequence(closing_);
    waitForBattleTime = 3.0f;
    CancelBattle();
}

void BattleFlow::EndBattleScreens() {
    // A room left while still searching has changed no battle screens, so there is nothing to
    // restore; a second call ends here too.
    if (!battleUnderWay_) return;
    battleUnderWay_ = false;
    Game* pilot = game.Get();
    // A sequence still running would undo the restoring below: the countdown, for one, shows
    // BattleUI when it ends.
    StopSequence(countdown_);
    StopSequence(methodBattleTime);
    StopSequence(closing_);
    // A countdown cut short by the lost room would otherwise start the next one short.
    waitForBattleTime = 3.0f;
    // Teams are a battle's: free flight has the map's pads again.
    if (pilot)
        for (auto& pad : pilot->DroneLaunchingPads)
            if (GameObject* o = pad.Get())
                if (auto* colour = o->GetComponent<LaunchPadColor>()) colour->RestoreColor();
    // A lost connection can get here without CancelBattle, so the same screens are put back here
    // as well.
    for (auto& o : OffUIForBattle) Show(o, true);
    for (auto& o : RaceLines) Show(o, true);
    for (const Ref<GameObject>* o : {&BattleUI, &FollowScreen, &BattleConclusion, &ReadySetFightScreen, &RaceTime})
        Show(*o, false);
    SetText(RaceTime, "");
    SetText(SpectatorTime, "");
    if (pilot) Show(pilot->Gaming, true);
}

void BattleFlow::UpdateAllLaunchPadsColor() {
    Game* pilot = game.Get();
    if (!pilot) return;
    const DroneNetwork* own = OwnDrone(pilot->Drone);
    // Without an own drone the pads are coloured as team A sees them.
    const DroneNetwork::Team team = own ? own->team : DroneNetwork::Team::A;
    for (auto& pad : pilot->DroneLaunchingPads)
        if (GameObject* o = pad.Get())
            if (auto* colour = o->GetComponent<LaunchPadColor>()) colour->UpdateColor(team);
}

std::string BattleFlow::Translation(Str entry) const {
    // Without a table the text is empty, so a label goes blank and the battle carries on.
    const RuntimeStrings* table = runtimeStrings.Get();
    return table ? table->RequestTranslation(static_cast<int>(entry)) : std::string();
}

}  // namespace qd
