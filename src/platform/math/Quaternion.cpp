/*
 * Builds rotations from angles, axes or directions, converts them back to angles, and blends
 * between them. LookRotation derives three perpendicular axes and hands them to FromBasis.
 * RotateTowards measures the gap with Angle and turns its degree limit into a fraction for
 * SlerpUnclamped, which Slerp also uses after clamping t. Inputs without a usable direction or
 * length, such as a zero axis, fall back to identity rather than dividing by zero.
 */
#include "platform/math/Quaternion.h"

#include <algorithm>
#include <cmath>

#include "platform/math/Numeric.h"

namespace qd {

namespace {

// Maps an angle into [0, 360): -10 stays -10 after fmod, then becomes 350.
float WrapDegrees(float d) {
    float r = std::fmod(d, 360.0f);
    if (r < 0.0f) r += 360.0f;
    // fmod of a tiny negative can round up to exactly 360; adding zero turns -0 into 0.
    return r >= 360.0f ? 0.0f : r + 0.0f;
}

// The axes must be perpendicular and of unit length. Each branch takes a square root for one
// component, with s four times that component, and gets the others by dividing by s.
Quaternion FromBasis(Vector3 xAxis, Vector3 yAxis, Vector3 zAxis) {
    // Columns of the rotation matrix are the rotated axes.
    const float m00 = xAxis.x, m01 = yAxis.x, m02 = zAxis.x;
    const float m10 = xAxis.y, m11 = yAxis.y, m12 = zAxis.y;
    const float m20 = xAxis.z, m21 = yAxis.z, m22 = zAxis.z;
    const float trace = m00 + m11 + m22;
    Quaternion q;
    // Choosing the branch by trace and largest diagonal entry keeps s well above zero. A half turn
    // about x has diagonal 1, -1, -1 and trace -1, so the second branch runs with s = 4 and x = 1.
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

}  // namespace

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    const Vector3 n = axis.Normalized();
    if (n.SqrMagnitude() == 0.0f) return Identity();
    // Rotating a vector applies the quaternion twice, hence the half angle: 90 degrees about y
    // gives y = w = 0.7071.
    const float half = degrees * Numeric::Deg2Rad * 0.5f;
    const float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    const float hx = xDeg * Numeric::Deg2Rad * 0.5f;
    const float hy = yDeg * Numeric::Deg2Rad * 0.5f;
    const float hz = zDeg * Numeric::Deg2Rad * 0.5f;
    const Quaternion qx{std::sin(hx), 0, 0, std::cos(hx)};
    const Quaternion qy{0, std::sin(hy), 0, std::cos(hy)};
    const Quaternion qz{0, 0, std::sin(hz), std::cos(hz)};
    return qy * qx * qz;
}

Vector3 Quaternion::EulerAngles() const {
    // Rotation matrix entries of R = Ry * Rx * Rz.
    const float r12 = 2.0f * (y * z - w * x);
    // r12 equals -sin(pitch). Rounding can push it just past 1, where asin would return NaN.
    const float sinX = Numeric::Clamp(-r12, -1.0f, 1.0f);
    float ex, ey, ez;
    // This holds within about 0.26 degrees of vertical, where cos(pitch) is so small that the
    // atan2 arguments below would be mostly rounding noise.
    if (std::fabs(sinX) > 0.99999f) {
        // Looking straight up or down: yaw and roll share one axis, put it all in yaw.
        ex = std::asin(sinX);
        // With roll taken as zero, the first column of Ry * Rx is (cos yaw, 0, -sin yaw), so these
        // two entries give the yaw.
        const float r20 = 2.0f * (x * z - w * y);
        const float r00 = 1.0f - 2.0f * (y * y + z * z);
        ey = std::atan2(-r20, r00);
        ez = 0.0f;
    } else {
        ex = std::asin(sinX);
        const float r02 = 2.0f * (x * z + w * y);
        const float r22 = 1.0f - 2.0f * (x * x + y * y);
        const float r10 = 2.0f * (x * y + w * z);
        const float r11 = 1.0f - 2.0f * (x * x + z * z);
        ey = std::atan2(r02, r22);
        ez = std::atan2(r10, r11);
    }
    return {WrapDegrees(ex * Numeric::Rad2Deg), WrapDegrees(ey * Numeric::Rad2Deg), WrapDegrees(ez * Numeric::Rad2Deg)};
}

// The short form holds for unit quaternions only; another length would distort the vector as well
// as turn it.
Vector3 Quaternion::operator*(Vector3 v) const {
    // v' = v + 2w(u x v) + 2u x (u x v), u the vector part.
    const Vector3 u{x, y, z};
    const Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * w + Vector3::Cross(u, t);
}

// Dividing by the squared length gives a true inverse even when q is not normalised.
Quaternion Quaternion::Inverse(const Quaternion& q) {
    const float n = Dot(q, q);
    if (n == 0.0f) return Identity();
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

Quaternion Quaternion::Normalized() const {
    const float n = std::sqrt(Dot(*this, *this));
    if (n < 1e-12f) return Identity();
    return {x / n, y / n, z / n, w / n};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    const Vector3 f = forward.Normalized();
    if (f.SqrMagnitude() == 0.0f) return Identity();
    Vector3 r = Vector3::Cross(up, f);
    // A zero up hint also lands here. The substitute is chosen by how vertical f is, so it is
    // never nearly parallel to f and the new cross product cannot vanish.
    if (r.SqrMagnitude() < 1e-12f) {
        // Up hint along forward: any perpendicular right will do, keep it stable.
        r = Vector3::Cross(std::fabs(f.y) < 0.9f ? Vector3::Up() : Vector3::Forward(), f);
    }
    r = r.Normalized();
    // f and r are perpendicular unit vectors, so u already has unit length.
    const Vector3 u = Vector3::Cross(f, r);
    return FromBasis(r, u, f);
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    // q and -q are the same rotation, so the sign of the dot product is dropped. The cap keeps
    // acos in its domain.
    const float d = std::min(std::fabs(Dot(a.Normalized(), b.Normalized())), 1.0f);
    // acos is imprecise near 1, so rotations closer than about 0.16 degrees count as equal, and
    // RotateTowards then returns its target exactly.
    if (d > 1.0f - 1e-6f) return 0.0f;
    return std::acos(d) * 2.0f * Numeric::Rad2Deg;
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) {
    const float angle = Angle(from, to);
    if (angle == 0.0f || maxDegreesDelta >= angle) return to;
    // With 90 degrees to go and a limit of 30, t is one third.
    return SlerpUnclamped(from, to, maxDegreesDelta / angle);
}

Quaternion Quaternion::Nlerp(const Quaternion& a, const Quaternion& b, float t) {
    t = Numeric::Clamp01(t);
    // Flipping b when the dot product is negative blends along the shorter arc.
    const float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
    const Quaternion q{a.x + (sign * b.x - a.x) * t, a.y + (sign * b.y - a.y) * t, a.z + (sign * b.z - a.z) * t,
                       a.w + (sign * b.w - a.w) * t};
    return q.Normalized();
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return SlerpUnclamped(a, b, Numeric::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& bIn, float t) {
    Quaternion b = bIn;
    float cosTheta = Dot(a, b);
    if (cosTheta < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        cosTheta = -cosTheta;
    }
    // Here sin(theta) nears zero and the weights below would lose precision; over so small an arc
    // a normalised straight blend is nearly identical.
    if (cosTheta > 0.9995f) {
        const Quaternion q{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
        return q.Normalized();
    }
    const float theta = std::acos(std::min(cosTheta, 1.0f));
    const float s = std::sin(theta);
    // The weights keep the turning speed constant in t. At theta = 90 degrees and t = 0.5 both are
    // 0.7071.
    const float wa = std::sin((1.0f - t) * theta) / s;
    const float wb = std::sin(t * theta) / s;
    return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.Normalized();
}

}  // namespace qd
