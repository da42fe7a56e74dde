#pragma once

namespace qd {

class Camera;
class HeightfieldCollider;
class Transform;

// Keeps a camera out of the ground. The terrain is drawn from above only: a lens that goes
// below it, or comes so close that its near plane cuts the surface, shows the map's underside.
class GroundClearance {
public:
    // How high above the ground the camera's lens must stay: its near plane's reach upward and
    // downward from the lens, and a little more.
    static float Needed(const Camera& camera);
    // Raises `camera` (its world position) until it is `clearance` above the terrain; true when
    // it had to.
    static bool KeepAbove(const HeightfieldCollider& terrain, Transform& camera, float clearance);
};

}  // namespace qd
