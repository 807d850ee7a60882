// Animator controllers and their clips (content/Anim): any text is refused with a reason or read
// into a controller, never undefined behaviour.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "host/anim/AnimatorController.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietHost();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto c = host::AnimatorController::FromJson(text, "Fuzz/Animator", &error);
    if (!c && error.empty()) __builtin_trap();
    return 0;
}
