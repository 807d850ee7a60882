#pragma once
// Spins a prop part (a wheel, a windmill) about its own x axis, from the pose it was made in.
#include "host/core/Component.h"
#include "host/core/Fields.h"

namespace game {

class Rotator : public host::Component {
public:
    float speed = 1.0f;  // degrees per second
    host::Transform* thisTR = nullptr;
    host::Quaternion startRot;

    static void Describe(host::TypeBuilder<Rotator>& t) { t.field("speed", &Rotator::speed); }

    void Awake() override;
    void OnEnable() override;
    void Update() override;
};

}  // namespace game
