#pragma once

#include <cmath>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace qd {

// A 4 × 4 matrix for drawing, stored column by column as OpenGL reads it. Points are columns
// multiplied from the right.
struct Matrix4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& At(int row, int col) { return m[col * 4 + row]; }
    float At(int row, int col) const { return m[col * 4 + row]; }

    // Translation · rotation · scale, the pose of an object in its parent's (or the world's) space.
    static Matrix4 Trs(Vector3 t, Quaternion r, Vector3 s) {
        const Vector3 x = r * Vector3::Right() * s.x;
        const Vector3 y = r * Vector3::Up() * s.y;
        const Vector3 z = r * Vector3::Forward() * s.z;
        Matrix4 o;
        o.SetColumn(0, x, 0.0f);
        o.SetColumn(1, y, 0.0f);
        o.SetColumn(2, z, 0.0f);
        o.SetColumn(3, t, 1.0f);
        return o;
    }

    // World to eye space for an eye at `eye` turned by `r`; the eye looks along its +z as the
    // engine's cameras do, so eye space stays left-handed.
    static Matrix4 View(Vector3 eye, Quaternion r) {
        const Vector3 x = r * Vector3::Right();
        const Vector3 y = r * Vector3::Up();
        const Vector3 z = r * Vector3::Forward();
        Matrix4 o;
        const Vector3 rows[3] = {x, y, z};
        for (int row = 0; row < 3; ++row) {
            o.At(row, 0) = rows[row].x;
            o.At(row, 1) = rows[row].y;
            o.At(row, 2) = rows[row].z;
            o.At(row, 3) = -Vector3::Dot(rows[row], eye);
        }
        return o;
    }

    // Perspective for a left-handed eye space (looking along +z): z = near maps to -1 and
    // z = far to +1 of OpenGL's clip space, with w = z.
    static Matrix4 Perspective(float verticalFovDegrees, float aspect, float nearPlane, float farPlane) {
        const float f = 1.0f / std::tan(verticalFovDegrees * 0.5f * 3.14159265358979f / 180.0f);
        Matrix4 o;
        o.m[0] = f / aspect;
        o.m[5] = f;
        o.m[10] = (farPlane + nearPlane) / (farPlane - nearPlane);
        o.m[11] = 1.0f;
        o.m[14] = -2.0f * farPlane * nearPlane / (farPlane - nearPlane);
        o.m[15] = 0.0f;
        return o;
    }

    void SetColumn(int col, Vector3 v, float w) {
        m[col * 4 + 0] = v.x;
        m[col * 4 + 1] = v.y;
        m[col * 4 + 2] = v.z;
        m[col * 4 + 3] = w;
    }

    Matrix4 operator*(const Matrix4& b) const {
        Matrix4 o;
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                o.m[c * 4 + r] =
                    At(r, 0) * b.At(0, c) + At(r, 1) * b.At(1, c) + At(r, 2) * b.At(2, c) + At(r, 3) * b.At(3, c);
        return o;
    }

    Vector3 TransformPoint(Vector3 p) const {
        return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
    }
};

}  // namespace qd
