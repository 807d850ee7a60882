#pragma once
// Meshes: triangle lists with positions, normals, texture coordinates and vertex colours, in
// up to four levels of detail. The host makes the primitive shapes the models are built from
// (box, sphere, capsule, cylinder, cone, plane, quad, wedge, half sphere) and combines parts
// into one compound mesh.
//
// Levels of detail matter more than draw calls on a software rasteriser: vertices are
// transformed on one thread, so a far figure must cost a few dozen triangles, not hundreds.
// Level 0 is the full shape; levels 1 to 3 keep the silhouette with fewer segments. The
// renderer picks the level from the shape's size on screen.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/math/Math.h"

namespace host {

struct Vertex {
    float px, py, pz;
    float nx, ny, nz;
    float u, v;
    uint8_t r, g, b, a;  // multiplied with the material colour
};

struct MeshLod {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;  // triangles
};

enum class PrimitiveType : uint8_t {
    Box,         // 1 x 1 x 1, centred
    Sphere,      // diameter 1, centred
    Capsule,     // height 2 along y, radius 0.5, centred
    Cylinder,    // height 2 along y, radius 0.5, centred
    Cone,        // height 1 along y, base radius 0.5 at y = -0.5
    Plane,       // 10 x 10 on the xz plane, facing up
    Quad,        // 1 x 1 on the xy plane, facing -z (towards a camera looking down +z)
    Wedge,       // a box cut on its diagonal: full height at -z, zero at +z (roofs, blades)
    HalfSphere,  // the upper half of the sphere, closed below (helmets, domes)
};

class Mesh {
public:
    std::string name;
    std::vector<MeshLod> lods;  // at least one
    // For a box: the faces that can be seen from each eighth of the space around it, by the
    // signs of the eye's place in the box's own axes (bit 0: x > 0, bit 1: y > 0, bit 2: z > 0).
    // Half the box, and all of it that can face the eye: the other half would be turned away
    // and dropped, but only after its corners had been worked out. Empty for other shapes.
    std::vector<MeshLod> views;

    // Levels of detail, then the views: what a draw's level number picks.
    int levelCount() const { return static_cast<int>(lods.size() + views.size()); }
    const MeshLod& level(int i) const {
        size_t k = static_cast<size_t>(i);
        return k < lods.size() ? lods[k] : views[k - lods.size()];
    }
    Bounds bounds;               // of level 0, in the mesh's own space
    float radius = 0;            // of the bounding sphere around bounds.center

    // Unique for the program's life, so drawing can cache uploaded buffers by it.
    uint32_t id() const { return id_; }
    // Call after changing vertices or indices, so the next draw uploads them again.
    void MarkChanged();
    uint32_t version() const { return version_; }
    int triangleCount(int lod = 0) const;

    Mesh();

    // The shared mesh of a primitive (made once).
    static std::shared_ptr<Mesh> Primitive(PrimitiveType type);
    // By name ("Box", "Sphere", ..., case-insensitive); null when no primitive has that name.
    static std::shared_ptr<Mesh> PrimitiveByName(std::string_view name);
    // What an authored mesh field loads: a primitive name. Unknown names log a line -> null.
    static std::shared_ptr<Mesh> LoadAsset(std::string_view path);

    // One part of a compound mesh: a mesh placed by a matrix and tinted by a vertex colour.
    struct Part {
        std::shared_ptr<Mesh> mesh;
        Matrix4x4 placement;
        Color color = Color::white();
    };
    // Joins parts into one mesh, level by level (a part with fewer levels repeats its last).
    static std::shared_ptr<Mesh> Combine(std::string_view name, const std::vector<Part>& parts);

    // Recomputes bounds and radius from level 0.
    void RecalculateBounds();

private:
    uint32_t id_;
    uint32_t version_ = 0;
};

bool PrimitiveFromName(std::string_view name, PrimitiveType& out);
const char* PrimitiveName(PrimitiveType type);

}  // namespace host
