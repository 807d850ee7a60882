#pragma once
// Renderers: components that make their object visible. MeshRenderer draws a mesh with a
// material; SpriteRenderer draws a flat picture on its object's x-y plane (side markers).
//
// Every enabled renderer of an active object is listed in its world's RenderWorld, which
// prepares a frame's draws as plain data (DrawList): instances grouped by mesh, level of
// detail and texture, so thousands of units made of the same primitive parts cost a few
// draw calls. The colour travels with each instance, not with the batch.
#include <memory>
#include <string>

#include "host/core/Component.h"
#include "host/math/Math.h"
#include "host/render/Material.h"
#include "host/render/Mesh.h"

namespace host {

template <class T>
class TypeBuilder;
class RenderWorld;

// Marks a figure: the shadow-casting renderers below this object (a unit's body, limbs, gear
// and mount) pool into one soft blob shadow, laid along the object's facing, instead of one blob
// per part. A crowd then costs one blob per figure to draw.
class ShadowGroup : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    static void Describe(TypeBuilder<ShadowGroup>&) {}

private:
    friend class RenderWorld;
    int slot_ = -1;  // its place in the render world's table of groups while enabled
};

class Renderer : public Component {
public:
    std::shared_ptr<Material> material;  // null: a plain light grey
    bool castShadows = true;
    // Multiplied into the material's colour for this renderer alone, so one shared material
    // shows in several colours (a side's colour on the same cloth) without a copy per object.
    Color tint = Color::white();

    // World-space box around what this renderer draws.
    virtual Bounds bounds() const = 0;
    const std::shared_ptr<Material>& sharedMaterial() const { return material; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Renders every camera of the current world into an off-screen target of this size and
    // writes the picture as a PNG (RGB, or RGBA with `keepAlpha`). Makes an off-screen
    // graphics context when none is current; false (with a log line) when none can be had
    // or the file cannot be written.
    static bool Capture(int width, int height, const std::string& path, bool keepAlpha = false);

protected:
    bool isSprite_ = false;  // tells the two kinds apart on the hot path without a cast

private:
    friend class RenderWorld;
    int listIndex_ = -1;
    // The figure whose blob this renderer's shadow joins, looked up at the first frame drawn
    // after it is enabled: a slot in the render world's table of groups and that slot's serial
    // then, so a group gone since is noticed rather than read.
    bool groupFound_ = false;
    int groupSlot_ = -1;
    uint32_t groupSerial_ = 0;
};

class MeshRenderer : public Renderer {
public:
    std::shared_ptr<Mesh> mesh;
    Bounds bounds() const override;
    static void Describe(TypeBuilder<MeshRenderer>& t);
};

class SpriteRenderer : public Renderer {
public:
    std::shared_ptr<Texture> sprite;  // null: a ring
    Color color = Color::white();
    Vector2 size = Vector2(1, 1);     // world units, on the object's x-y plane
    SpriteRenderer() { isSprite_ = true; }
    Bounds bounds() const override;
    static void Describe(TypeBuilder<SpriteRenderer>& t);
};

// Makes the render components known by name to content loading.
void RegisterRenderTypes();

}  // namespace host
