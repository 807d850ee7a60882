#pragma once
// A camera looks down its object's forward axis. Cameras draw in ascending `depth`, each into
// its `targetTexture` or, without one, the screen.
#include <memory>

#include "host/core/Component.h"
#include "host/math/Math.h"
#include "host/render/Texture.h"

namespace host {

template <class T>
class TypeBuilder;

enum class CameraClearFlags : int { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

struct Ray {
    Vector3 origin;
    Vector3 direction;
    Vector3 GetPoint(float d) const { return origin + direction * d; }
};

class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    float depth = 0.0f;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor = Color(0.19f, 0.3f, 0.47f, 1);
    std::shared_ptr<RenderTexture> targetTexture;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 projectionMatrix(float aspect) const;
    // Pixels from the bottom left of a `width` x `height` view; z is the distance along forward.
    Vector3 WorldToScreenPoint(Vector3 p, float width, float height) const;
    Ray ScreenPointToRay(Vector2 pixel, float width, float height) const;

    // The first enabled camera tagged "MainCamera", else the first enabled camera; null if none.
    static Camera* main();
    static void Describe(TypeBuilder<Camera>& t);

private:
    friend class RenderWorld;
    int listIndex_ = -1;
};

enum class LightShadows : int { None = 0, Hard = 1, Soft = 2 };

// The scene's sun: shines along its object's forward axis. Shadows are soft blobs under
// each shadow-casting renderer, cast along the light.
class Light : public Component {
public:
    Color color = Color(1.0f, 0.96f, 0.88f, 1);
    float intensity = 1.0f;
    LightShadows shadows = LightShadows::Soft;
    float shadowStrength = 0.8f;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    static void Describe(TypeBuilder<Light>& t);

private:
    friend class RenderWorld;
    int listIndex_ = -1;
};

}  // namespace host
