// Template files: any bytes given as a template's JSON text are refused with one error line or
// read into a checked template, never a crash, a hang or a runaway allocation.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "game/armies/RegisterTypes.h"
#include "game/battle/RegisterTypes.h"
#include "host/core/Template.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietHost();
    game::battle::RegisterTypes();
    game::armies::RegisterTypes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto t = host::Template::FromJson(text, "Fuzz/Template", &error);
    if (!t && error.empty()) __builtin_trap();  // a refusal always says why
    return 0;
}
