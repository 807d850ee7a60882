#pragma once
// What a tap on the battlefield does: outside the head camera, a tap on a unit rides that
// unit's head camera; with the head camera on, any tap leaves it again.
#include <string>

#include "host/core/Component.h"
#include "host/core/LayerMask.h"
#include "host/math/Math.h"
#include "host/ui/EventSystem.h"

namespace game {

class GameController;
class BattleCameras;

class TapManager : public host::Component {
public:
    GameController* gameController = nullptr;
    BattleCameras* battleCameras = nullptr;
    host::LayerMask botMask;
    float pickRadius = 1.6f;  // world units around a unit's middle that a tap's ray may pass

    void Tap(const host::PointerEventData& e);
    // The living unit whose middle the ray from the shown camera through `screen` passes
    // nearest (within pickRadius), the front-most first; empty when none.
    std::string PickUnit(host::Vector2 screen) const;
};

}  // namespace game
