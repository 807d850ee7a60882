// Army files (skirmora-sim --army): any text is refused with one message or gives an army whose
// every unit has a known kind.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "game/battle/ArmyFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietHost();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    game::ArmyFile army;
    std::string error;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!game::ArmyFile::Parse(text, army, error)) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    for (const auto* side : {&army.player, &army.enemy})
        for (const game::ArmyFileUnit& u : *side)
            if (u.kind == game::Army::None) __builtin_trap();
    return 0;
}
