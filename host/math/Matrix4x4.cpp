/*
 * Builds, combines, inverts and applies 4x4 matrices that act on column vectors, so in a * b the
 * right-hand matrix takes effect first. TRS places objects, View turns world positions into eye
 * positions, and Perspective or Ortho carries those on into clip space. A full chain is therefore
 * projection * view * placement. Storage is m[column][row], with translation in column 3, and each
 * function here relies on that layout.
 */
#include "host/math/Matrix4x4.h"

namespace host {

// Each of the first three columns is where a scaled axis lands after rotation, so a point is
// scaled, then rotated, then moved. With scale 2, no rotation and t = (5, 0, 0), the point (1, 0,
// 0) goes to 2 + 5 = 7 on x.
Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion r, Vector3 s) {
    Matrix4x4 o;
    Vector3 cx = r * Vector3(s.x, 0, 0), cy = r * Vector3(0, s.y, 0), cz = r * Vector3(0, 0, s.z);
    o.m[0][0] = cx.x; o.m[0][1] = cx.y; o.m[0][2] = cx.z; o.m[0][3] = 0;
    o.m[1][0] = cy.x; o.m[1][1] = cy.y; o.m[1][2] = cy.z; o.m[1][3] = 0;
    o.m[2][0] = cz.x; o.m[2][1] = cz.y; o.m[2][2] = cz.z; o.m[2][3] = 0;
    o.m[3][0] = t.x;  o.m[3][1] = t.y;  o.m[3][2] = t.z;  o.m[3][3] = 1;
    return o;
}

Matrix4x4 Matrix4x4::Perspective(float fovY, float aspect, float n, float f) {
    Matrix4x4 o;
    // Half the vertical angle sets the zoom: 90 degrees gives 1 / tan(45) = 1. The width follows
    // from aspect.
    float c = 1.0f / Mathf::Tan(fovY * Mathf::Deg2Rad * 0.5f);
    // A new matrix starts as identity, and its 1 in m[3][3] has to go, since w must come from z
    // alone.
    for (auto& col : o.m)
        for (float& v : col) v = 0.0f;
    o.m[0][0] = c / aspect;
    o.m[1][1] = c;
    // With n = 1 and f = 3 this is 2 and m[3][2] is -3. At z = 1 depth is (2 - 3) / 1 = -1, at z =
    // 3 it is (6 - 3) / 3 = 1.
    o.m[2][2] = (f + n) / (f - n);
    // Copies view z into w, so the later divide by w shrinks things with distance.
    o.m[2][3] = 1.0f;
    o.m[3][2] = -2.0f * f * n / (f - n);
    return o;
}

// Maps each range linearly onto [-1, 1] and keeps the identity's last row, so w stays 1. With l =
// 0 and r = 800, x is scaled by 0.0025 and shifted by -1: 0 goes to -1 and 800 to 1. The two ends
// of a range must differ, as their difference is a divisor.
Matrix4x4 Matrix4x4::Ortho(float l, float r, float b, float t, float n, float f) {
    Matrix4x4 o;
    o.m[0][0] = 2.0f / (r - l);
    o.m[1][1] = 2.0f / (t - b);
    o.m[2][2] = 2.0f / (f - n);
    o.m[3][0] = -(r + l) / (r - l);
    o.m[3][1] = -(t + b) / (t - b);
    o.m[3][2] = -(f + n) / (f - n);
    return o;
}

// Undoes the eye's placement in reverse order: move the eye to the origin, then turn by the
// inverse rotation. Swapping the factors would apply the offset along the wrong axes. The rotation
// must be of unit length, because Inverse just negates the vector part.
Matrix4x4 Matrix4x4::View(Vector3 eye, Quaternion rotation) {
    Quaternion inv = Quaternion::Inverse(rotation);
    return Rotate(inv) * Translate(-eye);
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    Matrix4x4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0.0f;
            for (int k = 0; k < 4; ++k) s += m[k][row] * o.m[c][k];
            r.m[c][row] = s;
        }
    return r;
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    float x = m[0][0] * p.x + m[1][0] * p.y + m[2][0] * p.z + m[3][0];
    float y = m[0][1] * p.x + m[1][1] * p.y + m[2][1] * p.z + m[3][1];
    float z = m[0][2] * p.x + m[1][2] * p.y + m[2][2] * p.z + m[3][2];
    float w = m[0][3] * p.x + m[1][3] * p.y + m[2][3] * p.z + m[3][3];
    // A w of 0, as Perspective gives for a point level with the eye, has no finite result, so the
    // undivided values come back.
    return w != 0.0f ? Vector3(x / w, y / w, z / w) : Vector3(x, y, z);
}

// Ignores the bottom row, which is right for matrices from TRS or View but would miss the divide a
// Perspective matrix needs.
Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
    return {m[0][0] * p.x + m[1][0] * p.y + m[2][0] * p.z + m[3][0],
            m[0][1] * p.x + m[1][1] * p.y + m[2][1] * p.z + m[3][1],
            m[0][2] * p.x + m[1][2] * p.y + m[2][2] * p.z + m[3][2]};
}

// For directions and offsets. Scale still applies, so a unit vector may come back with another
// length.
Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
    return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z, m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
            m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z};
}

Matrix4x4 Matrix4x4::transpose() const {
    Matrix4x4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) r.m[c][row] = m[row][c];
    return r;
}

// Handles full 4x4 matrices, projections included, by dividing the adjugate by the determinant.
// The flat index is column * 4 + row.
Matrix4x4 Matrix4x4::inverse() const {
    // Cofactor expansion on the flat column-major array.
    const float* a = &m[0][0];
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Reuses the cofactors above: row 0 of the adjugate times column 0 of the source.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Matrix4x4 r;
    // A matrix with no inverse, such as a placement with a zero scale, yields identity, so callers
    // get no separate sign of failure. Only an exact zero is caught; a tiny determinant gives very
    // large entries.
    if (det == 0.0f) return r;
    float* o = &r.m[0][0];
    for (int i = 0; i < 16; ++i) o[i] = inv[i] / det;
    return r;
}

}  // namespace host
