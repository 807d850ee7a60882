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

void BotRoster::Changed() { version_ = NextVersion(); }

BotRoster& BotRoster::operator=(const BotRoster& o) {
    if (this == &o) return *this;
    Clear();
    for (const Entry& e : o.entries_) Add(e.first, e.second);
    return *this;
}

void BotRoster::Add(std::string_view name, BotInfo* info) {
    auto it = index_.find(name);
    Changed();
    if (it != index_.end()) {
        entries_[it->second].second = info;
        return;
    }
    names_.emplace_back(name);
    index_.emplace(std::string_view(names_.back()), entries_.size());
    entries_.emplace_back(std::string(name), info);
}

BotInfo* BotRoster::Find(std::string_view name) const {
    auto it = index_.find(name);
    return it == index_.end() ? nullptr : entries_[it->second].second;
}

void BotRoster::Clear() {
    Changed();
    entries_.clear();
    index_.clear();
    names_.clear();
}

}  // namespace game
