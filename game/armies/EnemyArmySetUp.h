#pragma once
// One placement as data. A list of them is a whole army: a campaign level's enemy, the enemy
// grid of a sandbox or online battle, or a generated army.
#include "game/armies/ArmyTypes.h"
#include "host/core/Fields.h"

namespace game {

struct EnemyArmySetUp {
    Army armyValue = Army::None;
    QuadID quadID = QuadID::BackTop;
    int column = 0;
    int row = 0;

    static void Describe(host::TypeBuilder<EnemyArmySetUp>& t) {
        t.field("armyValue", &EnemyArmySetUp::armyValue)
            .field("quadID", &EnemyArmySetUp::quadID)
            .field("column", &EnemyArmySetUp::column)
            .field("row", &EnemyArmySetUp::row);
    }
    bool operator==(const EnemyArmySetUp& o) const {
        return armyValue == o.armyValue && quadID == o.quadID && column == o.column && row == o.row;
    }
};

}  // namespace game
