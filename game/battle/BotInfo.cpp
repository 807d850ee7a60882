/*
 * Builds unit records and the ordered roster that finds them by name. Setup gives a record its
 * side and facing; Add then appends it and indexes its position. Every change takes a fresh
 * version number from one shared counter, so a cached view can tell that it is stale.
 */
#include "game/battle/BotInfo.h"

#include "game/battle/units/PlayerMovement.h"
#include "host/core/GameObject.h"
#include "host/core/Random.h"

namespace game {

BotInfo::BotInfo(host::GameObject& g)
    : gameObject(&g), transform(&g.transform()), playerMovement(g.GetComponent<PlayerMovement>()) {}

void BotInfo::Setup(bool isPlayer_) {
    isPlayer = isPlayer_;
    if (playerMovement) playerMovement->SetIsPlayer(isPlayer);
    float yaw = (isPlayer ? 90.0f : 270.0f) + host::Random::Range(-20.0f, 20.0f);
    if (transform) transform->SetRotation(host::Quaternion::Euler(0.0f, yaw, 0.0f));
    if (playerMovement) playerMovement->playerBotInfo = this;
}

uint64_t BotRoster::NextVersion() {
    static uint64_t last = 0;
    return ++last;
}

BotRoster::BotRoster() : s_(std::make_shared<Storage>()) { s_->version = NextVersion(); }

void BotRoster::Changed() { s_->version = NextVersion(); }

void BotRoster::Add(std::string_view name, BotInfo* info) {
    auto it = s_->index.find(name);
    Changed();
    if (it != s_->index.end()) {
        s_->entries[it->second].second = info;
        return;
    }
    s_->names.emplace_back(name);
    // The key is a view of the string held in `names`, not of the caller's buffer, so the name is
    // stored there first.
    s_->index.emplace(std::string_view(s_->names.back()), s_->entries.size());
    s_->entries.emplace_back(std::string(name), info);
}

BotInfo* BotRoster::Find(std::string_view name) const {
    auto it = s_->index.find(name);
    return it == s_->index.end() ? nullptr : s_->entries[it->second].second;
}

void BotRoster::Clear() {
    Changed();
    s_->entries.clear();
    // Cleared before `names`, so that no key outlives the string it views.
    s_->index.clear();
    s_->names.clear();
}

}  // namespace game
