#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/math/Vector3.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/gl/SpriteVertex.h"

namespace qd {

// The particles of every ParticleSystem the renderer has seen, simulated on the CPU. The
// components only say which effect plays; what flies lives here, keyed by component, and
// outlives a destroyed system until its last particle has faded.
class ParticleEffects {
public:
    struct Source {
        ParticleSystem* system;
        Vector3 position;
    };

    // Advances to game time `now` (seconds), emitting from the shown, enabled systems.
    void Update(double now, const std::vector<Source>& shown);
    // Camera-facing quads of every living particle, two triangles each.
    void AppendQuads(Vector3 eye, Vector3 cameraRight, Vector3 cameraUp, std::vector<SpriteVertex>& out) const;
    // Drops everything in flight, for a new scene.
    void Clear() {
        emitters_.clear();
        lastTime_ = -1.0;
    }

private:
    enum class Kind { Sparks, Splash, Puff };
    struct Particle {
        Vector3 position;
        Vector3 velocity;
        float age = 0.0f;
        float life = 1.0f;
        float size = 0.05f;
    };
    struct Emitter {
        const ParticleSystem* key = nullptr;
        Ref<ParticleSystem> source;
        Kind kind = Kind::Puff;
        int playCount = 0;
        bool playing = false;
        bool seen = false;
        float carry = 0.0f;  // fractional particles owed by the emission rate
        std::vector<Particle> particles;
    };

    Emitter& Find(ParticleSystem& system);
    void Emit(Emitter& e, Vector3 at, int count);
    float Random01();
    float Random(float low, float high) { return low + (high - low) * Random01(); }

    std::vector<Emitter> emitters_;
    double lastTime_ = -1.0;
    // The renderer's own random source: drawing must not change what the game's dice say.
    std::uint32_t seed_ = 0x9E3779B9u;
};

}  // namespace qd
