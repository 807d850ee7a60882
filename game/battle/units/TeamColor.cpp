#include "game/battle/units/TeamColor.h"

#include "game/battle/HostGlue.h"
#include "host/core/GameObject.h"

namespace game {

host::Color TeamColor::SideColor(bool isPlayer) {
    return isPlayer ? host::Color(0.15f, 0.38f, 0.98f, 1.0f) : host::Color(0.92f, 0.13f, 0.1f, 1.0f);
}

void TeamColor::Apply(bool isPlayer) { glue::SetRendererTint(gameObject(), SideColor(isPlayer)); }

}  // namespace game
