/*
 * Links renderers, shadow groups, cameras and lights to the RenderWorld of their own world: they
 * add themselves in OnEnable and take themselves out in OnDisable and in OnDestroy. It also gives
 * meshes and sprites their world bounds, which follow from the transform at the moment of the
 * call, and lets cameras convert between world positions and pixels. Capture runs the same drawing
 * code into an offscreen target and writes the pixels as a PNG.
 */
#include "host/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include "host/core/Fields.h"
#include "host/core/Log.h"
#include "host/render/Camera.h"
#include "host/render/GraphicsBackend.h"
#include "host/render/RenderWorld.h"
#include "host/render/Texture.h"

namespace host {

namespace {
// For joining only: unlike Existing, this gives a reference, so the world has a RenderWorld once
// it returns.
RenderWorld& WorldOf(const Component& c) { return c.gameObject().world().System<RenderWorld>(); }
// Leaving: never make the system again just to be removed from it (world teardown).
RenderWorld* Existing(const Component& c) { return c.gameObject().world().FindSystem<RenderWorld>(); }

// The axis-aligned box around a placed box. Taking absolute values of the matrix entries adds up
// the reach of all three local axes, whichever way they point. A box with extents (1, 1, 1) turned
// 45 degrees about y gets an x extent of 0.707 + 0.707 = 1.414, while y stays 1.
Bounds Transformed(const Bounds& local, const Matrix4x4& m) {
    Vector3 c = m.MultiplyPoint3x4(local.center);
    Vector3 e;
    for (int row = 0; row < 3; ++row)
        e[row] = std::fabs(m.Get(row, 0)) * local.extents.x + std::fabs(m.Get(row, 1)) * local.extents.y +
                 std::fabs(m.Get(row, 2)) * local.extents.z;
    Bounds b;
    b.center = c;
    b.extents = e;
    return b;
}
}  // namespace

void Renderer::OnEnable() {
    groupFound_ = false;  // it may have moved to another figure while disabled
    WorldOf(*this).Add(*this);
}

void ShadowGroup::OnEnable() { WorldOf(*this).Add(*this); }
// RenderWorld lists raw pointers, so a component must be off the list before its memory goes; that
// is why OnDestroy removes it as well.
void ShadowGroup::OnDisable() {
    if (auto* w = Existing(*this)) w->Remove(*this);
}
void ShadowGroup::OnDestroy() {
    if (auto* w = Existing(*this)) w->Remove(*this);
}
void Renderer::OnDisable() {
    if (auto* w = Existing(*this)) w->Remove(*this);
}
void Renderer::OnDestroy() {
    if (auto* w = Existing(*this)) w->Remove(*this);
}

Bounds MeshRenderer::bounds() const {
    Matrix4x4 m = transform().localToWorldMatrix();
    // With no mesh the bounds shrink to a single point at the object's position.
    if (!mesh) return Bounds(m.MultiplyPoint3x4(Vector3::zero()), Vector3::zero());
    return Transformed(mesh->bounds, m);
}

Bounds SpriteRenderer::bounds() const {
    Bounds local(Vector3::zero(), Vector3(size.x, size.y, 0));
    return Transformed(local, transform().localToWorldMatrix());
}

// The fields every renderer shares, described on each concrete class.
template <class R>
void DescribeRenderer(TypeBuilder<R>& t) {
    // A member inherited from the base has a pointer type naming the base; the cast makes it a
    // member of R, the class being described.
    t.field("material", static_cast<std::shared_ptr<Material> R::*>(&R::material));
    t.field("castShadows", static_cast<bool R::*>(&R::castShadows));
    t.field("tint", static_cast<Color R::*>(&R::tint));
}

void MeshRenderer::Describe(TypeBuilder<MeshRenderer>& t) {
    t.field("mesh", &MeshRenderer::mesh);
    DescribeRenderer(t);
}

void SpriteRenderer::Describe(TypeBuilder<SpriteRenderer>& t) {
    t.field("sprite", &SpriteRenderer::sprite).field("color", &SpriteRenderer::color);
    t.field("size", &SpriteRenderer::size);
    DescribeRenderer(t);
}

void Camera::OnEnable() { WorldOf(*this).Add(*this); }
void Camera::OnDisable() {
    if (auto* w = Existing(*this)) w->Remove(*this);
}
void Camera::OnDestroy() {
    if (auto* w = Existing(*this)) w->Remove(*this);
}

void Camera::Describe(TypeBuilder<Camera>& t) {
    t.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("depth", &Camera::depth)
        .field("clearFlags", &Camera::clearFlags)
        .field("backgroundColor", &Camera::backgroundColor);
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    return Matrix4x4::View(transform().position(), transform().rotation());
}

Matrix4x4 Camera::projectionMatrix(float aspect) const {
    return Matrix4x4::Perspective(fieldOfView, aspect, nearClipPlane, farClipPlane);
}

// Pixels count from the bottom left with y upwards, and are not clamped: a normalised x of 1.5 on
// a width of 800 gives 1000, off the screen. The returned z comes from view space, before
// projection, so it is in world units. The height must not be zero.
Vector3 Camera::WorldToScreenPoint(Vector3 p, float width, float height) const {
    Vector3 v = worldToCameraMatrix().MultiplyPoint3x4(p);
    Vector3 ndc = projectionMatrix(width / height).MultiplyPoint(v);
    return Vector3((ndc.x * 0.5f + 0.5f) * width, (ndc.y * 0.5f + 0.5f) * height, v.z);
}

Ray Camera::ScreenPointToRay(Vector2 pixel, float width, float height) const {
    // Half the height of the view at distance 1. With a field of view of 60 degrees t is 0.577, so
    // on 800 x 600 the right edge has x = 0.577 * 1.333 = 0.77 and the bottom edge y = -0.577.
    float t = host::Mathf::Tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
    float x = (pixel.x / width * 2 - 1) * t * (width / height);
    float y = (pixel.y / height * 2 - 1) * t;
    Quaternion r = transform().rotation();
    // The ray starts at the camera itself, not on the near plane.
    return Ray{transform().position(), (r * Vector3(x, y, 1)).normalized()};
}

Camera* Camera::main() {
    if (!World::HasCurrent()) return nullptr;
    RenderWorld* rw = World::Current().FindSystem<RenderWorld>();
    if (!rw) return nullptr;
    static std::vector<Camera*> cams;  // reused: game code asks every frame
    rw->Cameras(cams);
    // Cameras come in ascending depth, so among several tagged ones the lowest depth wins; with
    // none tagged, the first to draw stands in.
    for (Camera* c : cams)
        if (c->gameObject().CompareTag("MainCamera")) return c;
    return cams.empty() ? nullptr : cams.front();
}

void Light::OnEnable() { WorldOf(*this).Add(*this); }
void Light::OnDisable() {
    if (auto* w = Existing(*this)) w->Remove(*this);
}
void Light::OnDestroy() {
    if (auto* w = Existing(*this)) w->Remove(*this);
}

void Light::Describe(TypeBuilder<Light>& t) {
    t.field("color", &Light::color).field("intensity", &Light::intensity).field("shadows", &Light::shadows);
    t.field("shadowStrength", &Light::shadowStrength);
}

void RegisterRenderTypes() {
    TypeRegistry::Register<MeshRenderer>("MeshRenderer");
    TypeRegistry::Register<SpriteRenderer>("SpriteRenderer");
    TypeRegistry::Register<ShadowGroup>("ShadowGroup");
    TypeRegistry::Register<Camera>("Camera");
    TypeRegistry::Register<Light>("Light");
}

bool Renderer::Capture(int width, int height, const std::string& path, bool keepAlpha) {
    // Sizes from 1 to 16384 inclusive pass on each side.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        Log::Line("Capture: unusable size " + std::to_string(width) + " x " + std::to_string(height));
        return false;
    }
    if (!World::HasCurrent()) {
        Log::Line("Capture: no world");
        return false;
    }
    std::string why;
    if (!gfx::Backend().EnsureContext(why)) {
        Log::Line("Capture: no graphics context (" + why + ")");
        return false;
    }
    RenderWorld& rw = World::Current().System<RenderWorld>();
    // DrawAll draws into whatever target is bound, so the offscreen one must be bound first and
    // read back only afterwards, at the same size.
    gfx::Backend().BindOffscreen(width, height);
    rw.DrawAll(width, height, false);
    std::vector<uint8_t> rgba;
    gfx::Backend().ReadOffscreen(width, height, rgba);
    return WritePng(path, width, height, rgba, keepAlpha);
}

}  // namespace host
