/*
 * Assembles the battle's screens in two steps. BuildBattleScreens creates them under the canvas
 * and collects their pointers; WireBattle then hands those to BattleFlow, sets up the ghost
 * drones' components and collisions, and gives the launch pads their teams. The second step needs
 * the filled result of the first, and one DroneCounter ends up shared by the flow, both team rows
 * and the spectator's follow view.
 */
#include "content/screens/BattleScreensBuilder.h"

#include "battle/BattleFlow.h"
#include "battle/DroneCounter.h"
#include "battle/FollowUI.h"
#include "battle/LaunchPadColor.h"
#include "battle/NetworkedObjectSpawner.h"
#include "battle/TeamCountUI.h"
#include "content/screens/BattleKindBuilder.h"
#include "content/screens/UiBuilder.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace qd {

namespace {

// The layer the remote copies have to be on for the collision rule in WireBattle to reach them.
constexpr int kGhostLayer = 10;

}  // namespace

BattleScreensRefs BuildBattleScreens(UiBuilder& ui, GameObject& canvas, int places) {
    BattleScreensRefs out;
    out.countdown = BuildCountdown(ui, canvas);
    // Needs the countdown built first, since the kinds are parented to its `kinds` object.
    out.kinds = BuildBattleKinds(ui, *out.countdown.kinds);
    out.display = BuildBattleDisplay(ui, canvas, places);
    out.spectator = BuildSpectator(ui, canvas);
    out.result = BuildBattleResult(ui, canvas);
    GameObject& notice = ui.Anchored("ConnectionNotice", canvas, {0.5f, 1.0f}, {0, -150}, {760, 70});
    ui.Panel(notice, kPanel).raycastTarget = false;
    out.connectionNoticeText =
        &ui.Label(ui.Element("ConnectionNotice Text", notice, {0, 0}, {1, 1}, {10, 0}, {-20, 0}), "", 28);
    out.connectionNoticeText->color = kWarning;
    notice.SetActive(false);
    out.connectionNotice = &notice;
    return out;
}

// Meant to run once per scene: it adds components and appends to the flow's lists without checking
// for earlier ones.
void WireBattle(BattleFlow& game, const BattleScreensRefs& s, const std::vector<Transform*>& pads,
                const std::vector<GameObject*>& offDuringBattle) {
    Scene& scene = game.GetScene();
    GameObject* ghosts = scene.Find("Ghost drones");
    // Stays null when the scene has no "Ghost drones", and that null is then passed on to the
    // flow, the rows and the follow view.
    DroneCounter* counter = nullptr;
    if (ghosts) {
        ghosts->AddComponent<NetworkedObjectSpawner>();
        counter = &ghosts->AddComponent<DroneCounter>();
    }
    // The copies are puppets of their owners' streams: what they touch is their owners' to feel.
    // Rays still find them.
    for (int layer = 0; layer < 32; ++layer) scene.GetPhysics().IgnoreLayerCollision(kGhostLayer, layer);

    game.droneCounter = counter;
    game.myTeamCountUI = s.display.mine;
    game.enemyTeamCountUI = s.display.enemy;
    s.display.mine->droneCounter = counter;
    s.display.enemy->droneCounter = counter;
    s.spectator.follow->droneCounter = counter;
    game.BattleUI = s.display.screen;
    game.ReadySetFightScreen = s.countdown.screen;
    game.ReadySetFight_Info = s.countdown.info;
    for (GameObject* kind : s.kinds) game.BattleTypeScreens.emplace_back(kind);
    game.FollowScreen = s.spectator.screen;
    game.SpectatorTime = s.spectator.clock;
    game.BattleConclusion = s.result.panel;
    game.BattleWonScreen = s.result.won;
    game.BattleLostScreen = s.result.lost;
    game.NoWinnerScreen = s.result.noWinner;
    game.WaitForBattle = s.result.closing;
    game.ConnectionNotice = s.connectionNotice;
    game.ConnectionNoticeText = s.connectionNoticeText;
    for (GameObject* o : offDuringBattle)
        if (o) game.OffUIForBattle.emplace_back(o);

    // Unlike `offDuringBattle`, `pads` may not hold null. Indices 0, 2, 4 get team A and 1, 3, 5
    // team B, so the order of the vector decides the teams.
    for (std::size_t i = 0; i < pads.size(); ++i) {
        GameObject& pad = pads[i]->GetGameObject();
        auto& colour = pad.AddComponent<LaunchPadColor>();
        colour.Line = pad.GetComponent<MeshRenderer>();
        colour.team = i % 2 == 0 ? DroneNetwork::Team::A : DroneNetwork::Team::B;
    }
}

}  // namespace qd
