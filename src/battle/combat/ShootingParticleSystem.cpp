/*
 * Runs a particle effect from shot orders: each order stamps the time and raises a flag, and the
 * per-frame update plays or stops the effect from those two.
 */
#include "battle/combat/ShootingParticleSystem.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/ParticleSystem.h"

namespace qd {

void ShootingParticleSystem::Update() {
    ParticleSystem* effect = particleSystem.Get();
    const float now = static_cast<float>(GetTime().TimeSinceStart());
    // With the default lag of 0.2, an order at 10.0 holds the effect up to 10.2 unless another
    // comes.
    if (now - lastShotTime > lag) {
        isShooting = false;
        if (effect) PlayParticleSystem(*effect, false);
    } else if (effect) {
        PlayParticleSystem(*effect, isShooting);
    }
}

void ShootingParticleSystem::OrderToShoot(Vector3 /*direction*/, float /*rate*/) {
    lastShotTime = static_cast<float>(GetTime().TimeSinceStart());
    isShooting = true;
}

void ShootingParticleSystem::PlayParticleSystem(ParticleSystem& effect, bool play) {
    // The effect and the effects below it; what was emitted already lives out its time.
    for (ParticleSystem* e : effect.GetGameObject().GetComponentsInChildren<ParticleSystem>(true)) {
        if (play && !e->IsPlaying()) e->Play();
        if (!play && e->IsPlaying()) e->Stop();
    }
}

}  // namespace qd
