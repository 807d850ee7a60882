#pragma once
// The drawing side of a world. Renderers, cameras and lights list themselves here while
// enabled. Prepare turns one camera's view of the world into a DrawList: plain data (matrices,
// colours, batches) with no graphics calls, so it runs, and is tested and measured, headless.
// The graphics backend then draws a DrawList with one instanced call per batch.
//
// Batching: instances are grouped by (mesh, level of detail, texture, blending). Colour,
// texture offset and placement ride on each instance, so the number of batches follows the
// number of distinct shapes in view, never the number of units.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/core/World.h"
#include "host/render/Camera.h"
#include "host/render/Renderer.h"
#include "host/ui/DrawList.h"

namespace host {

struct InstanceData {
    float model[16];  // column-major
    float color[4];
    float uv[4];      // offset x, y; scale x, y
};

// A soft dark oval on the ground: centre, half sizes along its own axes, darkness, and the
// direction (on the ground) of its first axis.
struct BlobShadow {
    float x, z, sx, sz, alpha;
    float ax = 1, az = 0;
};

enum BatchFlags : uint8_t {
    kBatchUnlit = 1,
    kBatchTransparent = 2,  // blended, drawn after the solid ones, no depth writes
    kBatchDoubleSided = 4,
    kBatchAdditive = 8,
    // A big surface (ground, walls): its fog and light change across it, so they are reckoned
    // per pixel; smaller untextured parts get them per vertex.
    kBatchWide = 16,
};

struct DrawBatch {
    const Mesh* mesh = nullptr;
    int lod = 0;
    const Texture* texture = nullptr;  // null: white
    uint8_t flags = 0;
    uint32_t first = 0;  // into DrawList::instances
    uint32_t count = 0;
};

struct DrawList {
    Matrix4x4 view, projection, viewProjection;
    Vector3 eye;
    Vector3 cameraForward;
    int width = 0, height = 0;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color background;
    bool sky = false;
    Color skyTop, skyHorizon, skyGround;
    // The sky has its ground colour alone below some line of the screen: the screen is cleared
    // to that colour, and the sky is drawn only from skyBottom (normalised device y, -1 the
    // bottom edge, 1 the top: nothing to draw) up. See SkyBottom.
    float skyBottom = -1;
    Vector3 lightDirection = Vector3(0.3f, -0.8f, 0.5f).normalized();  // the way light travels
    Color lightColor = Color::white();
    Color ambient;
    bool fog = false;
    int fogMode = 0;
    float fogDensity = 0, fogStart = 0, fogEnd = 0;
    Color fogColor;
    float shadowStrength = 0;

    std::vector<InstanceData> instances;
    std::vector<DrawBatch> batches;  // solid ones first, then blended ones
    std::vector<BlobShadow> blobs;
    int triangles = 0;

    // Sky (where any of it shows above its ground colour), one per batch, two for all blob shadows.
    int drawCalls() const;
};

// Below the horizon the sky fades into its ground colour, reaching it where a view direction
// dips this far (the y of the unit direction) below level.
constexpr float kSkyGroundFadeDepth = 0.2f;
// The lowest normalised device y at or above which some view direction is less steep than the
// sky's fade into its ground colour (-1: the whole screen shows the sky's gradient, 1: none of
// it), with a little room below; from the inverse of the view-projection and the eye.
float SkyBottom(const Matrix4x4& inverseViewProjection, Vector3 eye);

class RenderWorld : public WorldSystem {
public:
    int order() const override { return 1000; }
    void Render() override;

    // One camera's view (as `camera` sees it, for a `width` x `height` target).
    void Prepare(const Camera& camera, int width, int height, DrawList& out);
    // The cameras that draw, in drawing order (ascending depth).
    void Cameras(std::vector<Camera*>& out) const;
    Light* sun() const;

    // Set by the window loop: draw every frame into the screen of this size. Headless, Render
    // draws nothing (Capture draws on demand).
    static void SetScreen(bool present, int width, int height);

    void Add(Renderer& r);
    void Remove(Renderer& r);
    void Add(Camera& c);
    void Remove(Camera& c);
    void Add(Light& l);
    void Remove(Light& l);
    void Add(ShadowGroup& g);
    void Remove(ShadowGroup& g);
    size_t rendererCount() const { return renderers_.size(); }

    // Draws every camera into the bound target; used by Render and Capture.
    void DrawAll(int width, int height, bool toScreen);

private:
    struct Item {
        uint32_t batch;  // kHidden: left out after all
        InstanceData data;
    };
    static constexpr uint32_t kHidden = ~0u;
    void DrawCameras(std::vector<Camera*>& cams, int width, int height, bool toScreen);
    void DrawInterface(int width, int height);
    uint32_t BatchFor(const Mesh* mesh, int lod, const Texture* tex, uint8_t flags, DrawList& out);
    void PrepareParticles(const Camera& camera, DrawList& out);
    void DrawCameras(int width, int height, bool toScreen);

    std::vector<Renderer*> renderers_;
    std::vector<Camera*> cameras_;
    std::vector<Light*> lights_;
    // Shadow groups by slot; a freed slot's serial moves on, so renderers that joined the group
    // before see that it is gone. Per frame, each slot gathers its parts' footprints in its own
    // axes (`right`, `ahead`), and the groups touched this frame become one blob each.
    struct GroupSlot {
        ShadowGroup* group = nullptr;
        uint32_t serial = 0;
        bool touched = false;
        float x = 0, z = 0, rx = 1, rz = 0;  // the figure's place and its right on the ground
        float lo[2] = {0, 0}, hi[2] = {0, 0}, alpha = 0;
    };
    std::vector<GroupSlot> groupSlots_;
    std::vector<int> freeGroupSlots_;
    std::vector<int> touchedGroups_;
    int GroupOf(Renderer& r);
    std::vector<Item> items_;
    // Wide solid surfaces in view this frame. A ground plane (flat, level, facing up, filling
    // its bounds) hides whatever lies wholly under it as the eye sees it; the others may be
    // hidden so. See HideCoveredSurfaces.
    struct GroundCover {
        float y;
        float x[4], z[4];  // its corners, in order around it
    };
    struct WideItem {
        uint32_t item;
        int triangles;
        Vector3 corners[8];  // of its bounding box, placed
    };
    std::vector<GroundCover> covers_;
    std::vector<WideItem> wideItems_;
    void HideCoveredSurfaces(Vector3 eye, float lowestCosine, float nearZ, DrawList& out);
    std::vector<DrawBatch> slots_;  // every batch kind seen so far
    std::vector<uint32_t> counts_;  // instances per slot this frame
    std::vector<uint32_t> slotFirst_;
    std::vector<float> slotDepth_;  // wide slots: the view depth of their nearest centre this frame
    std::vector<uint32_t> wideSlots_;
    struct BatchKey {
        uint32_t mesh;  // the mesh's id: never reused, unlike an address
        uint8_t lod;
        uint8_t flags;
        const Texture* texture;
        bool operator==(const BatchKey& o) const {
            return mesh == o.mesh && lod == o.lod && flags == o.flags && texture == o.texture;
        }
    };
    struct BatchKeyHash {
        size_t operator()(const BatchKey& k) const {
            size_t h = std::hash<const void*>()(k.texture);
            h ^= (static_cast<size_t>(k.mesh) * 0x9E3779B97F4A7C15ull) + (static_cast<size_t>(k.lod) << 8) + k.flags;
            return h;
        }
    };
    std::unordered_map<BatchKey, uint32_t, BatchKeyHash> batchIndex_;
    std::vector<Camera*> cameraScratch_;
    std::unordered_map<std::string, std::shared_ptr<Texture>> particleTextures_;
    std::unordered_map<std::string, std::shared_ptr<Mesh>> particleMeshes_;
    DrawList scratch_;
    UiDrawList uiList_;
};

}  // namespace host
