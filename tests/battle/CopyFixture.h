#pragma once

#include <cstdint>

#include "battle/DroneCounter.h"
#include "battle/DroneNetwork.h"
#include "battle/NetworkedObjectSpawner.h"
#include "platform/net/ServiceTypes.h"
#include "support/GameFixture.h"

namespace qd::testing {

// The Field map with the player's drone of free flight, and remote copies of other players'
// drones made the way the room service's notifications make them, for the parts of a battle
// that one game shows alone.
class CopyFixture : public GameFixture {
protected:
    void SetUp() override {
        prefs().SetInt("SystemStarted", 2);
        Start();
        Frames(2);
    }

    GameObject& Copy(Vector3 at, DroneNetwork::Team team = DroneNetwork::Team::B, int owner = 2) {
        NetworkedObject object;
        object.id = nextId_++;
        object.templateName = "Racing Drone";
        object.pose = {at.x, at.y, at.z, 0, 0, 0, 1};
        object.ownerActor = owner;
        object.isMine = false;
        GameObject* copy = spawner().Spawn(object);
        copy->GetComponent<DroneNetwork>()->team = team;
        return *copy;
    }

    NetworkedObjectSpawner& spawner() { return *scene().Find("Ghost drones")->GetComponent<NetworkedObjectSpawner>(); }
    DroneCounter& counter() { return *flow().droneCounter; }
    DroneNetwork& own() { return *drone().GetComponent<DroneNetwork>(); }
    static DroneNetwork& Network(GameObject& o) { return *o.GetComponent<DroneNetwork>(); }

private:
    std::uint32_t nextId_ = 513;
};

}  // namespace qd::testing
