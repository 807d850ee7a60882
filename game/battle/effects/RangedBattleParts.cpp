/*
 * Instantiates the ranged-combat template, then looks up the bow and crossbow pools by scene tag
 * and stores them on the controller.
 */
#include "game/battle/effects/RangedBattleParts.h"

#include "game/battle/effects/BasicPoolManager.h"
#include "game/battle/GameController.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Resources.h"
#include "host/core/Template.h"

namespace game {

host::GameObject* SpawnRangedBattleParts(GameController* gc) {
    auto t = host::Resources::Load<host::Template>("Battle/RangedBattleParts");
    if (!t) {
        host::Log::Line("SpawnRangedBattleParts: no template Battle/RangedBattleParts");
        return nullptr;
    }
    host::GameObject* root = host::Instantiate(*t);
    // The lookup has to follow Instantiate, because the pools it searches for come with the copy.
    // A tag that finds nothing stores null.
    if (root && gc) {
        auto pool = [](const char* tag) -> BasicPoolManager* {
            host::GameObject* g = host::GameObject::FindWithTag(tag);
            return g ? g->GetComponent<BasicPoolManager>() : nullptr;
        };
        gc->poolManager_ArrowBow = pool("PoolManager_ArrowBow");
        gc->poolManager_ArrowCrossbow = pool("PoolManager_ArrowCrossbow");
    }
    return root;
}

}  // namespace game
