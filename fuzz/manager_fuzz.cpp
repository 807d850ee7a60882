// The army manager's file read as plain values (the headless scenes' fallback): any text is
// refused with one message or read into values within their ranges.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "game/armies/ManagerFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietHost();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    game::ManagerFile file;
    std::string error;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!game::ManagerFile::Parse(text, "Fuzz/Level_Manager", file, error)) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    if (file.sides && (*file.sides < 1 || *file.sides > game::ManagerFile::kMaxSides)) __builtin_trap();
    for (const game::ManagerFileKind& k : file.kinds)
        if (k.price < 0 || k.counterMax < 0) __builtin_trap();
    return 0;
}
