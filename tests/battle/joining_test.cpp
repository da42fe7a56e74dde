#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "analytics/AnalyticsEvents.h"
#include "battle/BattleJoining.h"
#include "platform/core/GameObject.h"
#include "platform/net/RoomClient.h"
#include "platform/net/RoomService.h"
#include "platform/store/Preferences.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "profile/PrefKeys.h"
#include "support/PlayerApps.h"

namespace qd::testing {
namespace {

namespace E = AnalyticsEvents;

// An empty reference counts as not shown, and so does an object that is active itself but sits
// under an inactive parent.
bool Shown(const Ref<GameObject>& o) { return o && o->IsActiveInHierarchy(); }

// The Field map (4 places in a room) in every player's game, on one loopback world.
class Joining : public ::testing::Test {
protected:
    // Presses a button of the player's screen the way a click does: only a shown one acts.
    static void Press(PlayerApp& p, const std::string& name) {
        GameObject* o = p.scene().Find(name);
        // A failed ASSERT leaves only this helper, not the test that called it, so the test goes
        // on and its later checks may fail as a consequence.
        ASSERT_TRUE(o) << name;
        ASSERT_TRUE(o->IsActiveInHierarchy()) << name << " is not shown";
        o->GetComponent<Button>()->Press();
    }

    // The join button, pressed as a player does: on a first start the course that opens holds
    // its place until the race is cancelled.
    static void PressJoin(PlayerApp& p) {
        if (!Shown(p.joining().JoinTheBattle)) Press(p, "CancelRace");
        Press(p, "JoinTheBattle");
    }

    // From the join button to the nickname screen.
    void ToNickname(PlayerApp& p) {
        PressJoin(p);
        ASSERT_TRUE(net.FramesUntil([&] { return Shown(p.joining().NickNameScreen); })) << "never connected";
    }

    // On into a room with this nickname.
    void IntoRoom(PlayerApp& p, const std::string& nickname) {
        ToNickname(p);
        p.joining().NickName->SetTextWithoutNotify(nickname);
        Press(p, "Connect Button");
        ASSERT_TRUE(net.FramesUntil([&] { return Shown(p.joining().FoundScreen); })) << nickname << " found no room";
    }

    static bool Started(const PlayerApp& p) { return p.log->Contains("StartTheBattle"); }
    static float Fill(const PlayerApp& p) { return p.joining().CirclePlayersCount->fillAmount; }

    // GoogleTest builds a new fixture for each test, so no room or connection carries over. Tests
    // hold on to the references from Add while adding more players, so a later Add must not move
    // the earlier ones.
    LoopbackPlayers net;
};

TEST_F(Joining, TheJoinButtonConnectsAsksForANicknameAndFindsARoom) {
    PlayerApp& ann = net.Add();
    net.Frames(2);
    BattleJoining& joining = ann.joining();
    ASSERT_TRUE(joining.SceneForBattle);
    Press(ann, "CancelRace");  // the course a first start opens
    ASSERT_TRUE(Shown(joining.JoinTheBattle));
    EXPECT_FALSE(Shown(joining.CreatingATeam));

    PressJoin(ann);
    EXPECT_TRUE(Shown(joining.CreatingATeam));
    EXPECT_TRUE(Shown(joining.LoadingConnectionScreen));
    EXPECT_FALSE(Shown(joining.NickNameScreen));
    EXPECT_FALSE(Shown(joining.FoundScreen));
    ASSERT_TRUE(net.FramesUntil([&] { return Shown(joining.NickNameScreen); }));
    EXPECT_FALSE(Shown(joining.LoadingConnectionScreen));
    EXPECT_EQ(ann.events->Count(E::ConnectedToTheServer), 1);
    EXPECT_EQ(joining.NickName->GetText(), "Pilot") << "without a stored nickname the field keeps its own text";

    joining.NickName->SetTextWithoutNotify("Ann");
    Press(ann, "Connect Button");
    EXPECT_EQ(ann.events->Count(E::SearchForBattleTeams), 1);
    EXPECT_TRUE(ann.log->Contains("Ann tries to join a random room"));
    EXPECT_EQ(ann.app->GetPreferences().GetString(PrefKeys::NickName), "Ann");
    ASSERT_TRUE(net.FramesUntil([&] { return Shown(joining.FoundScreen); }));
    EXPECT_FALSE(Shown(joining.NickNameScreen));
    EXPECT_TRUE(ann.log->Contains("Joined the room"));
    // Nobody was waiting, so the room is made, of the map's size.
    EXPECT_TRUE(ann.log->Contains("No random room is available, so a room is being created"));
    ASSERT_TRUE(ann.rooms().CurrentRoom());
    EXPECT_EQ(ann.rooms().CurrentRoom()->maxPlayers, 4);
    EXPECT_EQ(ann.rooms().LocalPlayer().nickname, "Ann");
    net.Frames(1);
    EXPECT_FLOAT_EQ(Fill(ann), 0.25f);
    // In a room the ping label shows the round trip and the player's place.
    EXPECT_EQ(ann.flow().Ping->GetText(), std::to_string(ann.rooms().RoundTripMs()) + " ms (0)");
}

TEST_F(Joining, ThePingLabelSaysSoWhenTheServerNoLongerAnswers) {
    std::unique_ptr<ClientTransport> transport = net.world.network.MakeClient();
    ClientTransport& link = *transport;
    net.players.push_back(
        MakePlayerApp(LoopbackWorld::Settings(), std::make_unique<RoomClient>(std::move(transport), net.world.clock)));
    PlayerApp& ann = net.players.back();
    net.Frames(2);
    ToNickname(ann);
    ann.joining().NickName->SetTextWithoutNotify("Ann");
    Press(ann, "Connect Button");
    ASSERT_TRUE(net.FramesUntil([&] { return Shown(ann.joining().FoundScreen); }));
    net.Seconds(1);
    EXPECT_EQ(ann.flow().Ping->GetText(), std::to_string(ann.rooms().RoundTripMs()) + " ms (0)");

    // The server is gone without a word: until the link is given up, the label says that
    // nothing answers instead of holding the last round trip.
    net.world.network.Vanish(link);
    net.Seconds(3);
    ASSERT_TRUE(ann.rooms().InRoom());
    EXPECT_EQ(ann.flow().Ping->GetText(), "No answer (0)");
}

TEST_F(Joining, AlreadyOnTheMasterServerTheNicknameScreenShowsAtOnce) {
    PlayerApp& ann = net.Add();
    net.Frames(2);
    ToNickname(ann);
    Press(ann, "CreatingATeam Close");
    net.Frames(5);
    ASSERT_TRUE(ann.rooms().IsConnectedAndReady());
    const auto connections = net.world.Server().Counters().connections;

    PressJoin(ann);
    // The wait's first step runs as the button is pressed.
    EXPECT_TRUE(Shown(ann.joining().NickNameScreen));
    EXPECT_FALSE(Shown(ann.joining().LoadingConnectionScreen));
    EXPECT_EQ(ann.events->Count(E::ConnectedToTheServer), 2);
    net.Frames(30);
    EXPECT_EQ(net.world.Server().Counters().connections, connections) << "no new connection is made";
    EXPECT_TRUE(ann.rooms().IsConnectedAndReady());
}

TEST_F(Joining, AStoredNicknameFillsTheField) {
    PlayerApp& ann = net.Add();
    ann.app->GetPreferences().SetString(PrefKeys::NickName, "Old Hand");
    net.Frames(2);
    PressJoin(ann);
    EXPECT_EQ(ann.joining().NickName->GetText(), "Old Hand");

    // A stored value that is not text is left out rather than shown garbled.
    PlayerApp& bo = net.Add();
    bo.app->GetPreferences().SetString(PrefKeys::NickName, "\xff\xfe");
    net.Frames(2);
    PressJoin(bo);
    EXPECT_EQ(bo.joining().NickName->GetText(), "Pilot");
}

TEST_F(Joining, ABlankNicknameDoesNothing) {
    PlayerApp& ann = net.Add();
    net.Frames(2);
    ToNickname(ann);
    for (const char* blank : {"", "   ", "\t \n", "\u3000\u00a0"}) {
        ann.joining().NickName->SetTextWithoutNotify(blank);
        Press(ann, "Connect Button");
        net.Frames(10);
        EXPECT_EQ(ann.events->Count(E::SearchForBattleTeams), 0) << "\"" << blank << "\"";
        EXPECT_TRUE(ann.rooms().IsConnectedAndReady());
        EXPECT_TRUE(Shown(ann.joining().NickNameScreen));
        EXPECT_FALSE(ann.app->GetPreferences().HasKey(PrefKeys::NickName));
    }
}

// Counts the service's reports that the server could not be reached.
struct UnreachableCount : ServiceListener {
    // The comparison adds 1 for this cause and 0 for any other, so other disconnects leave the
    // count alone.
    void OnDisconnected(DisconnectCause cause) override { count += cause == DisconnectCause::ServerUnreachable; }
    int count = 0;
};

TEST_F(Joining, WithNoServerTheWaitRetriesAtHalfTimeAndFailsOnceAtTenSeconds) {
    PlayerApp& ann = net.Add({"quadrift-test", "eu", "loop:nobody"});
    net.Frames(2);
    UnreachableCount lost;
    ann.rooms().AddListener(&lost);
    BattleJoining& joining = ann.joining();
    PressJoin(ann);
    EXPECT_FALSE(ann.app->GetDevice().InternetReachable());

    net.Seconds(4.9);
    EXPECT_EQ(lost.count, 1) << "the first attempt is over";
    EXPECT_EQ(ann.rooms().State(), ClientState::Disconnected);
    EXPECT_TRUE(Shown(joining.LoadingConnectionScreen));
    net.Seconds(0.2);
    EXPECT_NE(ann.rooms().State(), ClientState::Disconnected) << "retried after 5 s";
    net.Seconds(4.8);
    EXPECT_TRUE(Shown(joining.LoadingConnectionScreen));
    EXPECT_EQ(ann.events->Count(E::FailedToConnectToTheServer), 0);
    net.Seconds(0.2);
    EXPECT_TRUE(Shown(joining.FailedToConnect));
    EXPECT_FALSE(Shown(joining.LoadingConnectionScreen));
    EXPECT_FALSE(Shown(joining.NickNameScreen));
    // The retry's own wait ends without a word when it finds the loading screen gone.
    net.Seconds(8);
    EXPECT_EQ(ann.events->Count(E::FailedToConnectToTheServer), 1);
    EXPECT_EQ(ann.events->Count(E::ConnectedToTheServer), 0);
    EXPECT_EQ(lost.count, 2);
    ann.rooms().RemoveListener(&lost);

    // The failure screen's button tries again.
    Press(ann, "TryAgain Button");
    EXPECT_TRUE(Shown(joining.LoadingConnectionScreen));
    EXPECT_FALSE(Shown(joining.FailedToConnect));
}

TEST_F(Joining, AnEvenRoomStartsAfterTenQuietSecondsOfTheServiceClockAndAnOddOneWaits) {
    PlayerApp& ann = net.Add();
    PlayerApp& bo = net.Add();
    net.Frames(2);
    IntoRoom(ann, "Ann");
    net.Seconds(20);
    EXPECT_FALSE(Started(ann)) << "one player waits without end";
    EXPECT_FLOAT_EQ(Fill(ann), 0.25f);

    IntoRoom(bo, "Bo");
    ASSERT_TRUE(net.FramesUntil([&] { return ann.rooms().CurrentRoom()->playerCount == 2; }));
    net.Frames(2);
    const double joined = bo.rooms().ServiceTime();
    EXPECT_FLOAT_EQ(Fill(ann), 0.5f);
    EXPECT_FLOAT_EQ(Fill(bo), 0.5f);
    ASSERT_TRUE(net.FramesUntil([&] { return bo.rooms().ServiceTime() - joined > 9.7; }));
    EXPECT_FALSE(Started(ann));
    EXPECT_FALSE(Started(bo));
    net.Seconds(0.6);
    for (PlayerApp* p : {&ann, &bo}) {
        EXPECT_TRUE(Started(*p));
        EXPECT_EQ(p->events->Count(E::FoundBattleTeam), 1);
        EXPECT_FALSE(Shown(p->joining().CreatingATeam)) << "the joining panel goes with the start";
        EXPECT_FLOAT_EQ(Fill(*p), 1.0f);
        // The room is left to the battle as it is.
        EXPECT_TRUE(p->rooms().InRoom());
    }
    EXPECT_FALSE(ann.rooms().CurrentRoom()->isOpen) << "closed as the countdown starts";
}

// A pilot who looks for a room while a countdown runs gets a room of their own, not the one whose
// battle has begun, where they would wait alone for ever.
TEST_F(Joining, APilotArrivingDuringTheCountdownFindsAnotherRoom) {
    PlayerApp& ann = net.Add();
    PlayerApp& bo = net.Add();
    PlayerApp& cy = net.Add();
    net.Frames(2);
    IntoRoom(ann, "Ann");
    IntoRoom(bo, "Bo");
    ASSERT_TRUE(net.FramesUntil([&] { return Started(ann) && Started(bo); }, 15));
    net.Seconds(0.5);
    IntoRoom(cy, "Cy");
    EXPECT_NE(cy.rooms().CurrentRoom()->name, ann.rooms().CurrentRoom()->name);
    EXPECT_EQ(cy.rooms().CurrentRoom()->playerCount, 1);
    EXPECT_EQ(ann.rooms().CurrentRoom()->playerCount, 2);
    ASSERT_TRUE(net.FramesUntil([&] { return ann.log->Contains("Check count") && bo.log->Contains("Check count"); }));
}

// The search screen says who is in the room and what the start waits for.
TEST_F(Joining, TheSearchScreenShowsThePilotsAndWhatTheStartWaitsFor) {
    PlayerApp& ann = net.Add();
    PlayerApp& bo = net.Add();
    net.Frames(2);
    IntoRoom(ann, "Ann");
    net.Frames(2);
    const auto pilots = [&] { return ann.joining().RoomPilots->GetText(); };
    const auto rule = [&] { return ann.joining().StartRule->GetText(); };
    EXPECT_EQ(pilots(), "Pilots 1/4\nAnn");
    EXPECT_EQ(rule(), "Waiting for one more pilot");
    IntoRoom(bo, "Bo");
    ASSERT_TRUE(net.FramesUntil([&] { return ann.rooms().CurrentRoom()->playerCount == 2; }));
    net.Frames(2);
    EXPECT_EQ(pilots(), "Pilots 2/4\nAnn\nBo");
    EXPECT_EQ(rule(), "Starts in 10 s");
    net.Seconds(5);
    EXPECT_EQ(rule(), "Starts in 5 s");
    EXPECT_EQ(bo.joining().RoomPilots->GetText(), "Pilots 2/4\nAnn\nBo");
}

TEST_F(Joining, AThirdPlayerRestartsTheWaitAndAFourthStartsAtOnce) {
    std::vector<PlayerApp*> p;
    for (int i = 0; i < 4; ++i) p.push_back(&net.Add());
    net.Frames(2);
    IntoRoom(*p[0], "Ann");
    IntoRoom(*p[1], "Bo");
    net.Seconds(6);
    IntoRoom(*p[2], "Cy");
    net.Frames(2);
    EXPECT_FLOAT_EQ(Fill(*p[0]), 0.75f);
    // Past the first pair's ten seconds, and long past the third's arrival: an odd room waits.
    net.Seconds(15);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Started(*p[i])) << i;

    p[3]->joining().JoinTheBattleButton();
    ASSERT_TRUE(net.FramesUntil([&] { return Shown(p[3]->joining().NickNameScreen); }));
    p[3]->joining().NickName->SetTextWithoutNotify("Di");
    p[3]->joining().Connect();
    ASSERT_TRUE(net.FramesUntil([&] { return Started(*p[3]); }, 2)) << "a full room starts at once";
    net.Frames(2);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(Started(*p[i])) << i;
    // Every member sees every other's nickname, in the order of their actor numbers.
    std::vector<std::string> names;
    for (const Player& member : p[0]->rooms().PlayerList()) names.push_back(member.nickname);
    EXPECT_EQ(names, (std::vector<std::string>{"Ann", "Bo", "Cy", "Di"}));
}

TEST_F(Joining, ClosingTheSearchLeavesTheRoomAndBringsBackAnOfflineDrone) {
    PlayerApp& ann = net.Add();
    PlayerApp& bo = net.Add();
    net.Frames(2);
    IntoRoom(ann, "Ann");
    IntoRoom(bo, "Bo");
    const GameObject* before = ann.game().Drone.Get();

    ann.joining().FoundScreen->SetActive(false);
    net.Frames(1);
    EXPECT_FALSE(ann.rooms().InRoom()) << "left on the next frame";
    ASSERT_TRUE(net.FramesUntil([&] { return ann.log->Contains("Left the room"); }));
    net.Frames(1);
    EXPECT_TRUE(ann.game().Drone);
    EXPECT_NE(ann.game().Drone.Get(), before) << "a new offline drone";
    EXPECT_TRUE(ann.log->Contains("OFFLINE"));
    EXPECT_FALSE(ann.log->Contains("Code #3"));
    ASSERT_TRUE(net.FramesUntil([&] { return bo.rooms().CurrentRoom()->playerCount == 1; }));
    net.Seconds(12);
    EXPECT_FALSE(Started(bo)) << "alone again, Bo waits";

    // The search screen's own button leaves at once.
    Press(bo, "Leave Button");
    EXPECT_TRUE(bo.log->Contains("Code #3"));
    EXPECT_FALSE(Shown(bo.joining().CreatingATeam));
    ASSERT_TRUE(net.FramesUntil([&] { return bo.log->Contains("Left the room"); }));
    EXPECT_TRUE(bo.rooms().IsConnectedAndReady() || net.FramesUntil([&] { return bo.rooms().IsConnectedAndReady(); }));
    // Outside a room the close button does nothing.
    bo.log->Clear();
    bo.joining().CloseJoinTheBattleButton();
    EXPECT_FALSE(bo.log->Contains("Code #3"));
}

// A directory whose room creations fail a number of times (the service away for a moment)
// before it works as the one it wraps.
class FailingCreations : public Directory {
public:
    FailingCreations(std::unique_ptr<Directory> inner, int failures) : inner_(std::move(inner)), failures_(failures) {}
    bool Register(const std::string& a, const std::vector<std::string>& r) override { return inner_->Register(a, r); }
    void Heartbeat(const std::vector<RegionCounts>& c) override { inner_->Heartbeat(c); }
    void Unregister() override { inner_->Unregister(); }
    std::vector<msg::RegionEntry> Regions() override { return inner_->Regions(); }
    RegionFigures Figures(const std::string& region) override { return inner_->Figures(region); }
    void CreateRoom(const DirectoryRoom& room, const std::string& user, ReserveDone done) override {
        ++asked;
        if (failures_-- > 0) {
            done(std::nullopt, msg::Code::DirectoryUnavailable);
            return;
        }
        inner_->CreateRoom(room, user, std::move(done));
    }
    void RemoveRoom(const std::string& room) override { inner_->RemoveRoom(room); }
    void SetFlags(const std::string& room, bool open, bool visible) override { inner_->SetFlags(room, open, visible); }
    void ReserveRandom(const SeatRequest& request, ReserveDone done) override {
        inner_->ReserveRandom(request, std::move(done));
    }
    void Release(const std::string& room, const SeatToken& token) override { inner_->Release(room, token); }
    void Claim(const std::string& room, const SeatToken& token, ClaimDone done) override {
        inner_->Claim(room, token, std::move(done));
    }
    void MemberLeft(const std::string& room) override { inner_->MemberLeft(room); }
    int asked = 0;

private:
    std::unique_ptr<Directory> inner_;
    int failures_;
};

TEST_F(Joining, ARoomThatCannotBeMadeIsAskedForAgainThenTheFailureScreenOffersAnotherTry) {
    FailingCreations* creations = nullptr;
    net.world.WrapDirectory([&](std::unique_ptr<Directory> inner) {
        auto wrapped = std::make_unique<FailingCreations>(std::move(inner), 5);
        creations = wrapped.get();
        return wrapped;
    });
    PlayerApp& ann = net.Add();
    net.Frames(2);
    ToNickname(ann);
    ann.joining().NickName->SetTextWithoutNotify("Ann");
    Press(ann, "Connect Button");
    // No room yet: one is made, and twice more when the service is away.
    ASSERT_TRUE(net.FramesUntil([&] { return Shown(ann.joining().FailedToConnect); }));
    EXPECT_EQ(creations->asked, 3);
    EXPECT_FALSE(Shown(ann.joining().NickNameScreen));
    EXPECT_FALSE(Shown(ann.joining().FoundScreen));
    // The failure screen's button goes round again; the service is back by the second time.
    Press(ann, "TryAgain Button");
    ASSERT_TRUE(net.FramesUntil([&] { return Shown(ann.joining().NickNameScreen); }));
    Press(ann, "Connect Button");
    ASSERT_TRUE(net.FramesUntil([&] { return Shown(ann.joining().FoundScreen); })) << "in a room of Ann's own";
    EXPECT_EQ(creations->asked, 6);
    EXPECT_TRUE(ann.rooms().InRoom());
}

// Nobody handed the app a room service: there is no server at all.
TEST(JoiningAlone, AnAppWithoutARoomServiceShowsTheFailureAfterTenSeconds) {
    PlayerApp ann = MakePlayerApp({}, nullptr);
    for (int i = 0; i < 2; ++i) ann.Frame(1.0f / 60);
    // A first start opens a racing course, whose cancel button holds the join button's place.
    if (!Shown(ann.joining().JoinTheBattle)) ann.scene().Find("CancelRace")->GetComponent<Button>()->Press();
    ann.scene().Find("JoinTheBattle")->GetComponent<Button>()->Press();
    EXPECT_FALSE(ann.app->GetDevice().InternetReachable());
    for (int i = 0; i < 599; ++i) ann.Frame(1.0f / 60);
    EXPECT_TRUE(Shown(ann.joining().LoadingConnectionScreen));
    for (int i = 0; i < 60 * 8; ++i) ann.Frame(1.0f / 60);
    EXPECT_TRUE(Shown(ann.joining().FailedToConnect));
    EXPECT_EQ(ann.events->Count(E::FailedToConnectToTheServer), 1);
}

}  // namespace
}  // namespace qd::testing
