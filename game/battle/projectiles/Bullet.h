#pragma once
// A pistol or rifle bullet: flies straight, hits the first enemy it touches, and stops by itself
// after 3 seconds or on reaching the ground, whichever comes first.
#include "host/core/Component.h"
#include "host/core/Fields.h"

namespace game {

class GameController;
class PlayerMovement;

class Bullet : public host::Component {
public:
    float damage = 0.0f;
    float speed = 1.0f;
    host::Transform* parent = nullptr;
    PlayerMovement* shooter = nullptr;   // credited with the hits
    host::Collider* col = nullptr;
    bool isPlayer = false;
    bool canBeBlocked = false;        // authored
    bool canAlwaysBeBlocked = false;  // authored
    GameController* gc = nullptr;
    host::Transform* thisTR = nullptr;
    host::WaitForSeconds wait_3s{3.0};  // made once, re-used by every flight

    static void Describe(host::TypeBuilder<Bullet>& t);

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnTriggerEnter(host::Collider& other) override;

    void Stop();
    host::Routine AutoStop();
};

}  // namespace game
