/*
 * Builds the primitive shapes as triangle lists at several levels of detail, shares one copy of
 * each, and joins placed parts into compound meshes. The shape generators push corners and faces
 * through Builder, which settles the winding, and Build runs them once per level before working
 * out the bounds. A primitive is built on first request and then kept, so callers asking for the
 * same shape hold the same Mesh object, and a change made through one shows for the others.
 * Combine only reads its parts and writes a new mesh.
 */
#include "host/render/Mesh.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "host/core/Log.h"

namespace host {

namespace {

uint32_t g_nextMeshId = 1;

// Appends vertices and triangles. Triangles are wound so that, seen from outside, they run
// counter-clockwise on screen: in this left-handed space that is when the algebraic cross
// product of the two edges points into the shape. `tri` fixes the order from the vertex
// normals, so the shape generators below need not care.
struct Builder {
    MeshLod& lod;
    uint32_t vert(Vector3 p, Vector3 n, float u, float v) {
        Vertex x{p.x, p.y, p.z, n.x, n.y, n.z, u, v, 255, 255, 255, 255};
        lod.vertices.push_back(x);
        return static_cast<uint32_t>(lod.vertices.size() - 1);
    }
    // The three corners must already be in the level, with their normals set, because the sum of
    // those normals stands for "outwards" here. A cross product on the same side as that sum means
    // the order is wrong, and swapping two corners reverses it.
    void tri(uint32_t a, uint32_t b, uint32_t c) {
        const Vertex& va = lod.vertices[a];
        const Vertex& vb = lod.vertices[b];
        const Vertex& vc = lod.vertices[c];
        Vector3 pa(va.px, va.py, va.pz), pb(vb.px, vb.py, vb.pz), pc(vc.px, vc.py, vc.pz);
        Vector3 n(va.nx + vb.nx + vc.nx, va.ny + vb.ny + vc.ny, va.nz + vb.nz + vc.nz);
        Vector3 cr = Vector3::Cross(pb - pa, pc - pa);
        // The squared length of the cross product is four times the squared area, so this drops
        // triangles whose corners coincide or nearly do. The generators count on it at poles and
        // cone tips, where one half of a quad collapses.
        if (cr.sqrMagnitude() < 1e-14f) return;  // degenerate (a pole of a sphere)
        if (Vector3::Dot(cr, n) > 0.0f) std::swap(b, c);
        lod.indices.push_back(a);
        lod.indices.push_back(b);
        lod.indices.push_back(c);
    }
    // Splits along the a-c diagonal, so the corners must go round the rim in order, in either
    // direction; tri turns each half the right way.
    void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        tri(a, b, c);
        tri(a, c, d);
    }
    // A flat face with its own normal.
    void face(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 n) {
        // The four vert calls may run in any order. That only changes where the corners land in
        // the buffer, since each returned index stays with its corner.
        quad(vert(a, n, 0, 0), vert(b, n, 1, 0), vert(c, n, 1, 1), vert(d, n, 0, 1));
    }
};

// The unit box; with `view` (0 to 7, see Mesh::views) only the three faces turned that way.
void MakeBox(MeshLod& l, int view = -1) {
    Builder b{l};
    const float h = 0.5f;
    for (int axis = 0; axis < 3; ++axis)
        for (int s = -1; s <= 1; s += 2) {
            // Bit `axis` of the view says whether the eye is on the positive side, and only the
            // face on that side is kept. View 5 is binary 101, so it keeps +x, -y and +z. With -1
            // the test is skipped and the box gets its six faces.
            if (view >= 0 && ((view >> axis) & 1) != (s > 0 ? 1 : 0)) continue;
            Vector3 n, u, v;
            n[axis] = static_cast<float>(s);
            // The other two axes follow in a cycle: for the y axis (1), `u` runs along z and `v`
            // along x. The face centre then sits half a unit out along the normal.
            u[(axis + 1) % 3] = 1;
            v[(axis + 2) % 3] = 1;
            Vector3 c = n * h;
            b.face(c - u * h - v * h, c + u * h - v * h, c + u * h + v * h, c - u * h + v * h, n);
        }
}

// Latitude rings from `lat0` to `lat1` (radians, -pi/2 is the bottom pole), radius 0.5,
// centre shifted by `yOffset`.
void SphereBand(Builder& b, int seg, int rings, float lat0, float lat1, float yOffset, float vOffset) {
    // The level may already hold other pieces, such as the lower half of a capsule, so the indices
    // below count from here.
    uint32_t base = static_cast<uint32_t>(b.lod.vertices.size());
    for (int r = 0; r <= rings; ++r) {
        float lat = lat0 + (lat1 - lat0) * static_cast<float>(r) / static_cast<float>(rings);
        float y = host::Mathf::Sin(lat), cr = host::Mathf::Cos(lat);
        // The column at `seg` repeats the place of column 0 with u = 1 instead of 0; without it
        // the last strip would run the texture backwards. With 12 segments and 6 rings that makes
        // 7 * 13 = 91 vertices.
        for (int s = 0; s <= seg; ++s) {
            float a = 2.0f * Mathf::PI * static_cast<float>(s) / static_cast<float>(seg);
            Vector3 n(cr * host::Mathf::Cos(a), y, cr * host::Mathf::Sin(a));
            b.vert(n * 0.5f + Vector3(0, yOffset, 0), n, static_cast<float>(s) / static_cast<float>(seg),
                   vOffset + static_cast<float>(r) / static_cast<float>(rings));
        }
    }
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < seg; ++s) {
            // A row holds seg + 1 vertices, so that is the step to the same column one ring up.
            // The corners go round the cell: this one, its neighbour, the neighbour above, the one
            // above.
            uint32_t i0 = base + static_cast<uint32_t>(r * (seg + 1) + s);
            uint32_t i1 = i0 + 1;
            uint32_t i2 = i0 + static_cast<uint32_t>(seg + 1) + 1;
            uint32_t i3 = i0 + static_cast<uint32_t>(seg + 1);
            b.quad(i0, i1, i2, i3);
        }
}

// A flat polygon, fanned from its first rim corner: seg - 2 triangles, no centre point.
void Disc(Builder& b, int seg, float y, float radius, Vector3 n) {
    uint32_t first = static_cast<uint32_t>(b.lod.vertices.size());
    for (int s = 0; s < seg; ++s) {
        float a = 2.0f * Mathf::PI * static_cast<float>(s) / static_cast<float>(seg);
        b.vert(Vector3(host::Mathf::Cos(a) * radius, y, host::Mathf::Sin(a) * radius), n, 0.5f + 0.5f * host::Mathf::Cos(a),
               0.5f + 0.5f * host::Mathf::Sin(a));
    }
    for (int s = 1; s + 1 < seg; ++s)
        b.tri(first, first + static_cast<uint32_t>(s), first + static_cast<uint32_t>(s) + 1);
}

// Side of a truncated cone from (y0, r0) to (y1, r1).
void Side(Builder& b, int seg, float y0, float r0, float y1, float r1) {
    // How far the normal leans up for each unit outwards: 0 for a cylinder, and (0.5 - 0) / (0.5 +
    // 0.5) = 0.5 for the cone. The two heights must differ, or this divides by zero.
    float slope = (r0 - r1) / (y1 - y0);
    uint32_t base = static_cast<uint32_t>(b.lod.vertices.size());
    for (int s = 0; s <= seg; ++s) {
        float a = 2.0f * Mathf::PI * static_cast<float>(s) / static_cast<float>(seg);
        float ca = host::Mathf::Cos(a), sa = host::Mathf::Sin(a);
        Vector3 n = Vector3(ca, slope, sa).normalized();
        float u = static_cast<float>(s) / static_cast<float>(seg);
        b.vert(Vector3(ca * r0, y0, sa * r0), n, u, 0);
        // With r1 = 0 the upper corners all fall on the tip, yet each keeps the normal of its own
        // direction, so the cone is shaded round up to the top.
        b.vert(Vector3(ca * r1, y1, sa * r1), n, u, 1);
    }
    for (int s = 0; s < seg; ++s) {
        uint32_t i = base + static_cast<uint32_t>(s * 2);
        // Lower corners have even offsets and upper ones odd, so i + 2 and i + 3 are the next pair
        // round the side. At a cone's tip the second half of the quad has no area and is dropped.
        b.quad(i, i + 2, i + 3, i + 1);
    }
}

void MakeSphere(MeshLod& l, int seg, int rings) {
    Builder b{l};
    SphereBand(b, seg, rings, -Mathf::PI * 0.5f, Mathf::PI * 0.5f, 0, 0);
}

void MakeHalfSphere(MeshLod& l, int seg, int rings) {
    Builder b{l};
    SphereBand(b, seg, rings, 0, Mathf::PI * 0.5f, 0, 0);
    Disc(b, seg, 0, 0.5f, Vector3::down());
}

// Two half spheres moved 0.5 down and up, with a side between them, reach from y = -1 to 1. The
// normals at the joins are level on both pieces, so no seam shows in the lighting.
void MakeCapsule(MeshLod& l, int seg, int rings) {
    Builder b{l};
    SphereBand(b, seg, rings, -Mathf::PI * 0.5f, 0, -0.5f, 0);
    Side(b, seg, -0.5f, 0.5f, 0.5f, 0.5f);
    SphereBand(b, seg, rings, 0, Mathf::PI * 0.5f, 0.5f, 0);
}

void MakeCylinder(MeshLod& l, int seg) {
    Builder b{l};
    Side(b, seg, -1, 0.5f, 1, 0.5f);
    Disc(b, seg, 1, 0.5f, Vector3::up());
    Disc(b, seg, -1, 0.5f, Vector3::down());
}

void MakeCone(MeshLod& l, int seg) {
    Builder b{l};
    Side(b, seg, -0.5f, 0.5f, 0.5f, 0.0f);
    Disc(b, seg, -0.5f, 0.5f, Vector3::down());
}

void MakePlane(MeshLod& l) {
    Builder b{l};
    b.face(Vector3(-5, 0, -5), Vector3(5, 0, -5), Vector3(5, 0, 5), Vector3(-5, 0, 5), Vector3::up());
    for (Vertex& v : l.vertices) {
        v.u = (v.px + 5) / 10;
        v.v = (v.pz + 5) / 10;
    }
}

void MakeQuad(MeshLod& l) {
    Builder b{l};
    b.face(Vector3(-0.5f, -0.5f, 0), Vector3(0.5f, -0.5f, 0), Vector3(0.5f, 0.5f, 0), Vector3(-0.5f, 0.5f, 0),
           Vector3::back());
}

// Three rectangles and two triangular ends, 8 triangles in all. The slope runs along (0, -1, 1),
// so its normal is (0, 1, 1) at unit length.
void MakeWedge(MeshLod& l) {
    Builder b{l};
    const float h = 0.5f;
    Vector3 slope = Vector3(0, 1, 1).normalized();
    b.face({-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h}, Vector3::back());    // tall end
    b.face({-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, Vector3::down());    // floor
    b.face({-h, h, -h}, {h, h, -h}, {h, -h, h}, {-h, -h, h}, slope);                 // slope
    Vector3 l0 = Vector3::left(), r0 = Vector3::right();
    b.tri(b.vert({-h, -h, -h}, l0, 0, 0), b.vert({-h, h, -h}, l0, 0, 1), b.vert({-h, -h, h}, l0, 1, 0));
    b.tri(b.vert({h, -h, -h}, r0, 0, 0), b.vert({h, h, -h}, r0, 0, 1), b.vert({h, -h, h}, r0, 1, 0));
}

// Makes a fresh mesh on each call; Primitive is what keeps and shares it. The levels must be
// filled before RecalculateBounds, which reads level 0.
std::shared_ptr<Mesh> Build(PrimitiveType t) {
    auto m = std::make_shared<Mesh>();
    m->name = PrimitiveName(t);
    // Segments per level: round shapes lose segments with distance, flat ones stay as they are.
    // Far away a sphere is a ten-sided double pyramid, and a limb a few pixels thick a
    // three-sided one (its corners lit as if round): at that size nobody can tell, and the
    // crowds of a big battle are mostly such limbs.
    static const int kSeg[4] = {12, 8, 5, 3};
    static const int kRings[4] = {6, 4, 2, 2};
    static const int kCapRings[4] = {3, 2, 1, 1};  // per half of a capsule or dome
    int levels = 4;
    if (t == PrimitiveType::Box || t == PrimitiveType::Plane || t == PrimitiveType::Quad ||
        t == PrimitiveType::Wedge)
        levels = 1;
    m->lods.resize(static_cast<size_t>(levels));
    for (int i = 0; i < levels; ++i) {
        MeshLod& l = m->lods[static_cast<size_t>(i)];
        switch (t) {
            case PrimitiveType::Box: MakeBox(l); break;
            case PrimitiveType::Sphere: MakeSphere(l, kSeg[i], kRings[i]); break;
            // The last: a three-sided prism with flat ends, as long as the capsule.
            case PrimitiveType::Capsule:
                // The cylinder also spans y = -1 to 1 at radius 0.5, so the swap keeps the
                // capsule's height. With 3 segments it costs 6 side triangles and 2 for the ends.
                if (i == levels - 1) MakeCylinder(l, kSeg[i]);
                else MakeCapsule(l, kSeg[i], kCapRings[i]);
                break;
            case PrimitiveType::Cylinder: MakeCylinder(l, kSeg[i]); break;
            case PrimitiveType::Cone: MakeCone(l, kSeg[i]); break;
            case PrimitiveType::Plane: MakePlane(l); break;
            case PrimitiveType::Quad: MakeQuad(l); break;
            case PrimitiveType::Wedge: MakeWedge(l); break;
            case PrimitiveType::HalfSphere: MakeHalfSphere(l, kSeg[i], kCapRings[i]); break;
        }
    }
    if (t == PrimitiveType::Box) {
        // One list for each combination of the three sign bits, placed in the slot whose index is
        // the view number, as the renderer's level numbers rely on that order.
        m->views.resize(8);
        for (int v = 0; v < 8; ++v) MakeBox(m->views[static_cast<size_t>(v)], v);
    }
    m->RecalculateBounds();
    return m;
}

struct NameEntry {
    PrimitiveType type;
    const char* name;
};
// Primitive sizes its cache by this table and indexes it by the enum value, so every PrimitiveType
// needs an entry here.
const NameEntry kNames[] = {
    {PrimitiveType::Box, "Box"},          {PrimitiveType::Sphere, "Sphere"},
    {PrimitiveType::Capsule, "Capsule"},  {PrimitiveType::Cylinder, "Cylinder"},
    {PrimitiveType::Cone, "Cone"},        {PrimitiveType::Plane, "Plane"},
    {PrimitiveType::Quad, "Quad"},        {PrimitiveType::Wedge, "Wedge"},
    {PrimitiveType::HalfSphere, "HalfSphere"},
};

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

Mesh::Mesh() : id_(g_nextMeshId++) {}

void Mesh::MarkChanged() { ++version_; }

int Mesh::triangleCount(int lod) const {
    if (lods.empty()) return 0;
    // The clamp covers the views as well as the levels of detail. A box has 1 + 8 of them: 0 gives
    // 12 triangles, while 1 to 8 each give the 6 of a view, and 99 is taken as 8.
    return static_cast<int>(level(std::clamp(lod, 0, levelCount() - 1)).indices.size() / 3);
}

// Leaves `out` untouched when nothing matches. "Cube" is accepted as a second name for the box,
// but PrimitiveName still answers "Box".
bool PrimitiveFromName(std::string_view name, PrimitiveType& out) {
    for (const NameEntry& e : kNames)
        if (SameName(name, e.name)) {
            out = e.type;
            return true;
        }
    if (SameName(name, "Cube")) {
        out = PrimitiveType::Box;
        return true;
    }
    return false;
}

const char* PrimitiveName(PrimitiveType type) {
    for (const NameEntry& e : kNames)
        if (e.type == type) return e.name;
    return "?";
}

std::shared_ptr<Mesh> Mesh::Primitive(PrimitiveType type) {
    static std::shared_ptr<Mesh> made[sizeof(kNames) / sizeof(kNames[0])];
    auto& slot = made[static_cast<size_t>(type)];
    // The static slot holds a reference of its own, so the mesh stays alive after its last user
    // lets go.
    if (!slot) slot = Build(type);
    return slot;
}

std::shared_ptr<Mesh> Mesh::PrimitiveByName(std::string_view name) {
    PrimitiveType t;
    if (!PrimitiveFromName(name, t)) return nullptr;
    return Primitive(t);
}

std::shared_ptr<Mesh> Mesh::LoadAsset(std::string_view path) {
    std::string_view name = path;
    size_t slash = name.find_last_of('/');
    // Only the part after the last slash counts, so "Shapes/Box" finds the box whatever the folder
    // is.
    if (slash != std::string_view::npos) name = name.substr(slash + 1);
    auto m = PrimitiveByName(name);
    if (!m) Log::Line("Mesh: no shape called " + std::string(path));
    return m;
}

std::shared_ptr<Mesh> Mesh::Combine(std::string_view name, const std::vector<Part>& parts) {
    auto out = std::make_shared<Mesh>();
    out->name = std::string(name);
    // Starting at 1 gives the result a level even when there are no parts or none has a mesh.
    size_t levels = 1;
    for (const Part& p : parts)
        if (p.mesh) levels = std::max(levels, p.mesh->lods.size());
    out->lods.resize(levels);
    for (size_t L = 0; L < levels; ++L) {
        MeshLod& dst = out->lods[L];
        for (const Part& p : parts) {
            if (!p.mesh || p.mesh->lods.empty()) continue;
            // A sphere with 4 levels joined to a box with 1 gives 4 levels, and the box's only
            // level goes into each. The box's views are not carried over.
            const MeshLod& src = p.mesh->lods[std::min(L, p.mesh->lods.size() - 1)];
            // The inverse transpose keeps normals at right angles to the surface under uneven
            // scale. Scaling x by 2 turns the normal (1, 1, 0) into (0.5, 1, 0) before it is
            // brought back to unit length.
            Matrix4x4 normalM = p.placement.inverse().transpose();
            // A mirroring placement turns the triangles inside out: flip their order back.
            Vector3 ax = p.placement.MultiplyVector(Vector3::right());
            Vector3 ay = p.placement.MultiplyVector(Vector3::up());
            Vector3 az = p.placement.MultiplyVector(Vector3::forward());
            // The placed axes form a left-over sign: unmirrored they give a positive product. A
            // scale of (-1, 1, 1) makes the cross product (0, 0, -1) against forward (0, 0, 1), so
            // the result is -1.
            bool mirrored = Vector3::Dot(Vector3::Cross(ax, ay), az) < 0.0f;
            // Source indices count from 0 in each part, so they are moved up by the vertices
            // already joined into this level.
            uint32_t base = static_cast<uint32_t>(dst.vertices.size());
            auto ch = [](float c, uint8_t v) {
                // Clamping comes before the rounding 0.5, so the largest value is 255.5, which
                // still cuts down to 255. A tint of 0.5 on 255 gives 127.5 and ends as 128.
                return static_cast<uint8_t>(std::clamp(c * static_cast<float>(v), 0.0f, 255.0f) + 0.5f);
            };
            for (const Vertex& v : src.vertices) {
                Vector3 pp = p.placement.MultiplyPoint3x4(Vector3(v.px, v.py, v.pz));
                Vector3 nn = normalM.MultiplyVector(Vector3(v.nx, v.ny, v.nz)).normalized();
                Vertex w = v;
                w.px = pp.x, w.py = pp.y, w.pz = pp.z;
                w.nx = nn.x, w.ny = nn.y, w.nz = nn.z;
                w.r = ch(p.color.r, v.r);
                w.g = ch(p.color.g, v.g);
                w.b = ch(p.color.b, v.b);
                w.a = ch(p.color.a, v.a);
                dst.vertices.push_back(w);
            }
            for (size_t i = 0; i + 2 < src.indices.size(); i += 3) {
                uint32_t a = base + src.indices[i], b = base + src.indices[i + 1], c = base + src.indices[i + 2];
                if (mirrored) std::swap(b, c);
                dst.indices.push_back(a);
                dst.indices.push_back(b);
                dst.indices.push_back(c);
            }
        }
    }
    out->RecalculateBounds();
    return out;
}

void Mesh::RecalculateBounds() {
    bounds = Bounds();
    radius = 0;
    // Without vertices in level 0 the mesh keeps the default bounds and a radius of 0.
    if (lods.empty() || lods[0].vertices.empty()) return;
    const auto& vs = lods[0].vertices;
    Vector3 lo(vs[0].px, vs[0].py, vs[0].pz), hi = lo;
    for (const Vertex& v : vs) {
        lo = Vector3::Min(lo, Vector3(v.px, v.py, v.pz));
        hi = Vector3::Max(hi, Vector3(v.px, v.py, v.pz));
    }
    bounds.SetMinMax(lo, hi);
    float r2 = 0;
    // Measured from the middle of the box and not from the origin, so it fits shapes that sit
    // off-centre. Squares are compared and one root is taken at the end; the unit box gives the
    // root of 0.75, about 0.866.
    for (const Vertex& v : vs) r2 = std::max(r2, (Vector3(v.px, v.py, v.pz) - bounds.center).sqrMagnitude());
    radius = std::sqrt(r2);
    MarkChanged();
}

}  // namespace host
