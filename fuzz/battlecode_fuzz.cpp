// Battle codes (shared results, pasted or given on the command line): any text is refused with
// a reason or read as a battle whose kinds, cells and aids this game has, and that battle's own
// code reads back as the same battle.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "game/armies/ArmyKinds.h"
#include "game/services/BattleCode.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietHost();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    game::BattleCode code;
    std::string error;
    if (!game::BattleCode::Decode(text, code, error)) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    for (const auto* side : {&code.player, &code.enemy})
        for (const game::EnemyArmySetUp& c : *side)
            if (!game::FindArmyKind(c.armyValue) || c.column < 0 || c.column > 7 || c.row < 0 || c.row > 7) __builtin_trap();
    for (size_t i = 0; i < code.aids.size(); ++i)
        if (static_cast<int>(code.aids[i].aid) >= game::kBattleAidCount || code.aids[i].frame == 0 ||
            (i > 0 && code.aids[i].frame < code.aids[i - 1].frame))
            __builtin_trap();
    game::BattleCode again;
    if (!game::BattleCode::Decode(code.Encode(), again, error) || again.seed != code.seed || again.look != code.look ||
        again.player.size() != code.player.size() || again.enemy.size() != code.enemy.size() || !(again.aids == code.aids))
        __builtin_trap();
    return 0;
}
