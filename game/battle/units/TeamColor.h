#pragma once
// Marks a part of a unit that is dressed in its side's colour (clothing, shield face, banner,
// a horse's blanket). The part's own material holds the shade (white for full colour, greys for
// darker trim); the side's colour is multiplied in when the unit joins a side, so one shared
// material serves both armies and the side reads from afar whatever the kind.
#include "host/core/Component.h"
#include "host/core/Fields.h"
#include "host/math/Math.h"

namespace game {

class TeamColor : public host::Component {
public:
    static void Describe(host::TypeBuilder<TeamColor>&) {}

    // The player's army is blue, the enemy's red: the same two colours as the side markers.
    // Fallen units take a dull, dark shade of it.
    static host::Color SideColor(bool isPlayer, bool fallen = false);
    // Tints this part's renderer with the side's colour.
    void Apply(bool isPlayer, bool fallen = false);
};

}  // namespace game
