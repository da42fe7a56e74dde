#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector3.h"

namespace qd {

class ParticleSystem;

// The gun's muzzle flash: it runs while shots come, and for `lag` seconds after the last.
class ShootingParticleSystem : public Component {
public:
    Ref<ParticleSystem> particleSystem;
    float lag = 0.2f;
    bool isShooting = false;
    float lastShotTime = 0.0f;

    void Update() override;

    void OrderToShoot(Vector3 direction, float rate);
    static void PlayParticleSystem(ParticleSystem& effect, bool play);
};

}  // namespace qd
