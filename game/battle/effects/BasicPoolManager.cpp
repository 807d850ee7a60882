/*
 * Keeps a list of projectile copies and lends them out by switching them on. Awake and Reserve
 * fill the list through AddToList, and Trigger searches it from the front, falling back to
 * AddToList when nothing is free. Records hold plain pointers, so Forget blanks a record whose
 * copy is gone, and OnDestroy clears the pool pointer that AddToList gave each arrow.
 */
#include "game/battle/effects/BasicPoolManager.h"

#include "game/battle/projectiles/Arrow.h"
#include "game/battle/projectiles/Bullet.h"
#include "game/battle/projectiles/Bullet_Cannon.h"
#include "game/battle/projectiles/Bullet_Explosion.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"

namespace game {

using host::GameObject;
using host::Quaternion;
using host::Vector3;

void BasicPoolManager::Describe(host::TypeBuilder<BasicPoolManager>& t) {
    t.field("item", &BasicPoolManager::item).field("startNumber", &BasicPoolManager::startNumber);
}

void BasicPoolManager::Awake() {
    list.clear();
    // A negative count would become a huge size_t, so it is taken as zero; the loop below then
    // makes nothing.
    list.reserve(static_cast<size_t>(startNumber > 0 ? startNumber : 0));
    for (int i = 0; i < startNumber; ++i) AddToList();
}

BasicPoolManager::PoolData BasicPoolManager::AddToList() {
    PoolData d;
    if (!item) {
        host::Log::Line("BasicPoolManager " + gameObject().name + ": no template to copy");
        return d;
    }
    GameObject* go = host::Instantiate(*item, &transform());
    if (!go) return d;
    // Read once, before any Trigger has rescaled the copy.
    if (!itemScaleKnown_) {
        itemScale_ = go->transform().localScale();
        itemScaleKnown_ = true;
    }
    d.go = go;
    d.trans = &go->transform();
    d.arrow = go->GetComponent<Arrow>();
    d.bullet = go->GetComponent<Bullet>();
    d.bulletCannon = go->GetComponent<Bullet_Cannon>();
    d.bulletExplosion = go->GetComponent<Bullet_Explosion>();
    if (d.arrow) d.arrow->pool_ = this;
    list.push_back(d);
    return d;
}

void BasicPoolManager::Reserve(size_t copies) {
    if (!item) return;
    list.reserve(copies);
    // A failed AddToList leaves the list as long as it was, so going on would never end.
    while (list.size() < copies)
        if (!AddToList().go) return;
}

BasicPoolManager::PoolData BasicPoolManager::Trigger(Vector3 position, Quaternion rotation, bool isPlayer) {
    // The template's scale is read off its first copy; with an empty stock that copy is the one
    // the shot would make anyway.
    if (!itemScaleKnown_ && list.empty()) AddToList();
    return Trigger(position, rotation, itemScale_, isPlayer);
}

BasicPoolManager::PoolData BasicPoolManager::Trigger(Vector3 position, Quaternion rotation, Vector3 scale,
                                                     bool isPlayer) {
    PoolData d;
    for (const PoolData& p : list)
        if (p.go && !p.go->activeInHierarchy()) {
            d = p;
            break;
        }
    if (!d.go) d = AddToList();
    if (!d.go) return d;
    if (d.trans->parent() != &transform()) {
        // An arrow stuck in a shield whose bearer was deactivated looks free; take it back
        // first, or it would "fly" inactive under the shield.
        d.go->SetActive(false);
        d.trans->SetParent(&transform(), true);
        if (d.arrow) d.arrow->Reset();
    }
    // The copy's local scale is multiplied by the pool's, so it is divided out first: scale 2
    // under a pool scaled 4 is stored as 0.5. Only x is read, which presumes a pool scaled evenly.
    float poolScale = transform().localScale().x;
    d.trans->SetLocalScale(poolScale != 0.0f ? scale / poolScale : scale);
    d.trans->SetRotation(rotation);
    d.trans->SetPosition(position);
    if (d.bullet)
        d.bullet->isPlayer = isPlayer;
    else if (d.arrow)
        d.arrow->isPlayer = isPlayer;
    else if (d.bulletCannon)
        d.bulletCannon->isPlayer = isPlayer;
    else if (d.bulletExplosion)
        d.bulletExplosion->isPlayer = isPlayer;
    // Activated last, so the copy already has its place and side when it goes live.
    d.go->SetActive(true);
    return d;
}

// An arrow may sit under a shield and outlive the pool, so its pointer back must not dangle.
void BasicPoolManager::OnDestroy() {
    for (PoolData& p : list)
        if (p.arrow) p.arrow->pool_ = nullptr;
}

// The record is blanked, not erased; the null object makes Trigger and ResetEverything pass over
// it.
void BasicPoolManager::Forget(GameObject& copy) {
    for (PoolData& p : list)
        if (p.go == &copy) p = PoolData();
}

void BasicPoolManager::ResetEverything() {
    for (PoolData& p : list) {
        if (!p.go) continue;
        p.go->SetActive(false);
        p.trans->SetParent(&transform(), true);
        if (p.arrow) p.arrow->Reset();
    }
}

}  // namespace game
