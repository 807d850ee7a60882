#pragma once
// One battlefield look: its root object, its picture for the set-up screen and the scene's
// ambient light, fog colour, fog density and sky while it is shown.
#include <memory>

#include "game/armies/ArmyTypes.h"
#include "host/core/Fields.h"
#include "host/math/Math.h"
#include "host/render/Material.h"

namespace game {

struct LevelDesignValues {
    LevelDesign design = LevelDesign::None;
    host::GameObject* levelDesignGO = nullptr;
    std::string levelDesignSR;  // the design's picture (a resource path)
    host::Color AmbientColor{1, 1, 1, 1};
    host::Color FogColor{1, 1, 1, 1};
    float FogDensity = 0.0f;
    std::shared_ptr<host::Material> skyBox;  // the sky

    static void Describe(host::TypeBuilder<LevelDesignValues>& t) {
        t.field("design", &LevelDesignValues::design)
            .field("levelDesignGO", &LevelDesignValues::levelDesignGO)
            .field("levelDesignSR", &LevelDesignValues::levelDesignSR)
            .field("AmbientColor", &LevelDesignValues::AmbientColor)
            .field("FogColor", &LevelDesignValues::FogColor)
            .field("FogDensity", &LevelDesignValues::FogDensity)
            .field("skyBox", &LevelDesignValues::skyBox);
    }
};

// The set-up screen's design button: Ruins -> Icy -> Lava -> Ruins; any other look stays.
inline LevelDesign NextLevelDesign(LevelDesign d) {
    switch (d) {
        case LevelDesign::Ruins: return LevelDesign::Icy;
        case LevelDesign::Icy: return LevelDesign::Lava;
        case LevelDesign::Lava: return LevelDesign::Ruins;
        default: return d;
    }
}

}  // namespace game
