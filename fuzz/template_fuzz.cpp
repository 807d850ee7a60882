// Template files: any bytes given as a template's JSON text are refused with one error line or
// read into a checked template, which is then copied into the world (its components created,
// their fields and references set) and destroyed again: never a crash, a hang or a runaway
// allocation.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "game/armies/RegisterTypes.h"
#include "game/battle/RegisterTypes.h"
#include "host/core/Template.h"
#include "host/core/World.h"

namespace {
// Templates up to this size are copied: larger ones are legal (the loader's own cap is
// 100,000 objects), but copying them per input would slow the search without new code.
constexpr size_t kMaxCopiedObjects = 3000;
host::World* g_world = nullptr;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietHost();
    game::battle::RegisterTypes();
    game::armies::RegisterTypes();
    g_world = new host::World();
    g_world->MakeCurrent();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto t = host::Template::FromJson(text, "Fuzz/Template", &error);
    if (!t) {
        if (error.empty()) __builtin_trap();  // a refusal always says why
        return 0;
    }
    if (t->objectCount() > kMaxCopiedObjects) return 0;
    host::GameObject* root = host::Instantiate(*t);
    if (!root) __builtin_trap();  // a checked template always copies
    g_world->DestroyImmediate(*root);
    return 0;
}
