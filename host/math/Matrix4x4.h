#pragma once
// Column-major 4x4 matrix (m[column][row]), for placing things and for the renderer.
#include "host/math/Quaternion.h"

namespace host {

struct Matrix4x4 {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static Matrix4x4 identity() { return {}; }
    static Matrix4x4 TRS(Vector3 t, Quaternion r, Vector3 s);
    static Matrix4x4 Translate(Vector3 t) { return TRS(t, Quaternion::identity(), Vector3::one()); }
    static Matrix4x4 Scale(Vector3 s) { return TRS(Vector3::zero(), Quaternion::identity(), s); }
    static Matrix4x4 Rotate(Quaternion r) { return TRS(Vector3::zero(), r, Vector3::one()); }
    // Left-handed perspective looking down +z, depth mapped to [-1, 1] (OpenGL clip space).
    static Matrix4x4 Perspective(float fovYDegrees, float aspect, float zNear, float zFar);
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
    // World-to-view matrix of an eye at `eye` with rotation `rotation` (view looks down +z).
    static Matrix4x4 View(Vector3 eye, Quaternion rotation);

    float Get(int row, int col) const { return m[col][row]; }
    void Set(int row, int col, float v) { m[col][row] = v; }

    Matrix4x4 operator*(const Matrix4x4& o) const;
    Vector3 MultiplyPoint(Vector3 p) const;      // with perspective divide
    Vector3 MultiplyPoint3x4(Vector3 p) const;   // affine only
    Vector3 MultiplyVector(Vector3 v) const;     // no translation
    Matrix4x4 inverse() const;
    Matrix4x4 transpose() const;
};

}  // namespace host
