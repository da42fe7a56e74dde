/*
 * Works out how much height a lens needs and lifts a camera that has less, moving it straight up
 * only.
 */
#include "flight/GroundClearance.h"

#include <cmath>

#include "platform/core/Transform.h"
#include "platform/math/Numeric.h"
#include "platform/physics/HeightfieldCollider.h"
#include "platform/render/Camera.h"

namespace qd {

float GroundClearance::Needed(const Camera& camera) {
    constexpr float kMargin = 0.01f;
    // With a near plane of 0.3 and a 60 degree field of view, half the height is 0.173, the reach
    // 0.346 and the result 0.356.
    const float halfHeight = camera.nearClipPlane * std::tan(0.5f * camera.fieldOfView * Numeric::Deg2Rad);
    return std::sqrt(camera.nearClipPlane * camera.nearClipPlane + halfHeight * halfHeight) + kMargin;
}

bool GroundClearance::KeepAbove(const HeightfieldCollider& terrain, Transform& camera, float clearance) {
    Vector3 at = camera.GetPosition();
    const float lowest = terrain.SampleHeight(at.x, at.z) + clearance;
    if (at.y >= lowest) return false;
    at.y = lowest;
    camera.SetPosition(at);
    return true;
}

}  // namespace qd
