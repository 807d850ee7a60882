// Input scripts (skirmora --script FILE): any bytes are refused with the line and the reason, or
// parsed into commands, never a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "host/platform/ScriptDriver.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietHost();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    host::InputScript script;
    std::string error;
    if (!host::InputScript::Parse(text, "Fuzz/script.txt", script, error) && error.empty()) __builtin_trap();
    return 0;
}
