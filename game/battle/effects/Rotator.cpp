/*
 * Turns its object by speed times frame time, restoring on every enable the local rotation saved
 * in Awake.
 */
#include "game/battle/effects/Rotator.h"

#include "host/core/Time.h"
#include "host/core/Transform.h"

namespace game {

void Rotator::Awake() {
    thisTR = &transform();
    startRot = thisTR->localRotation();
}

void Rotator::OnEnable() { thisTR->SetLocalRotation(startRot); }

void Rotator::Update() { thisTR->Rotate(host::Vector3(speed * host::Time::deltaTime(), 0.0f, 0.0f)); }

}  // namespace game
