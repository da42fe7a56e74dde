/*
 * Simulates short-lived particles on the CPU and turns them into triangles for the renderer.
 * Update matches each shown system to its emitter, adds a burst or a steady trickle, then ages and
 * moves what is in flight, including particles whose system is no longer shown. AppendQuads only
 * reads that state, so it draws the result of the latest Update. Emitters are found by component
 * address together with a live reference, and go once their system is dead and their last particle
 * has expired.
 */
#include "platform/render/gl/ParticleEffects.h"

#include <algorithm>
#include <cmath>

namespace qd {

namespace {

// Bounds the memory and the vertices of one emitter, at six vertices a particle. A splash that
// plays on stays far below it: 90 a second living at most 1.1 s is about 99, plus a burst of 60.
constexpr std::size_t kMaxPerEmitter = 600;

struct EffectLook {
    int burst;   // particles when it starts playing
    float rate;  // per second while playing
};

}  // namespace

// A xorshift generator: a non-zero seed never becomes zero, whereas a zero seed would stay zero
// for good. The low 24 bits fit a float exactly, so the result runs from 0 to 1 with both ends
// possible.
float ParticleEffects::Random01() {
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    return static_cast<float>(seed_ & 0xFFFFFFu) / static_cast<float>(0xFFFFFFu);
}

// The returned reference holds only until the next call, since adding an emitter may move the
// others in the vector.
ParticleEffects::Emitter& ParticleEffects::Find(ParticleSystem& system) {
    for (Emitter& e : emitters_) {
        // The same address may belong to a newer component once the old one is gone.
        if (e.key == &system && e.source.Get() == &system) return e;
    }
    Emitter& e = emitters_.emplace_back();
    e.key = &system;
    e.source = Ref<ParticleSystem>(system);
    // The effect name is read only when the emitter is made, and a name other than the two tested
    // gives a puff.
    e.kind = system.effect == "sparks" ? Kind::Sparks : system.effect == "splash" ? Kind::Splash : Kind::Puff;
    return e;
}

void ParticleEffects::Emit(Emitter& e, Vector3 at, int count) {
    // What does not fit under the cap is dropped, not owed to a later frame.
    for (int i = 0; i < count && e.particles.size() < kMaxPerEmitter; ++i) {
        Particle p;
        p.position = at;
        switch (e.kind) {
            case Kind::Sparks: {
                // Out in every direction, a little upwards, fast and short-lived.
                Vector3 d{Random(-1, 1), Random(-0.3f, 1), Random(-1, 1)};
                p.velocity = d.Normalized() * Random(2.5f, 7.5f);
                p.life = Random(0.25f, 0.6f);
                // The size is half the width of the drawn streak or puff, in world units.
                p.size = Random(0.012f, 0.022f);
                break;
            }
            case Kind::Splash: {
                // A crown of droplets thrown up and out.
                const float a = Random(0.0f, 6.2831853f), spread = Random(0.8f, 2.6f);
                p.velocity = {std::cos(a) * spread, Random(1.8f, 4.2f), std::sin(a) * spread};
                // Each droplet starts up to 0.2 out from the centre in the direction it flies, so
                // the crown opens from a small disc instead of a point.
                p.position += Vector3{std::cos(a), 0.0f, std::sin(a)} * Random(0.0f, 0.2f);
                p.life = Random(0.6f, 1.1f);
                p.size = Random(0.012f, 0.026f);
                break;
            }
            case Kind::Puff:
                p.velocity = {Random(-0.3f, 0.3f), Random(0.3f, 0.9f), Random(-0.3f, 0.3f)};
                p.life = Random(0.6f, 1.2f);
                p.size = Random(0.08f, 0.16f);
                break;
        }
        e.particles.push_back(p);
    }
}

void ParticleEffects::Update(double now, const std::vector<Source>& shown) {
    // The first step after construction or Clear has no earlier time and moves nothing. Later
    // steps are held between 0 and 0.1 s, so a long stall does not throw particles far and a clock
    // that runs back does not rewind them.
    const float dt = lastTime_ < 0.0 ? 0.0f : static_cast<float>(std::clamp(now - lastTime_, 0.0, 0.1));
    lastTime_ = now;
    for (Emitter& e : emitters_) e.seen = false;

    for (const Source& s : shown) {
        Emitter& e = Find(*s.system);
        e.seen = true;
        const EffectLook look = e.kind == Kind::Sparks   ? EffectLook{36, 40.0f}
                                : e.kind == Kind::Splash ? EffectLook{60, 90.0f}
                                                         : EffectLook{8, 12.0f};
        const bool playing = s.system->IsPlaying();
        // A changed play count reveals a system stopped and started again between two updates,
        // which the playing flag alone would miss.
        const bool restarted = s.system->PlayCount() != e.playCount;
        if (playing && (restarted || !e.playing)) Emit(e, s.position, look.burst);
        if (playing) {
            // The fraction is carried over so that low rates survive short frames. Sparks at 40 a
            // second with a step of 0.016 s owe 0.64, which emits none; the next step makes 1.28,
            // which emits one and keeps 0.28.
            e.carry += look.rate * dt;
            const int n = static_cast<int>(e.carry);
            e.carry -= static_cast<float>(n);
            Emit(e, s.position, n);
        }
        e.playCount = s.system->PlayCount();
        e.playing = playing;
    }

    for (Emitter& e : emitters_) {
        // A system that is not shown counts as stopped, so it bursts again if it is still playing
        // when it comes back.
        if (!e.seen) e.playing = false;
        // Sparks are light and slowed by the air; a puff drifts up.
        const float gravity = e.kind == Kind::Sparks ? 0.6f : e.kind == Kind::Splash ? 1.0f : -0.05f;
        const float drag = std::max(0.0f, 1.0f - (e.kind == Kind::Puff ? 1.5f : 0.4f) * dt);
        for (std::size_t i = 0; i < e.particles.size();) {
            Particle& p = e.particles[i];
            p.age += dt;
            if (p.age >= p.life) {
                // The last particle fills the gap, which avoids shifting the rest. The index stays
                // put because the moved particle has not been stepped yet.
                p = e.particles.back();
                e.particles.pop_back();
                continue;
            }
            // Velocity changes before position, so this step's gravity and drag already act on the
            // move.
            p.velocity.y -= 9.81f * gravity * dt;
            p.velocity *= drag;
            p.position += p.velocity * dt;
            ++i;
        }
    }
    // Forget systems that are gone once nothing of theirs is left in the air.
    std::erase_if(emitters_, [](const Emitter& e) { return e.particles.empty() && !e.source; });
}

// Appends to the list without clearing it. Colours are already multiplied by their opacity, and
// right and up set the plane the puffs lie in.
void ParticleEffects::AppendQuads(Vector3 eye, Vector3 right, Vector3 up, std::vector<SpriteVertex>& out) const {
    const auto quad = [&](Vector3 a, Vector3 b, Vector3 c, Vector3 d, const float head[4], const float tail[4],
                          float uAcross) {
        const auto v = [&](Vector3 p, const float* col, float u, float w) {
            out.push_back({p.x, p.y, p.z, col[0], col[1], col[2], col[3], u, w});
        };
        // a, b at the head; c, d at the tail.
        v(a, head, uAcross, -1);
        v(b, head, uAcross, 1);
        v(c, tail, uAcross, 1);
        v(a, head, uAcross, -1);
        v(c, tail, uAcross, 1);
        v(d, tail, uAcross, -1);
    };
    for (const Emitter& e : emitters_) {
        for (const Particle& p : e.particles) {
            // Update removes particles that reach their life, so this stays below 1, and the
            // shortest life given is 0.25 s, so the division is sound.
            const float t = p.age / p.life;
            const float fade = 1.0f - t;
            if (e.kind != Kind::Puff) {
                float head[4], tail[4];
                if (e.kind == Kind::Sparks) {
                    // Yellow-hot at the head cooling to orange; mostly covering, partly adding
                    // light, so that they glow on dark ground and stay orange against the sky.
                    const float g = 0.78f - 0.35f * t, b = 0.3f - 0.25f * t;
                    const float h[4] = {fade, g * fade, b * fade, 0.75f * fade};
                    const float l[4] = {0.5f * fade, 0.17f * fade, 0.02f * fade, 0.4f * fade};
                    std::copy(h, h + 4, head);
                    std::copy(l, l + 4, tail);
                } else {
                    const float a = 0.85f * fade, b = 0.35f * fade;
                    const float h[4] = {0.82f * a, 0.92f * a, a, a};
                    const float l[4] = {0.82f * b, 0.92f * b, b, b};
                    std::copy(h, h + 4, head);
                    std::copy(l, l + 4, tail);
                }
                // A streak along the flight, as the eye sees something fast.
                const float speed = p.velocity.Magnitude();
                // A particle almost at rest has no usable direction, and dividing by its speed
                // would blow up.
                const Vector3 axis = speed > 1e-3f ? p.velocity / speed : up;
                Vector3 side = Vector3::Cross(axis, eye - p.position).Normalized();
                // When the flight points straight at the eye the cross product vanishes and leaves
                // the streak without a width.
                if (side.SqrMagnitude() == 0.0f) side = right;
                side *= p.size;
                // The length follows the speed with a lower limit: a spark at 5 units a second
                // trails 0.175, one at 1 unit gets the minimum of 0.05.
                const float length =
                    e.kind == Kind::Sparks ? std::max(0.05f, speed * 0.035f) : std::max(0.03f, speed * 0.02f);
                const Vector3 tailAt = p.position - axis * length;
                quad(p.position - side, p.position + side, tailAt + side, tailAt - side, head, tail, 0.0f);
            } else {
                const float alpha = 0.35f * fade;
                const float col[4] = {0.75f * alpha, 0.75f * alpha, 0.78f * alpha, alpha};
                // A puff swells to 2.5 times its first size as it fades, so one of size 0.1 nears
                // 0.25 at the end.
                const float grow = 1.0f + 1.5f * t;
                const Vector3 r = right * (p.size * grow), u = up * (p.size * grow);
                const Vector3 c = p.position;
                // Corners carry (u, v) = (±1, ±1) for a round puff.
                out.push_back({(c - r - u).x, (c - r - u).y, (c - r - u).z, col[0], col[1], col[2], col[3], -1, -1});
                out.push_back({(c + r - u).x, (c + r - u).y, (c + r - u).z, col[0], col[1], col[2], col[3], 1, -1});
                out.push_back({(c + r + u).x, (c + r + u).y, (c + r + u).z, col[0], col[1], col[2], col[3], 1, 1});
                out.push_back({(c - r - u).x, (c - r - u).y, (c - r - u).z, col[0], col[1], col[2], col[3], -1, -1});
                out.push_back({(c + r + u).x, (c + r + u).y, (c + r + u).z, col[0], col[1], col[2], col[3], 1, 1});
                out.push_back({(c - r + u).x, (c - r + u).y, (c - r + u).z, col[0], col[1], col[2], col[3], -1, 1});
            }
        }
    }
}

}  // namespace qd
