#include "host/render/RenderWorld.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "host/core/GameObject.h"
#include "host/input/Input.h"
#include "host/render/GraphicsBackend.h"
#include "host/render/RenderSettings.h"
#include "host/ui/UiSystem.h"

namespace host {

namespace {
bool g_present = false;
int g_screenW = 0, g_screenH = 0;

const Material& DefaultMaterial() {
    static Material m(Color(0.8f, 0.8f, 0.8f, 1));
    return m;
}

// `index` is the element's own record of its place, so removal is a swap with the last.
template <class T>
void AddTo(std::vector<T*>& list, T& x, int T::*index) {
    if (x.*index >= 0) return;
    x.*index = static_cast<int>(list.size());
    list.push_back(&x);
}

template <class T>
void RemoveFrom(std::vector<T*>& list, T& x, int T::*index) {
    int i = x.*index;
    if (i < 0) return;
    T* last = list.back();
    list[static_cast<size_t>(i)] = last;
    last->*index = i;
    list.pop_back();
    x.*index = -1;
}

void Store(InstanceData& d, const Matrix4x4& m, Color c, const Material& mat) {
    std::memcpy(d.model, m.m, sizeof(d.model));
    d.color[0] = c.r;
    d.color[1] = c.g;
    d.color[2] = c.b;
    d.color[3] = c.a;
    d.uv[0] = mat.textureOffset.x;
    d.uv[1] = mat.textureOffset.y;
    d.uv[2] = mat.textureScale.x;
    d.uv[3] = mat.textureScale.y;
}

// How many renderers ahead Prepare asks for the next ones' memory.
constexpr size_t kPrefetchAhead = 8;

// Parts whose footprint on the ground (half widths multiplied) is smaller cast no blob.
constexpr float kSmallestShadow = 0.02f;
// Shapes whose bounding sphere is wider than this (metres) are lit per pixel, see kBatchWide.
constexpr float kWideSurface = 4.0f;

// Whether a placed mesh is a ground plane that hides what lies under it: the plane primitive
// (which fills its bounds) laid level, its face turned up, and solid.
bool IsGroundCover(const Mesh* mesh, const Matrix4x4& m, uint8_t flags) {
    static const Mesh* plane = Mesh::Primitive(PrimitiveType::Plane).get();
    if (mesh != plane || (flags & kBatchTransparent)) return false;
    Vector3 ax(m.m[0][0], m.m[0][1], m.m[0][2]), az(m.m[2][0], m.m[2][1], m.m[2][2]);
    Vector3 up = Vector3::Cross(az, ax);  // the face's normal: up for the plane as made
    return up.y > 0 && std::fabs(ax.y) <= 1e-4f * ax.magnitude() && std::fabs(az.y) <= 1e-4f * az.magnitude();
}

// The largest and the middle of the placement's three axis scales.
void Scales(const Matrix4x4& m, float& largest, float& middle) {
    float s[3];
    for (int c = 0; c < 3; ++c) s[c] = m.m[c][0] * m.m[c][0] + m.m[c][1] * m.m[c][1] + m.m[c][2] * m.m[c][2];
    float hi = std::max(s[0], std::max(s[1], s[2])), lo = std::min(s[0], std::min(s[1], s[2]));
    largest = std::sqrt(hi);
    middle = std::sqrt(s[0] + s[1] + s[2] - hi - lo);
}
}  // namespace


void RenderWorld::SetScreen(bool present, int width, int height) {
    g_present = present;
    g_screenW = width;
    g_screenH = height;
}

void RenderWorld::Add(Renderer& r) { AddTo(renderers_, r, &Renderer::listIndex_); }
void RenderWorld::Remove(Renderer& r) { RemoveFrom(renderers_, r, &Renderer::listIndex_); }
void RenderWorld::Add(Camera& c) { AddTo(cameras_, c, &Camera::listIndex_); }
void RenderWorld::Remove(Camera& c) { RemoveFrom(cameras_, c, &Camera::listIndex_); }
void RenderWorld::Add(Light& l) { AddTo(lights_, l, &Light::listIndex_); }
void RenderWorld::Remove(Light& l) { RemoveFrom(lights_, l, &Light::listIndex_); }

void RenderWorld::Add(ShadowGroup& g) {
    if (g.slot_ >= 0) return;
    if (freeGroupSlots_.empty()) {
        freeGroupSlots_.push_back(static_cast<int>(groupSlots_.size()));
        groupSlots_.emplace_back();
    }
    g.slot_ = freeGroupSlots_.back();
    freeGroupSlots_.pop_back();
    groupSlots_[static_cast<size_t>(g.slot_)].group = &g;
}

void RenderWorld::Remove(ShadowGroup& g) {
    if (g.slot_ < 0) return;
    GroupSlot& s = groupSlots_[static_cast<size_t>(g.slot_)];
    s.group = nullptr;
    ++s.serial;
    freeGroupSlots_.push_back(g.slot_);
    g.slot_ = -1;
}

int RenderWorld::GroupOf(Renderer& r) {
    // The group it joined is gone: look again once (it may sit under another figure now).
    if (r.groupFound_ && r.groupSlot_ >= 0 && groupSlots_[static_cast<size_t>(r.groupSlot_)].serial != r.groupSerial_)
        r.groupFound_ = false;
    if (!r.groupFound_) {
        r.groupFound_ = true;
        r.groupSlot_ = -1;
        if (ShadowGroup* g = r.gameObject().GetComponentInParent<ShadowGroup>())
            if (g->slot_ >= 0) {
                r.groupSlot_ = g->slot_;
                r.groupSerial_ = groupSlots_[static_cast<size_t>(g->slot_)].serial;
            }
    }
    return r.groupSlot_;
}

void RenderWorld::Cameras(std::vector<Camera*>& out) const {
    out.clear();
    for (Camera* c : cameras_)
        if (c->isActiveAndEnabled()) out.push_back(c);
    // Stable by depth, then by the order they were enabled, so equal depths keep their order.
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
}

Light* RenderWorld::sun() const {
    for (Light* l : lights_)
        if (l->isActiveAndEnabled()) return l;
    return nullptr;
}

float SkyBottom(const Matrix4x4& inverseViewProjection, Vector3 eye) {
    // Rows from the bottom edge up, each tried at columns across the screen (the line where the
    // fade ends bends on screen, lowest at the edges when looking down, and tilts with a rolled
    // view); the first row where one direction rises above it, less a row for the bends
    // between columns and a row of room.
    constexpr int kRows = 48, kColumns = 9;
    const float step = 2.0f / kRows;
    for (int r = 0; r <= kRows; ++r) {
        const float y = -1.0f + step * static_cast<float>(r);
        for (int c = 0; c < kColumns; ++c) {
            const float x = -1.0f + 2.0f * static_cast<float>(c) / (kColumns - 1);
            Vector3 dir = inverseViewProjection.MultiplyPoint(Vector3(x, y, 1)) - eye;
            float len = dir.magnitude();
            if (len > 0 && dir.y > -kSkyGroundFadeDepth * len) return std::max(-1.0f, y - 2 * step);
        }
    }
    return 1.0f;
}

int DrawList::drawCalls() const {
    int n = sky && skyBottom < 1 ? 1 : 0;
    n += static_cast<int>(batches.size());
    if (!blobs.empty()) n += 2;  // the blobs twice: their darkness, then applying it once
    return n;
}

uint32_t RenderWorld::BatchFor(const Mesh* mesh, int lod, const Texture* tex, uint8_t flags, DrawList&) {
    BatchKey key{mesh->id(), static_cast<uint8_t>(lod), flags, tex};
    auto it = batchIndex_.find(key);
    if (it != batchIndex_.end()) return it->second;
    // Slots live as long as the world: a shape seen once keeps its slot, so steady frames
    // never allocate.
    uint32_t slot = static_cast<uint32_t>(slots_.size());
    DrawBatch b;
    b.mesh = mesh;
    b.lod = lod;
    b.texture = tex;
    b.flags = flags;
    slots_.push_back(b);
    counts_.push_back(0);
    slotFirst_.push_back(0);
    slotDepth_.push_back(0);
    batchIndex_.emplace(key, slot);
    return slot;
}

// A wide surface hidden by a ground plane drawn above it (a look's ground over the field's) is
// left out: a software rasteriser would shade all its pixels before the depth test threw them
// away. The eye must be above the plane, far enough that no ray in the view meets the plane
// nearer than the near clip (which would cut a hole in it); then the plane hides a thing below
// it if, seen from the eye, every point of the thing is behind a point of the plane: the
// corners of its bounds, carried along their rays up to the plane's height, fall within the
// plane's outline (which is convex, so what lies between the corners does too).
void RenderWorld::HideCoveredSurfaces(Vector3 eye, float lowestCosine, float nearZ, DrawList& out) {
    for (const GroundCover& g : covers_) {
        const float h = eye.y - g.y;
        if (h * lowestCosine <= nearZ) continue;
        for (WideItem& w : wideItems_) {
            Item& it = items_[w.item];
            if (it.batch == kHidden) continue;
            bool under = true;
            for (int k = 0; k < 8 && under; ++k) {
                const Vector3 p = w.corners[k];
                // Strictly below the plane (the plane itself among them is not).
                if (p.y >= g.y) {
                    under = false;
                    break;
                }
                const float t = h / (eye.y - p.y);
                const float qx = eye.x + (p.x - eye.x) * t, qz = eye.z + (p.z - eye.z) * t;
                // Within the outline: on the same side of each edge.
                float sign = 0;
                for (int e = 0; e < 4; ++e) {
                    const int n = (e + 1) & 3;
                    float cross = (g.x[n] - g.x[e]) * (qz - g.z[e]) - (g.z[n] - g.z[e]) * (qx - g.x[e]);
                    if (cross * sign < 0) {
                        under = false;
                        break;
                    }
                    if (cross != 0) sign = cross;
                }
            }
            if (!under) continue;
            --counts_[it.batch];
            out.triangles -= w.triangles;
            it.batch = kHidden;
        }
    }
    covers_.clear();
    wideItems_.clear();
}

void RenderWorld::Prepare(const Camera& camera, int width, int height, DrawList& out) {
    out.instances.clear();
    out.batches.clear();
    out.blobs.clear();
    out.triangles = 0;
    items_.clear();
    std::fill(counts_.begin(), counts_.end(), 0u);

    const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    out.width = width;
    out.height = height;
    out.eye = camera.transform().position();
    Quaternion camRot = camera.transform().rotation();
    out.cameraForward = camRot * Vector3::forward();
    out.view = Matrix4x4::View(out.eye, camRot);
    out.projection = camera.projectionMatrix(aspect);
    out.viewProjection = out.projection * out.view;
    out.clearFlags = camera.clearFlags;
    out.background = camera.backgroundColor;
    out.sky = camera.clearFlags == CameraClearFlags::Skybox && RenderSettings::skybox != nullptr;
    if (out.sky) {
        out.skyTop = RenderSettings::skybox->color;
        out.skyHorizon = RenderSettings::skybox->horizonColor;
        out.skyGround = RenderSettings::skybox->groundColor;
        out.skyBottom = SkyBottom(out.viewProjection.inverse(), out.eye);
    }
    out.ambient = RenderSettings::ambientLight;
    out.fog = RenderSettings::fog;
    out.fogMode = static_cast<int>(RenderSettings::fogMode);
    out.fogDensity = RenderSettings::fogDensity;
    out.fogStart = RenderSettings::fogStartDistance;
    out.fogEnd = RenderSettings::fogEndDistance;
    out.fogColor = RenderSettings::fogColor;

    Light* light = sun();
    bool blobs = false;
    if (light) {
        out.lightDirection = light->transform().forward().normalized();
        out.lightColor = light->color * light->intensity;
        blobs = light->shadows != LightShadows::None && out.lightDirection.y < -0.05f;
        out.shadowStrength = light->shadowStrength;
    } else {
        out.lightDirection = Vector3(0.3f, -0.8f, 0.5f).normalized();
        out.lightColor = Color(0.6f, 0.6f, 0.6f, 1);
        out.shadowStrength = 0;
    }

    // View-space culling against the frustum's side planes, near and far.
    const float tanY = host::Mathf::Tan(camera.fieldOfView * Mathf::Deg2Rad * 0.5f);
    const float tanX = tanY * aspect;
    const float normX = 1.0f / std::sqrt(1 + tanX * tanX), normY = 1.0f / std::sqrt(1 + tanY * tanY);
    const float nearZ = camera.nearClipPlane, farZ = camera.farClipPlane;
    const Vector3 L = out.lightDirection;

    // The renderers, their objects and placements lie all over the heap: reading them one after
    // another waits on memory at every step. Asking for those a few places ahead while this one
    // is worked on keeps the waits overlapping.
    const size_t count = renderers_.size();
    for (size_t ri = 0; ri < count; ++ri) {
        if (ri + 2 * kPrefetchAhead < count) {
            const char* next = reinterpret_cast<const char*>(renderers_[ri + 2 * kPrefetchAhead]);
            __builtin_prefetch(next);
            __builtin_prefetch(next + 64);
        }
        if (ri + kPrefetchAhead < count) {
            const char* ahead = reinterpret_cast<const char*>(&renderers_[ri + kPrefetchAhead]->gameObject());
            for (size_t at = 0; at < sizeof(GameObject); at += 64) __builtin_prefetch(ahead + at);
        }
        Renderer* r = renderers_[ri];
        GameObject& g = r->gameObject();
        if (!g.activeInHierarchy()) continue;
        const Material& mat = r->material ? *r->material : DefaultMaterial();
        const Mesh* mesh;
        Matrix4x4 m = r->transform().localToWorldMatrix();
        Color color = mat.color * r->tint;
        const Texture* tex = mat.texture.get();
        uint8_t flags = 0;
        if (mat.unlit) flags |= kBatchUnlit;
        auto* sr = r->isSprite_ ? static_cast<SpriteRenderer*>(r) : nullptr;
        if (sr) {
            static const std::shared_ptr<Mesh> quad = Mesh::Primitive(PrimitiveType::Quad);
            mesh = quad.get();
            m = m * Matrix4x4::Scale(Vector3(sr->size.x, sr->size.y, 1));
            color = r->material ? color * sr->color : sr->color;
            tex = sr->sprite ? sr->sprite.get() : Texture::Ring().get();
            flags |= kBatchUnlit | kBatchTransparent | kBatchDoubleSided;
        } else {
            auto* mr = static_cast<MeshRenderer*>(r);
            if (!mr->mesh || mr->mesh->lods.empty()) continue;
            mesh = mr->mesh.get();
            if (mat.transparent()) flags |= kBatchTransparent;
        }
        Vector3 centre = m.MultiplyPoint3x4(mesh->bounds.center);
        float largest, middle;
        Scales(m, largest, middle);
        float radius = mesh->radius * largest;
        Vector3 vc = out.view.MultiplyPoint3x4(centre);
        if (vc.z + radius < nearZ || vc.z - radius > farZ) continue;
        if ((vc.x - vc.z * tanX) * normX > radius || (-vc.x - vc.z * tanX) * normX > radius) continue;
        if ((vc.y - vc.z * tanY) * normY > radius || (-vc.y - vc.z * tanY) * normY > radius) continue;

        // Level of detail by size on screen: the shape's round width over the half-height of the
        // view at its distance. Figures dressed in many small parts (helmets, shields, gear) drop
        // to the coarse shapes early: across a battle few of them are more than a dozen pixels
        // tall. The facets of a round shape show across its second largest size, so a long thin
        // limb, shaft or pole goes coarse by its thickness while a flat shield keeps its rim.
        if (radius > kWideSurface) flags |= kBatchWide;
        int lod = 0;
        if (vc.z > radius) {
            float onScreen = mesh->radius * middle / (vc.z * tanY);
            lod = onScreen > 0.06f ? 0 : (onScreen > 0.03f ? 1 : (onScreen > 0.012f ? 2 : 3));
        }
        lod = std::min(lod, static_cast<int>(mesh->lods.size()) - 1);
        // A box shows at most the three faces turned towards the eye: which, the signs of the
        // eye's place in the box's axes tell (a face's plane lies beyond its centre, so this
        // keeps every face that can be seen). Not for a mirrored one, whose faces turn inside out.
        if (!mesh->views.empty() && !(flags & kBatchDoubleSided)) {
            Vector3 d = out.eye - Vector3(m.m[3][0], m.m[3][1], m.m[3][2]);
            Vector3 ax(m.m[0][0], m.m[0][1], m.m[0][2]), ay(m.m[1][0], m.m[1][1], m.m[1][2]),
                az(m.m[2][0], m.m[2][1], m.m[2][2]);
            if (Vector3::Dot(Vector3::Cross(ax, ay), az) > 0.0f)
                lod = static_cast<int>(mesh->lods.size()) + (Vector3::Dot(d, ax) > 0.0f ? 1 : 0) +
                      (Vector3::Dot(d, ay) > 0.0f ? 2 : 0) + (Vector3::Dot(d, az) > 0.0f ? 4 : 0);
        }
        uint32_t slot = BatchFor(mesh, lod, tex, flags, out);
        Item it;
        it.batch = slot;
        Store(it.data, m, color, mat);
        items_.push_back(it);
        if (flags & kBatchWide) slotDepth_[slot] = counts_[slot] ? std::min(slotDepth_[slot], vc.z) : vc.z;
        ++counts_[slot];
        const int triangles = static_cast<int>(mesh->level(lod).indices.size() / 3);
        out.triangles += triangles;
        if ((flags & (kBatchWide | kBatchTransparent)) == kBatchWide) {
            WideItem w;
            w.item = static_cast<uint32_t>(items_.size() - 1);
            w.triangles = triangles;
            const Vector3 c = mesh->bounds.center, e = mesh->bounds.extents;
            for (int k = 0; k < 8; ++k)
                w.corners[k] = m.MultiplyPoint3x4(c + Vector3(k & 1 ? e.x : -e.x, k & 2 ? e.y : -e.y, k & 4 ? e.z : -e.z));
            if (IsGroundCover(mesh, m, flags)) {
                // The corners of the flat box, in order around it: 0, 1, 5, 4.
                GroundCover g;
                g.y = w.corners[0].y;
                const int order[4] = {0, 1, 5, 4};
                for (int k = 0; k < 4; ++k) {
                    g.x[k] = w.corners[order[k]].x;
                    g.z[k] = w.corners[order[k]].z;
                }
                covers_.push_back(g);
            }
            wideItems_.push_back(w);
        }

        if (blobs && r->castShadows && !sr && !(flags & kBatchTransparent)) {
            Vector3 e = mesh->bounds.extents;
            // The box's extents on the ground after placement.
            float ex = std::fabs(m.m[0][0]) * e.x + std::fabs(m.m[1][0]) * e.y + std::fabs(m.m[2][0]) * e.z;
            float ey = std::fabs(m.m[0][1]) * e.x + std::fabs(m.m[1][1]) * e.y + std::fabs(m.m[2][1]) * e.z;
            float ez = std::fabs(m.m[0][2]) * e.x + std::fabs(m.m[1][2]) * e.y + std::fabs(m.m[2][2]) * e.z;
            float bottom = centre.y - ey;
            // Scenery (ground, walls) casts none: a blob only suits a thing standing on the ground.
            // Nor do slim parts (limbs, plumes, hilts): the blob of the body they hang from
            // already darkens their spot, and a crowd's shadows cost their area to draw.
            if (ex < 3.0f && ez < 3.0f && ex * ez >= kSmallestShadow && bottom > -0.5f && bottom < 12.0f) {
                // A contact shadow: under the part, leaning a little away from the light, so the
                // parts of one figure pool into one dark patch at its feet instead of a trail of
                // blobs across the ground.
                float lean = std::min(centre.y, 2.5f) * 0.3f;
                float h = std::sqrt(L.x * L.x + L.z * L.z);
                float bx = centre.x + (h > 1e-4f ? L.x / h : 0.0f) * lean;
                float bz = centre.z + (h > 1e-4f ? L.z / h : 0.0f) * lean;
                // Flyers high up cast a faint, wide one; feet on the ground a dark one.
                float lift = std::clamp(bottom / 10.0f, 0.0f, 1.0f);
                float grow = 1.0f + lift;
                float alpha = out.shadowStrength * (1.0f - lift * 0.8f);
                int gi = GroupOf(*r);
                GroupSlot* gs = gi >= 0 ? &groupSlots_[static_cast<size_t>(gi)] : nullptr;
                if (gs && !gs->touched) {
                    Transform& gt = gs->group->transform();
                    Vector3 gp = gt.position(), right = gt.right();
                    float len = std::sqrt(right.x * right.x + right.z * right.z);
                    gs->x = gp.x;
                    gs->z = gp.z;
                    gs->rx = len > 1e-4f ? right.x / len : 1.0f;
                    gs->rz = len > 1e-4f ? right.z / len : 0.0f;
                    gs->lo[0] = gs->lo[1] = 1e30f;
                    gs->hi[0] = gs->hi[1] = -1e30f;
                    gs->alpha = 0;
                }
                // A part far from its figure (thrown, or moved to another) casts its own.
                if (gs && (bx - gs->x) * (bx - gs->x) + (bz - gs->z) * (bz - gs->z) > 16.0f) gs = nullptr;
                if (gs) {
                    if (!gs->touched) {
                        gs->touched = true;
                        touchedGroups_.push_back(gi);
                    }
                    // The part's footprint in the figure's own axes: right, then ahead.
                    const float ax[2][2] = {{gs->rx, gs->rz}, {-gs->rz, gs->rx}};
                    for (int k = 0; k < 2; ++k) {
                        float reach = 0;
                        for (int c = 0; c < 3; ++c)
                            reach += std::fabs(m.m[c][0] * ax[k][0] + m.m[c][2] * ax[k][1]) * e[c];
                        reach = (reach * 1.3f + 0.15f) * grow;
                        float at = (bx - gs->x) * ax[k][0] + (bz - gs->z) * ax[k][1];
                        gs->lo[k] = std::min(gs->lo[k], at - reach);
                        gs->hi[k] = std::max(gs->hi[k], at + reach);
                    }
                    gs->alpha = std::max(gs->alpha, alpha);
                } else {
                    BlobShadow b;
                    b.x = bx;
                    b.z = bz;
                    b.sx = (ex * 1.3f + 0.15f) * grow;
                    b.sz = (ez * 1.3f + 0.15f) * grow;
                    b.alpha = alpha;
                    out.blobs.push_back(b);
                }
            }
        }
    }
    // One blob per figure, over all its parts' footprints, laid along its facing.
    for (int gi : touchedGroups_) {
        GroupSlot& gs = groupSlots_[static_cast<size_t>(gi)];
        gs.touched = false;
        float cr = (gs.lo[0] + gs.hi[0]) * 0.5f, cf = (gs.lo[1] + gs.hi[1]) * 0.5f;
        BlobShadow b;
        b.x = gs.x + gs.rx * cr - gs.rz * cf;
        b.z = gs.z + gs.rz * cr + gs.rx * cf;
        b.sx = (gs.hi[0] - gs.lo[0]) * 0.5f;
        b.sz = (gs.hi[1] - gs.lo[1]) * 0.5f;
        b.alpha = gs.alpha;
        b.ax = gs.rx;
        b.az = gs.rz;
        out.blobs.push_back(b);
    }
    touchedGroups_.clear();
    // The cosine of the widest angle between the view's axis and a ray through the view.
    HideCoveredSurfaces(out.eye, 1.0f / std::sqrt(1 + tanX * tanX + tanY * tanY), nearZ, out);

    PrepareParticles(camera, out);

    // Solid batches first, wide surfaces (the ground) last among them, so that the figures
    // standing on them hide their pixels before those are shaded; then the blended ones. The
    // wide ones go nearest first (by their nearest centre), so a surface lying over another
    // (a look's ground over the field's) hides it instead of being shaded over it. Otherwise
    // in slot order (stable frame to frame).
    wideSlots_.clear();
    for (size_t s = 0; s < slots_.size(); ++s)
        if (counts_[s] && (slots_[s].flags & (kBatchWide | kBatchTransparent)) == kBatchWide)
            wideSlots_.push_back(static_cast<uint32_t>(s));
    std::sort(wideSlots_.begin(), wideSlots_.end(), [&](uint32_t a, uint32_t b) {
        return slotDepth_[a] != slotDepth_[b] ? slotDepth_[a] < slotDepth_[b] : a < b;
    });
    uint32_t offset = 0;
    auto emit = [&](size_t s) {
        DrawBatch b = slots_[s];
        b.first = offset;
        b.count = counts_[s];
        slotFirst_[s] = offset;
        offset += counts_[s];
        out.batches.push_back(b);
    };
    for (size_t s = 0; s < slots_.size(); ++s)
        if (counts_[s] && !(slots_[s].flags & (kBatchWide | kBatchTransparent))) emit(s);
    for (uint32_t s : wideSlots_) emit(s);
    for (size_t s = 0; s < slots_.size(); ++s)
        if (counts_[s] && (slots_[s].flags & kBatchTransparent)) emit(s);
    out.instances.resize(offset);
    for (const Item& it : items_)
        if (it.batch != kHidden) out.instances[slotFirst_[it.batch]++] = it.data;
}

void RenderWorld::DrawAll(int width, int height, bool toScreen) { DrawCameras(width, height, toScreen); }

void RenderWorld::DrawCameras(int width, int height, bool toScreen) {
    std::vector<Camera*>& cams = cameraScratch_;
    Cameras(cams);
    if (cams.empty()) {
        // Nothing looks at the world: show an empty sky rather than stale pixels.
        scratch_.instances.clear();
        scratch_.batches.clear();
        scratch_.blobs.clear();
        scratch_.width = width;
        scratch_.height = height;
        scratch_.sky = false;
        scratch_.clearFlags = CameraClearFlags::SolidColor;
        scratch_.background = Color::black();
        gfx::Backend().Draw(scratch_);
        DrawInterface(width, height);
        return;
    }
    DrawCameras(cams, width, height, toScreen);
    DrawInterface(width, height);
}

void RenderWorld::DrawInterface(int width, int height) {
    // The screen-space interface goes over every camera's picture, laid out for this target's
    // size (a capture may differ from the window).
    UiSystem* ui = World::Current().FindSystem<UiSystem>();
    if (!ui) return;
    int keepW = Screen::width(), keepH = Screen::height();
    Screen::SetSize(width, height);
    ui->BuildDrawList(uiList_);
    Screen::SetSize(keepW, keepH);
    gfx::Backend().DrawUi(uiList_, width, height);
}

void RenderWorld::DrawCameras(std::vector<Camera*>& cams, int width, int height, bool toScreen) {
    for (Camera* c : cams) {
        if (toScreen && c->targetTexture) {
            RenderTexture& rt = *c->targetTexture;
            gfx::Backend().BindOffscreen(rt.width, rt.height);
            Prepare(*c, rt.width, rt.height, scratch_);
            gfx::Backend().Draw(scratch_);
            gfx::Backend().ReadOffscreen(rt.width, rt.height, rt.pixels);
            gfx::Backend().BindScreen(width, height);
            continue;
        }
        Prepare(*c, width, height, scratch_);
        gfx::Backend().Draw(scratch_);
    }
}

void RenderWorld::Render() {
    if (!g_present || !gfx::Backend().HasContext()) return;
    gfx::Backend().BindScreen(g_screenW, g_screenH);
    DrawAll(g_screenW, g_screenH, true);
}

}  // namespace host
