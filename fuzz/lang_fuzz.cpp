// The text table (My/lang): any bytes are refused with the line and the reason, or give a
// table whose every key has both texts, never a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "game/services/LocalizationManager.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietHost();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    game::LocalizationManager table;
    std::string error;
    if (!game::LocalizationManager::ParseTable(text, "My/lang.txt", table, error)) {
        if (error.rfind("My/lang.txt:", 0) != 0) __builtin_trap();  // a refusal names the file
        return 0;
    }
    if (table.keys.size() != table.dic1.size() || table.dic1.size() != table.dic2.size()) __builtin_trap();
    for (const std::string& k : table.keys)
        if (!table.dic1.count(k) || !table.dic2.count(k)) __builtin_trap();
    return 0;
}
