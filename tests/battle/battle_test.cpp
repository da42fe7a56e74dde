#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BattleExpect.h"
#include "battle/FloatingPlayerUI.h"
#include "battle/TeamCountUI.h"
#include "flight/DroneChoice.h"
#include "platform/input/HeadlessInput.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Outline.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "scene/CourseChoice.h"

namespace qd::testing {
namespace {

namespace E = AnalyticsEvents;
using Team = DroneNetwork::Team;

constexpr Color kBlue{0, 0, 1, 1};
constexpr Color kRed{1, 0, 0, 1};

bool Shown(const Ref<GameObject>& o) { return o && o->IsActiveInHierarchy(); }
std::string TextOf(const Ref<Text>& t) { return t ? t->GetText() : std::string(); }
int Finished(PlayerApp& p) { return p.app->GetPreferences().GetInt(PrefKeys::FinishedBattle); }

// The copy of player `owner`'s drone in player p's game.
GameObject* CopyOf(PlayerApp& p, int ownerActor) {
    for (Transform* child : p.scene().Find("Ghost drones")->GetTransform().Children()) {
        auto* view = child->GetGameObject().GetComponent<NetworkView>();
        if (view && view->OwnerActor() == ownerActor) return &child->GetGameObject();
    }
    return nullptr;
}

// The countdown holds the flight for three whole seconds of the service clock, then every drone
// takes the team of its owner's place. The master client has closed the room as it started.
TEST(Battle, TheCountdownHoldsTheFlightThenTheTeamsAreSettled) {
    BattleNet net;
    for (int i = 0; i < 4; ++i) net.Add();
    net.Frames(2);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(net.Join(net.players[static_cast<std::size_t>(i)], "Pilot " + std::to_string(i)));
    PlayerApp& ann = net.players[0];
    ASSERT_TRUE(net.Join(net.players[3], "Pilot 3"));
    ASSERT_TRUE(net.FramesUntil([&] { return ann.log->Contains("StartTheBattle"); }, 2));
    const double start = ann.rooms().ServiceTime();
    EXPECT_TRUE(ann.log->Contains("ONLINE. ID = 0"));
    EXPECT_TRUE(Shown(ann.flow().BattleTypeScreens[0]));
    EXPECT_FALSE(Shown(ann.flow().BattleTypeScreens[1]));
    EXPECT_FALSE(Shown(ann.joining().JoinTheBattle));
    std::vector<std::string> seen;
    while (!Fighting(ann) && ann.rooms().ServiceTime() - start < 5) {
        const double t = ann.rooms().ServiceTime() - start;
        const std::string shown = TextOf(ann.flow().ReadySetFight_Info);
        if (seen.empty() || seen.back() != shown) seen.push_back(shown);
        // Allow the frame either side of each whole second.
        if (t > 0.02 && t < 0.98) {
            EXPECT_EQ(shown, "Ready...") << t;
        }
        if (t > 1.02 && t < 1.98) {
            EXPECT_EQ(shown, "Set...") << t;
        }
        if (t > 2.02 && t < 2.98) {
            EXPECT_EQ(shown, "Fight...") << t;
        }
        EXPECT_FALSE(ann.game().permissionToFly) << t;
        EXPECT_TRUE(Shown(ann.flow().ReadySetFightScreen));
        EXPECT_FALSE(Shown(ann.game().Gaming));
        net.Frames(1);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Ready...", "Set...", "Fight..."}));
    EXPECT_GT(ann.rooms().ServiceTime() - start, 3.0);
    EXPECT_LT(ann.rooms().ServiceTime() - start, 3.1);
    EXPECT_TRUE(ann.game().permissionToFly);
    EXPECT_TRUE(Shown(ann.game().Gaming));
    EXPECT_TRUE(Shown(ann.flow().BattleUI));
    EXPECT_EQ(TextOf(ann.flow().RaceTime->GetComponent<Text>()), "120.00");
    ASSERT_TRUE(net.FramesUntil(
        [&] {
            for (auto& p : net.players)
                if (!Fighting(p)) return false;
            return true;
        },
        2));
    net.Frames(2);
    for (auto& p : net.players) EXPECT_FALSE(p.rooms().CurrentRoom()->isOpen) << "closed by the master client";

    // Places 0 and 2 are one team, 1 and 3 the other; each player's own team is blue.
    for (int i = 0; i < 4; ++i) {
        PlayerApp& p = net.players[static_cast<std::size_t>(i)];
        EXPECT_LT(
            Vector3::Distance(p.game().Drone->GetTransform().GetPosition(),
                              p.game().DroneLaunchingPads[static_cast<std::size_t>(i)]->GetTransform().GetPosition()),
            0.5f)
            << "on the pad of its place";
        EXPECT_EQ(TeamOf(p), i % 2 == 0 ? Team::A : Team::B);
        EXPECT_EQ(p.game().Drone->GetComponent<Outline>()->outlineColor, kBlue);
        EXPECT_TRUE(p.game().Drone->GetComponent<Outline>()->IsEnabled());
        EXPECT_FALSE(p.game().Drone->GetComponent<DroneNetwork>()->floatingPlayerUI->GetGameObject().IsActiveSelf())
            << "no display over the own drone";
        for (int other = 0; other < 4; ++other) {
            if (other == i) continue;
            GameObject* copy = CopyOf(p, other + 1);
            ASSERT_TRUE(copy) << i << " sees " << other;
            const Color expected = other % 2 == i % 2 ? kBlue : kRed;
            EXPECT_EQ(copy->GetComponent<Outline>()->outlineColor, expected) << i << " sees " << other;
            FloatingPlayerUI* display = copy->GetComponent<DroneNetwork>()->floatingPlayerUI.Get();
            EXPECT_TRUE(display->GetGameObject().IsActiveSelf());
            EXPECT_EQ(display->Nickname->GetText(), "Pilot " + std::to_string(other));
            EXPECT_EQ(display->Nickname->color, expected);
        }
        for (int pad = 0; pad < 4; ++pad) {
            const auto* line = p.game().DroneLaunchingPads[static_cast<std::size_t>(pad)]->GetComponent<MeshRenderer>();
            EXPECT_EQ(line->materials[1].color, pad % 2 == i % 2 ? kBlue : kRed) << i << " pad " << pad;
        }
        EXPECT_EQ(p.flow().myTeamCountUI->teamCount, 2);
        EXPECT_EQ(p.flow().enemyTeamCountUI->teamCount, 2);
    }
}

// One team's hunter shoots the other team's two hoverers down: the hunter's team wins on its
// clients and loses on the others'. The fallen watch, and the counts of finished battles grow
// by a death and a win, never a loss. Then "Closing in" counts down and the room is left.
TEST(Battle, AHunterWinsForItsTeamAndEveryClientAgrees) {
    BattleNet net;
    ASSERT_TRUE(net.StartBattle(4));
    Fly(net.players[0], Pilot::Hunter);
    for (std::size_t i = 1; i < 4; ++i) Fly(net.players[i], Pilot::Hover);
    ASSERT_TRUE(net.FramesUntil([&] { return AllHaveAResult(net); }, 60));
    ExpectResults(net, Outcome::Won, Outcome::Lost);
    for (std::size_t i = 0; i < 4; ++i) {
        PlayerApp& p = net.players[i];
        const bool fell = i % 2 == 1;
        EXPECT_EQ(p.events->Count(E::DiedInBattle), fell ? 1 : 0) << i;
        EXPECT_EQ(Finished(p), 1) << "a win, or a death with the loss adding nothing: " << i;
        EXPECT_EQ(Shown(p.flow().FollowScreen), fell) << i;
        EXPECT_EQ(Shown(p.game().Gaming), !fell) << i;
        EXPECT_TRUE(Shown(p.flow().BattleConclusion));
        EXPECT_TRUE(Shown(fell ? p.flow().BattleLostScreen : p.flow().BattleWonScreen));
        EXPECT_FALSE(Shown(p.flow().NoWinnerScreen));
    }
    PlayerApp& ann = net.players[0];
    std::vector<std::string> closing;
    while (ann.rooms().InRoom() && closing.size() < 10) {
        const std::string text = TextOf(ann.flow().WaitForBattle);
        if (closing.empty() || closing.back() != text) closing.push_back(text);
        net.Frames(1);
    }
    EXPECT_EQ(closing, (std::vector<std::string>{"Closing in 3", "Closing in 2", "Closing in 1", "Closing in 0"}));
    ASSERT_TRUE(net.FramesUntil(
        [&] {
            for (auto& p : net.players)
                if (!p.log->Contains("Left the room")) return false;
            return true;
        },
        5));
    net.Frames(1);
    for (auto& p : net.players) {
        EXPECT_TRUE(p.log->Contains("Code #5"));
        GameObject* drone = p.game().Drone.Get();
        ASSERT_TRUE(drone);
        EXPECT_FALSE(drone->GetComponent<NetworkView>()->IsBound()) << "a new offline drone";
        EXPECT_LT(Vector3::Distance(drone->GetTransform().GetPosition(),
                                    p.game().DroneLaunchingPads[0]->GetTransform().GetPosition()),
                  0.5f);
        for (auto& o : p.flow().OffUIForBattle) EXPECT_TRUE(Shown(o)) << o->GetName();
        EXPECT_FALSE(Shown(p.flow().BattleUI));
        EXPECT_FALSE(Shown(p.flow().BattleConclusion));
        EXPECT_FALSE(Shown(p.flow().FollowScreen));
        EXPECT_TRUE(Shown(p.game().Gaming));
        EXPECT_EQ(p.scene().Find("Ghost drones")->GetTransform().ChildCount(), 0u) << "the copies went with the room";
    }
}

// At time-out the living drones are counted: more wins, fewer loses, as many is no winner.
TEST(Battle, AtTimeOutTheLivingDronesDecide) {
    struct Case {
        const char* what;
        std::vector<std::size_t> fallen;
        Outcome teamA, teamB;
        int finished[4];
    } const cases[] = {
        {"2 living against 1", {1}, Outcome::Won, Outcome::Lost, {1, 1, 1, 0}},
        {"1 against 1", {0, 1}, Outcome::NoWinner, Outcome::NoWinner, {2, 2, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BattleNet net;
        ASSERT_TRUE(net.StartBattle(4, 8.0f));
        for (auto& p : net.players) Fly(p, Pilot::Hover);
        net.Seconds(1);
        for (std::size_t i : c.fallen) net.players[i].game().Drone->GetComponent<DroneNetwork>()->health = 0.0f;
        net.Seconds(3);
        for (auto& p : net.players) EXPECT_EQ(Results(p), 0) << "no team is empty";
        ASSERT_TRUE(net.FramesUntil([&] { return AllHaveAResult(net); }, 8));
        ExpectResults(net, c.teamA, c.teamB);
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(Finished(net.players[i]), c.finished[i]) << i;
            EXPECT_EQ(TextOf(net.players[i].flow().RaceTime->GetComponent<Text>()), "0.00");
            EXPECT_TRUE(net.players[i].log->Contains("Battle Time Is Out"));
        }
    }
}

TEST(Battle, WithLossAndDelayTheBattleStillEndsAlike) {
    BattleNet net;
    LinkConditions poor;
    poor.loss = 0.05;
    poor.delay = 0.1;
    net.world.network.SetConditions(poor);
    ASSERT_TRUE(net.StartBattle(4));
    Fly(net.players[0], Pilot::Hunter);
    for (std::size_t i = 1; i < 4; ++i) Fly(net.players[i], Pilot::Hover);
    ASSERT_TRUE(net.FramesUntil([&] { return AllHaveAResult(net); }, 90));
    ExpectResults(net, Outcome::Won, Outcome::Lost);
}

// A member whose game is gone (killed, cut off) goes from the room at the service's timeout, and
// every roster with it; the last of a team gone, its team has lost.
TEST(Battle, AMemberThatVanishesLeavesEveryRoster) {
    BattleNet net;
    ASSERT_TRUE(net.StartBattle(4));
    for (auto& p : net.players) Fly(p, Pilot::Hover);
    net.Seconds(1);
    net.Vanish(3);
    ASSERT_TRUE(net.FramesUntil(
        [&] {
            for (std::size_t i = 0; i < 3; ++i)
                if (net.players[i].flow().droneCounter->AllPlayers.size() != 3) return false;
            return true;
        },
        12));
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(net.players[i].rooms().CurrentRoom()->playerCount, 3);
        EXPECT_FALSE(CopyOf(net.players[i], 4));
        EXPECT_EQ(Results(net.players[i]), 0) << "team B still flies";
    }
    net.Vanish(1);
    ASSERT_TRUE(net.FramesUntil([&] { return Results(net.players[0]) > 0 && Results(net.players[2]) > 0; }, 12));
    EXPECT_EQ(ResultOf(net.players[0]), Outcome::Won);
    EXPECT_EQ(ResultOf(net.players[2]), Outcome::Won);
}

// A game that stands still for more than 4 s of the service clock (paused, stalled) drops out
// of its battle when it comes back: no result, no result event, the room left. The guard acts on
// a server of default settings, which drops a silent member after 5 s.
TEST(Battle, AGameThatStallsDropsOutWithoutAResult) {
    BattleNet net;
    ASSERT_TRUE(net.StartBattle(4));
    for (auto& p : net.players) Fly(p, Pilot::Hover);
    net.Seconds(2);
    net.held[2] = true;
    net.Seconds(3.5);
    net.held[2] = false;
    net.Frames(3);
    PlayerApp& stalled = net.players[2];
    EXPECT_FALSE(stalled.log->Contains("Code #5")) << "3.5 s is no stall";
    net.held[2] = true;
    net.Seconds(4.5);
    net.held[2] = false;
    ASSERT_TRUE(net.FramesUntil([&] { return stalled.log->Contains("Left the room"); }, 3));
    EXPECT_TRUE(stalled.log->Contains("Code #5"));
    EXPECT_EQ(Results(stalled), 0);
    EXPECT_EQ(Finished(stalled), 0);
    EXPECT_FALSE(Shown(stalled.flow().BattleUI));
    EXPECT_FALSE(Shown(stalled.flow().BattleConclusion));
    EXPECT_FALSE(Shown(stalled.flow().ConnectionNotice)) << "it left; the connection stands";
    ASSERT_TRUE(net.FramesUntil([&] { return net.players[0].flow().droneCounter->AllPlayers.size() == 3; }, 3));
    EXPECT_EQ(Results(net.players[0]), 0) << "its team still has a drone";
}

// Cut off in the middle of a battle, the game has no room left to fight in: the battle's screens
// go and the flying screen comes back with a drone of free flight, without a result and without
// a battle to cancel.
TEST(Battle, AConnectionLostInTheMiddleOfABattleGivesTheFlyingScreenBack) {
    BattleNet net;
    ASSERT_TRUE(net.StartBattle(4));
    net.Seconds(1);
    PlayerApp& cut = net.players[1];
    cut.rooms().Disconnect();
    net.Frames(2);
    EXPECT_TRUE(cut.log->Contains("Left the room"));
    EXPECT_FALSE(cut.log->Contains("Code #5"));
    EXPECT_EQ(Results(cut), 0);
    for (const Ref<GameObject>* o : {&cut.flow().BattleUI, &cut.flow().FollowScreen, &cut.flow().BattleConclusion,
                                     &cut.flow().ReadySetFightScreen, &cut.flow().RaceTime})
        EXPECT_FALSE(Shown(*o)) << (*o)->GetName();
    EXPECT_TRUE(Shown(cut.game().Gaming));
    for (auto& o : cut.flow().OffUIForBattle) EXPECT_TRUE(Shown(o)) << o->GetName();
    ASSERT_TRUE(cut.game().Drone);
    EXPECT_FALSE(cut.game().Drone->GetComponent<NetworkView>()->IsBound());
    EXPECT_TRUE(cut.game().permissionToFly);
}

// A connection lost during the "Closing in" countdown leaves the next battle's countdown whole.
TEST(Battle, AConnectionLostWhileClosingLeavesTheNextCountdownWhole) {
    BattleNet net;
    ASSERT_TRUE(net.StartBattle(4, 2.0f));
    ASSERT_TRUE(net.FramesUntil([&] { return AllHaveAResult(net); }, 6));
    PlayerApp& cut = net.players[1];
    net.Seconds(1.5);
    cut.rooms().Disconnect();
    const auto nobodyInARoom = [&] {
        for (auto& p : net.players)
            if (p.rooms().InRoom()) return false;
        return true;
    };
    ASSERT_TRUE(net.FramesUntil(nobodyInARoom, 6));
    net.Seconds(1);
    for (auto& p : net.players) {
        p.log->Clear();
        p.flow().battleTimer = 2.0f;
    }
    for (std::size_t i = 0; i < 4; ++i) ASSERT_TRUE(net.Join(net.players[i], "Pilot " + std::to_string(i)));
    ASSERT_TRUE(net.FramesUntil([&] { return Results(cut) == 2; }, 10));
    EXPECT_EQ(TextOf(cut.flow().WaitForBattle), "Closing in 3");
    int frames = 0;
    while (cut.rooms().InRoom() && frames < 600) {
        net.Frames(1);
        ++frames;
    }
    EXPECT_NEAR(frames, 180, 6) << "three seconds of closing";
}

// A connection that, while deaf, holds back everything the server sends until it hears again.
class DeafTransport : public ClientTransport {
public:
    DeafTransport(std::unique_ptr<ClientTransport> inner, bool& deaf) : inner_(std::move(inner)), deaf_(deaf) {}
    bool Connect(const std::string& address) override { return inner_->Connect(address); }
    void Disconnect() override { inner_->Disconnect(); }
    void Send(Channel channel, std::span<const std::uint8_t> bytes) override { inner_->Send(channel, bytes); }
    void Flush() override { inner_->Flush(); }
    void Service(ClientTransportHandler& handler) override {
        if (!deaf_) inner_->Service(handler);
    }
    bool CanReach(const std::string& address) const override { return inner_->CanReach(address); }

private:
    std::unique_ptr<ClientTransport> inner_;
    bool& deaf_;
};

// Every member runs the start rule on its own clock: the master client can start while a
// newcomer is already in the room, before word of the newcomer reaches it. The newcomer and
// everyone still searching see the room close as the countdown starts, and fight with it.
TEST(Battle, APilotInsideWhenTheCountdownStartsPlays) {
    BattleNet net;
    bool annDeaf = false;
    PlayerApp& ann = net.Add(
        [&](std::unique_ptr<ClientTransport> t) { return std::make_unique<DeafTransport>(std::move(t), annDeaf); });
    PlayerApp& bo = net.Add();
    PlayerApp& cy = net.Add();
    net.Frames(2);
    ASSERT_TRUE(net.Join(ann, "Ann"));
    ASSERT_TRUE(net.Join(bo, "Bo"));
    ASSERT_TRUE(net.FramesUntil([&] { return ann.rooms().CurrentRoom()->playerCount == 2; }));
    const double paired = ann.rooms().ServiceTime();
    cy.joining().JoinTheBattleButton();
    ASSERT_TRUE(net.FramesUntil([&] { return Shown(cy.joining().NickNameScreen); }));
    cy.joining().NickName->SetTextWithoutNotify("Cy");
    ASSERT_TRUE(net.FramesUntil([&] { return ann.rooms().ServiceTime() - paired > 9.0; }));
    annDeaf = true;
    cy.joining().Connect();
    ASSERT_TRUE(net.FramesUntil([&] { return bo.rooms().CurrentRoom()->playerCount == 3; }, 2));
    ASSERT_TRUE(net.FramesUntil([&] { return ann.log->Contains("StartTheBattle"); }, 2));
    EXPECT_EQ(ann.rooms().CurrentRoom()->playerCount, 2) << "Ann has not heard of Cy";
    annDeaf = false;
    for (PlayerApp* p : {&ann, &bo, &cy})
        EXPECT_TRUE(net.FramesUntil([&] { return Fighting(*p); }, 5))
            << p->rooms().LocalPlayer().nickname << " is stranded";
    EXPECT_EQ(cy.rooms().CurrentRoom()->name, ann.rooms().CurrentRoom()->name);
    EXPECT_EQ(ann.flow().droneCounter->AllPlayers.size(), 3u);
}

// A race left open when the battle starts (the first run opens one) goes with the battle's start:
// no gate counter under the battle clock, no arrow to a gate, no button to cancel a race.
TEST(Battle, NothingOfARaceShowsInABattle) {
    BattleNet net;
    for (int i = 0; i < 4; ++i) net.Add();
    net.Frames(2);
    PlayerApp& racer = net.players[0];
    CourseChoice& courses = racer.courses();
    courses.SelectTrack(0);
    racer.game().PutBackOnPad();
    net.Seconds(1);
    ASSERT_TRUE(Shown(courses.CancelRace));
    ASSERT_NE(TextOf(racer.scene().Find("Gate Counter")->GetComponent<Text>()), "");
    ASSERT_TRUE(StartBattle(net));
    net.Seconds(1);
    EXPECT_FALSE(Shown(courses.CancelRace));
    EXPECT_EQ(courses.ActiveCourse(), nullptr);
    EXPECT_FALSE(Shown(racer.scene().Find("Gate Arrow Picture")));
    EXPECT_FALSE(Shown(racer.scene().Find("Gate Counter")));
    EXPECT_FALSE(Shown(racer.scene().Find("Lap List")));
    EXPECT_TRUE(Shown(racer.flow().RaceTime)) << "the battle clock";
    EXPECT_FALSE(Shown(racer.joining().JoinTheBattle));

    racer.flow().CancelBattle();
    ASSERT_TRUE(net.FramesUntil([&] { return racer.log->Contains("Left the room"); }, 3));
    courses.SelectTrack(0);
    net.Frames(2);
    EXPECT_TRUE(Shown(racer.scene().Find("Gate Counter"))) << "the next race has its lines again";
}

// After a battle free flight is free flight as it was before: the pads' linings, the own drone's
// outline, and a drone that sits on its pad until the player flies it.
TEST(Battle, AfterABattleFreeFlightIsAsBefore) {
    BattleNet net;
    for (int i = 0; i < 4; ++i) net.Add();
    net.Frames(2);
    PlayerApp& odd = net.players[1];
    const auto linings = [&] {
        std::vector<Color> colours;
        for (auto& pad : odd.game().DroneLaunchingPads) {
            const auto& materials = pad->GetComponent<MeshRenderer>()->materials;
            colours.push_back(materials.size() > 1 ? materials[1].color : Color{});
        }
        return colours;
    };
    const auto outline = [&] {
        const auto* o = odd.game().Drone->GetComponent<Outline>();
        return std::pair{o && o->IsEnabled(), o ? o->outlineColor : Color{}};
    };
    net.Seconds(2);
    const std::vector<Color> padsBefore = linings();
    const auto outlineBefore = outline();
    const Vector3 restBefore = odd.game().Drone->GetTransform().GetPosition();
    ASSERT_TRUE(StartBattle(net, 3.0f));
    ASSERT_TRUE(net.FramesUntil([&] { return Results(odd) > 0; }, 6));
    ASSERT_TRUE(net.FramesUntil([&] { return odd.log->Contains("Left the room"); }, 6));
    net.Seconds(5);
    EXPECT_EQ(linings(), padsBefore);
    EXPECT_EQ(outline(), outlineBefore);
    EXPECT_LT(Vector3::Distance(odd.game().Drone->GetTransform().GetPosition(), restBefore), 0.3f)
        << "the drone sits on pad 0 until flown";
}

// However a battle ends, free flight starts as every flight on a pad does: the drone stays on pad 0
// with no key held, until the throttle has been down and is raised again. A springing throttle on
// the full-range mapping rests at half thrust, which lifts the racing drone; the drone of free
// flight, made without the wait for a low throttle, climbed away with it.
TEST(Battle, AfterABattleTheDroneStaysOnItsPadUntilFlown) {
    enum class End { TimeUp, Leave, ConnectionLost };
    struct Case {
        End end;
        const char* drone;
        int acro, mapping, springBack;
        bool climb;  // flown off the pad, the throttle left high; else left down on the pad
    };
    const Case cases[] = {
        {End::TimeUp, "Racing", -1, 1, -1, true},         {End::TimeUp, "Racing", -1, -1, 1, true},
        {End::TimeUp, "Racing", -1, -1, 1, false},        {End::TimeUp, "Acro", -1, 1, -1, true},
        {End::Leave, "Racing", 1, -1, 1, true},           {End::Leave, "Racing", -1, 1, 1, false},
        {End::ConnectionLost, "Racing", -1, -1, 1, true}, {End::ConnectionLost, "Racing", -1, -1, 1, false},
        {End::ConnectionLost, "Acro", -1, -1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.drone) + " end " + std::to_string(static_cast<int>(c.end)) + " acro " +
                     std::to_string(c.acro) + " mapping " + std::to_string(c.mapping) + " return " +
                     std::to_string(c.springBack) + (c.climb ? " climbing" : " on the pad"));
        BattleNet net;
        for (int i = 0; i < 4; ++i) net.Add();
        PlayerApp& keys = net.players[1];
        Preferences& prefs = keys.app->GetPreferences();
        prefs.SetInt(PrefKeys::Control, 1);
        prefs.SetInt(PrefKeys::ToggleStableAcro, c.acro);
        prefs.SetInt(PrefKeys::ToggleThrottleMapping, c.mapping);
        prefs.SetInt(PrefKeys::ToggleThrottleReturn, c.springBack);
        DroneChoice::Store(*keys.app, c.drone);
        keys.game().ChangeDrone();
        auto& input = dynamic_cast<HeadlessInput&>(keys.app->GetInput());
        ASSERT_TRUE(StartBattle(net, c.end == End::TimeUp ? 8.0f : 120.0f));
        const float padHeight = keys.game().Drone->GetTransform().GetPosition().y;
        // Down first, as the reminder over a raised throttle asks, then up and away.
        input.SetKey("s", true);
        net.Seconds(3);
        input.SetKey("s", false);
        if (c.climb) {
            input.SetKey("w", true);
            ASSERT_TRUE(net.FramesUntil(
                [&] { return keys.game().Drone->GetTransform().GetPosition().y > padHeight + 2.0f; }, 5));
            input.SetKey("w", false);
        }
        if (c.end == End::Leave) keys.flow().CancelBattle();
        if (c.end == End::ConnectionLost) keys.rooms().Disconnect();
        ASSERT_TRUE(net.FramesUntil([&] { return keys.log->Contains("Left the room"); }, 12));
        net.Frames(2);
        const Vector3 pad = keys.game().DroneLaunchingPads[0]->GetTransform().GetPosition();
        float highest = 0.0f;
        for (int frame = 0; frame < 20 * 60; ++frame) {
            net.Frames(1);
            highest = std::max(highest, keys.game().Drone->GetTransform().GetPosition().y - pad.y);
        }
        EXPECT_LT(highest, 0.3f) << "no key held after the battle";
        input.SetKey("s", true);
        net.Seconds(3);
        input.SetKey("s", false);
        input.SetKey("w", true);
        EXPECT_TRUE(
            net.FramesUntil([&] { return keys.game().Drone->GetTransform().GetPosition().y > pad.y + 2.0f; }, 5))
            << "down, then up, flies";
        input.SetKey("w", false);
    }
}

// "Play again" on the result panel takes each player out of the room and into the next battle
// under the nickname kept from this one.
TEST(Battle, PlayAgainJoinsTheNextBattleWithTheKeptNickname) {
    BattleNet net;
    ASSERT_TRUE(net.StartBattle(4, 2.0f));
    ASSERT_TRUE(net.FramesUntil([&] { return AllHaveAResult(net); }, 6));
    for (auto& p : net.players) {
        GameObject* again = p.scene().Find("PlayAgain Button");
        ASSERT_TRUE(Shown(again));
        p.log->Clear();
        again->GetComponent<Button>()->Press();
        // One after another, as players do: the first makes the room the others find.
        net.Seconds(0.5);
    }
    ASSERT_TRUE(net.FramesUntil(
        [&] {
            for (auto& p : net.players)
                if (!Fighting(p)) return false;
            return true;
        },
        10));
    for (std::size_t i = 0; i < 4; ++i) {
        PlayerApp& p = net.players[i];
        EXPECT_EQ(p.events->Count(E::FoundBattleTeam), 2) << i;
        EXPECT_EQ(p.rooms().LocalPlayer().nickname, "Pilot " + std::to_string(i));
        EXPECT_FALSE(Shown(p.flow().BattleConclusion));
    }
}

// The battle clock writes its decimals as the player's locale does, whatever the language of
// the game's words.
TEST(Battle, TheClockUsesTheLocalesDecimalSeparator) {
    BattleNet net;
    for (int i = 0; i < 4; ++i) net.Add();
    net.players[0].app->GetDevice().SetDecimalSeparator(',');
    ASSERT_TRUE(StartBattle(net, 120.0f));
    EXPECT_EQ(TextOf(net.players[0].flow().RaceTime->GetComponent<Text>()).find('.'), std::string::npos);
    EXPECT_NE(TextOf(net.players[0].flow().RaceTime->GetComponent<Text>()).find(','), std::string::npos);
    EXPECT_NE(TextOf(net.players[1].flow().RaceTime->GetComponent<Text>()).find('.'), std::string::npos);
}

}  // namespace
}  // namespace qd::testing
