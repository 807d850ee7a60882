#pragma once
#include "host/core/Component.h"
#include "host/core/Fields.h"

namespace game {

// A debug aid with no effect on play: a red line 100 units along the object's forward
// direction, where the host draws debug shapes. Headless there is nothing to draw.
class ShowDirection : public host::Component {
public:
    static void Describe(host::TypeBuilder<ShowDirection>&) {}
    // The line as it would be drawn.
    void Line(host::Vector3& from, host::Vector3& to) const;
};

}  // namespace game
