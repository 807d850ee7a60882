/*
 * Restores the shared scene settings to their defaults and turns a distance from the eye into a
 * fog share, by the current mode.
 */
#include "host/render/RenderSettings.h"

#include <cmath>

namespace host {

void RenderSettings::Reset() {
    fog = false;
    fogColor = Color(0.5f, 0.5f, 0.5f, 1);
    fogMode = FogMode::ExponentialSquared;
    fogDensity = 0.01f;
    fogStartDistance = 0.0f;
    fogEndDistance = 300.0f;
    ambientLight = Color(0.2f, 0.2f, 0.2f, 1);
    skybox.reset();
}

float RenderSettings::FogAmount(float d) {
    if (!fog) return 0.0f;
    float f = 0.0f;
    switch (fogMode) {
        case FogMode::Linear: {
            float span = fogEndDistance - fogStartDistance;
            // A span of zero or less cannot be divided by, so fog becomes a step at
            // fogEndDistance.
            f = span > 1e-6f ? (d - fogStartDistance) / span : (d >= fogEndDistance ? 1.0f : 0.0f);
            break;
        }
        case FogMode::Exponential: f = 1.0f - host::Mathf::Exp(-fogDensity * d); break;
        // With density 0.01 at distance 100 this is 1 - e^-1, about 0.63.
        case FogMode::ExponentialSquared: f = 1.0f - host::Mathf::Exp(-(fogDensity * d) * (fogDensity * d)); break;
    }
    return f < 0 ? 0 : (f > 1 ? 1 : f);
}

}  // namespace host
