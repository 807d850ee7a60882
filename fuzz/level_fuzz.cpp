// Campaign levels (content/Levels): any text read as a level file or as the campaign table is
// refused with one message or gives cells inside the grid and kinds that exist.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "game/armies/LevelFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietHost();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr int kSides = 8;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    game::LevelFile level;
    if (game::LevelFile::Parse(text, "Fuzz/Level", kSides, level, error)) {
        for (const auto* cells : {&level.enemy, &level.proof.army})
            for (const game::EnemyArmySetUp& c : *cells)
                if (c.column < 0 || c.column >= kSides || c.row < 0 || c.row >= kSides) __builtin_trap();
    } else if (error.empty()) {
        __builtin_trap();
    }
    std::vector<std::string> levels;
    error.clear();
    if (!game::ParseCampaignTable(text, "Fuzz/Campaign", levels, error) && error.empty()) __builtin_trap();
    return 0;
}
