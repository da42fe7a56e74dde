#pragma once

// Private to the physics backend: decides which pairs of collision objects Bullet tracks at all.

#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>

namespace qd {

class PairFilter : public btOverlapFilterCallback {
public:
    // Bit b of collides[a] is set when layer a collides with layer b.
    explicit PairFilter(const std::array<std::uint32_t, 32>& collides) : collides_(collides) {}

    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;

private:
    const std::array<std::uint32_t, 32>& collides_;
};

}  // namespace qd
