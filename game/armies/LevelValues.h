#pragma once
// One campaign level, and the component holding a level's enemy army.
#include <vector>

#include "game/armies/ArmyTypes.h"
#include "game/armies/EnemyArmySetUp.h"
#include "host/core/Component.h"
#include "host/core/Fields.h"

namespace game {

// A level's enemy army, spawned in list order.
class LevelSetUp : public host::Component {
public:
    std::vector<EnemyArmySetUp> ArmySetUp;

    static void Describe(host::TypeBuilder<LevelSetUp>& t) { t.field("ArmySetUp", &LevelSetUp::ArmySetUp); }
};

struct LevelValues {
    LevelSetUp* levelSetUp = nullptr;
    int availableGold = 0;
    int availableArmy = 0;
    LevelDesign design = LevelDesign::Ruins;
    bool isBossLevel = false;
    int bossReward = 0;

    static constexpr int kBonusGold = 300;
    static constexpr int kBonusArmy = 3;

    int AvailableGold(bool useBonusGold) const { return availableGold + (useBonusGold ? kBonusGold : 0); }
    int BonusGoldValue() const { return kBonusGold; }
    int AvailableArmy(bool useBonusArmy) const { return availableArmy + (useBonusArmy ? kBonusArmy : 0); }
    int BonusArmyValue() const { return kBonusArmy; }

    static void Describe(host::TypeBuilder<LevelValues>& t) {
        t.field("levelSetUp", &LevelValues::levelSetUp)
            .field("availableGold", &LevelValues::availableGold)
            .field("availableArmy", &LevelValues::availableArmy)
            .field("design", &LevelValues::design)
            .field("isBossLevel", &LevelValues::isBossLevel)
            .field("bossReward", &LevelValues::bossReward);
    }
};

// The authoring tool that names each level's set-up object after its level ("Level 3 - Boss" in
// English, "关卡 3 - 首领" in Chinese, numbered from 0) and puts the objects in campaign order
// among their siblings. Not called by the game.
struct SetLevelsInfo {
    static void SetLevels(const std::vector<LevelValues>& levels);
};

}  // namespace game
