#pragma once

#include <memory>
#include <string>

#include "battle/BattleNet.h"
#include "battle/race/RaceFlow.h"
#include "platform/services/RaceCourse.h"
#include "platform/services/RaceGate.h"

namespace qd::testing {

inline bool Shown(const Ref<GameObject>& o) { return o && o->IsActiveInHierarchy(); }
inline RaceFlow& RaceOf(PlayerApp& p) { return *p.scene().Find("Canvas")->GetComponent<RaceFlow>(); }

// Into the race of the first course by the race's own button and the joining screens.
inline bool JoinRace(BattleNet& net, PlayerApp& p, const std::string& nickname) {
    p.courses().SelectTrack(0);
    net.Frames(1);
    if (!Shown(RaceOf(p).RaceOnlineButton)) return false;
    RaceOf(p).RaceOnline();
    if (!net.FramesUntil([&] { return p.joining().NickNameScreen->IsActiveInHierarchy(); })) return false;
    p.joining().NickName->SetTextWithoutNotify(nickname);
    p.joining().Connect();
    return net.FramesUntil([&] { return p.joining().FoundScreen->IsActiveInHierarchy() || RaceOf(p).Race(); });
}

// Flies the player's drone through the lit gate once every `pace` seconds, straight through its
// body: the test is of the race, not of the flight model.
// With `upTo`, it stops short of that many gates and hovers where it is.
inline void FlyGates(PlayerApp& p, double pace, int upTo = 1 << 20) {
    App& app = *p.app;
    auto last = std::make_shared<double>(-1.0);
    app.AddHook(FramePhase::Update, [&app, pace, last, upTo](Scene* scene) {
        Game* game = GameIn(scene);
        RaceFlow* flow = scene ? scene->FindComponent<RaceFlow>() : nullptr;
        const RaceRoom* race = flow ? flow->Race() : nullptr;
        if (!game || !race || !race->Racing() || !game->permissionToFly || race->GatesPassed() >= upTo) return;
        GameObject* drone = game->Drone.Get();
        auto* dc = drone ? drone->GetComponent<DroneController>() : nullptr;
        Rigidbody* body = dc ? dc->ourDrone.Get() : nullptr;
        CourseChoice* choice = game->courses.Get();
        RaceCourse* course = choice ? choice->ActiveCourse() : nullptr;
        const RaceGate* gate = course ? course->NextRaceGate() : nullptr;
        if (!body || !gate) return;
        dc->SetEnabled(false);
        const double now = app.GetRooms().ServiceTime();
        if (*last < 0) *last = race->StartTime();
        body->SetVelocity(Vector3::Zero());
        body->SetAngularVelocity(Vector3::Zero());
        if (now - *last < pace) return;
        *last = now;
        body->SetPosition(gate->GetGameObject().GetTransform().GetPosition());
    });
}

}  // namespace qd::testing
