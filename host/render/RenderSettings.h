#pragma once
// The scene's render settings: fog, ambient light and sky. Shared by every camera, set by
// the battlefield looks. Plain data, usable headless.
#include <memory>

#include "host/math/Color.h"
#include "host/render/Material.h"

namespace host {

enum class FogMode : int { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

struct RenderSettings {
    static inline bool fog = false;
    static inline Color fogColor = Color(0.5f, 0.5f, 0.5f, 1);
    static inline FogMode fogMode = FogMode::ExponentialSquared;
    static inline float fogDensity = 0.01f;
    static inline float fogStartDistance = 0.0f;
    static inline float fogEndDistance = 300.0f;
    static inline Color ambientLight = Color(0.2f, 0.2f, 0.2f, 1);
    // The sky: `color` at the top, `horizonColor` at the horizon, `groundColor` below. Null:
    // each camera clears to its background colour.
    static inline std::shared_ptr<Material> skybox;

    // Back to the values a new scene starts with.
    static void Reset();
    // How much of the fog colour a point `distance` away from the eye takes (0 none, 1 all).
    static float FogAmount(float distance);
};

}  // namespace host
