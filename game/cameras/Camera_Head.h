#pragma once
// The camera that rides on a unit's head anchor.
#include "host/core/Component.h"

namespace host {
class Transform;
}

namespace game {

class Camera_Head : public host::Component {
public:
    host::Transform* target = nullptr;  // the head anchor being followed

    // Attaches to a head anchor.
    void Init(host::Transform* anchor) { target = anchor; }
};

}  // namespace game
