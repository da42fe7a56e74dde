#pragma once

#include "battle/DroneNetwork.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"
#include "platform/math/Vector3.h"

namespace qd {

class Collider;
class MeshRenderer;

// A paintball: launched, it flies at a set speed for as long as its range lasts and takes
// health off an enemy drone it reaches. Translating, it moves every frame and hits what touches
// its trigger; ray-casting, it flies straight legs from point to point and knows at the end of
// each what it hit. One ball is fired again and again: a launch restarts it.
class Paintball : public Component {
public:
    DroneNetwork::Team team = DroneNetwork::Team::A;
    float damage = 10.0f;
    float speed = 40.0f;
    float range = 60.0f;
    Ref<MeshRenderer> meshRenderer;

    // Squared metres between a layer-12 target and a leg's end within which it counts as hit.
    static constexpr float maxSqrDistanceForCollisionDetection = 1.0f;

    void Awake() override;

    void SetTeam(DroneNetwork::Team t, DroneNetwork::Team mainPlayerTeam);
    DroneNetwork::Team GetTeam() const { return team; }
    void ShootTranslating(Vector3 from, Vector3 dir, float speed, float damage, float range);
    void ShootRaycasting(Vector3 from, Vector3 to, float speed, float damage, GameObject* possibleDestination,
                         float range);
    void CommonSettingValuesForShot(float speed, float range, Vector3 from, float damage);
    void ApplyDamage(DroneNetwork& target);
    void OnTriggerEnter(Collider& other) override;

private:
    Sequence Lifetime();
    Sequence Translating(Vector3 localDirection);
    Sequence Raycasting(Vector3 from, Vector3 to, Ref<GameObject> possibleDestination);
};

}  // namespace qd
