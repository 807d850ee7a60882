#include "game/battle/units/TeamColor.h"

#include "game/battle/HostGlue.h"
#include "host/core/GameObject.h"

namespace game {

host::Color TeamColor::SideColor(bool isPlayer, bool fallen) {
    host::Color c = isPlayer ? host::Color(0.15f, 0.38f, 0.98f, 1.0f) : host::Color(0.92f, 0.13f, 0.1f, 1.0f);
    if (!fallen) return c;
    const float grey = 0.3f;  // half way to a dark grey: still the side's, plainly not standing
    return host::Color((c.r + grey) * 0.5f, (c.g + grey) * 0.5f, (c.b + grey) * 0.5f, 1.0f);
}

void TeamColor::Apply(bool isPlayer, bool fallen) {
    glue::SetRendererTint(gameObject(), SideColor(isPlayer, fallen));
}

}  // namespace game
