#pragma once
// A growing stock of copies of one projectile template (one pool per projectile kind, each found
// by its scene tag). A copy is free while its object is inactive; a projectile frees itself by
// deactivating. Trigger hands out the first free copy, placed and oriented as asked, and adds
// one copy when none is free, so a battle allocates only when a pool runs dry. The battle
// controller stocks every pool from the armies before the clock starts (Reserve), so a battle
// does not allocate while it runs. The stock never shrinks: copies made in one battle serve the
// next ones.
//
// Pooled templates are authored inactive, so the stock made on creation is free.
#include <memory>
#include <vector>

#include "host/core/Component.h"
#include "host/core/Fields.h"
#include "host/core/Template.h"

namespace game {

class Arrow;
class Bullet;
class Bullet_Cannon;
class Bullet_Explosion;

class BasicPoolManager : public host::Component {
public:
    // One copy and the projectile components it carries (each present or null).
    struct PoolData {
        host::GameObject* go = nullptr;
        host::Transform* trans = nullptr;
        Arrow* arrow = nullptr;
        Bullet* bullet = nullptr;
        Bullet_Cannon* bulletCannon = nullptr;
        Bullet_Explosion* bulletExplosion = nullptr;
    };

    std::shared_ptr<host::Template> item;  // authored; the projectile template
    int startNumber = 0;                   // authored; copies made on creation
    std::vector<PoolData> list;            // the stock, in creation order

    static void Describe(host::TypeBuilder<BasicPoolManager>& t);

    void Awake() override;
    void OnDestroy() override;

    // The first free copy (a new one when none is free) at `position` and `rotation`, given the
    // shooter's side and activated. With a missing template: a PoolData without object.
    PoolData Trigger(host::Vector3 position, host::Quaternion rotation, bool isPlayer);
    PoolData Trigger(host::Vector3 position, host::Quaternion rotation, host::Vector3 scale, bool isPlayer);
    // Takes every copy back: deactivated, under the pool again, stuck arrows freed. Run at every
    // battle start for the arrow pools, whose arrows may stay stuck in shields.
    void ResetEverything();
    // Makes one more copy (inactive, under the pool) and records it.
    PoolData AddToList();
    // Makes copies until the stock holds at least `copies` (without a template: none).
    void Reserve(size_t copies);

    // A copy went away for good (an arrow stuck in a shield whose bearer was destroyed): its
    // record is emptied, so the pool never touches it again.
    void Forget(host::GameObject& copy);

private:
    host::Vector3 itemScale_ = host::Vector3::one();  // the template's own scale, read off the first copy
    bool itemScaleKnown_ = false;
};

}  // namespace game
