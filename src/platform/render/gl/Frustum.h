#pragma once

#include <cmath>

#include "platform/render/gl/Matrix4.h"

namespace qd {

// The six planes of a camera's view volume, for throwing away what the camera cannot see
// before it costs a draw.
class Frustum {
public:
    explicit Frustum(const Matrix4& viewProjection) {
        const Matrix4& m = viewProjection;
        for (int i = 0; i < 6; ++i) {
            const int axis = i / 2;
            const float sign = i % 2 == 0 ? 1.0f : -1.0f;
            Plane& p = planes_[i];
            p.n = {m.At(3, 0) + sign * m.At(axis, 0), m.At(3, 1) + sign * m.At(axis, 1),
                   m.At(3, 2) + sign * m.At(axis, 2)};
            p.d = m.At(3, 3) + sign * m.At(axis, 3);
            const float length = p.n.Magnitude();
            if (length > 0.0f) {
                p.n = p.n / length;
                p.d /= length;
            }
        }
    }

    bool SphereVisible(Vector3 centre, float radius) const {
        for (const Plane& p : planes_) {
            if (Vector3::Dot(p.n, centre) + p.d < -radius) return false;
        }
        return true;
    }

private:
    struct Plane {
        Vector3 n;
        float d = 0.0f;
    };
    Plane planes_[6];
};

}  // namespace qd
