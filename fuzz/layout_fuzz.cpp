// Screen layouts: any bytes given as a layout's text are refused with one error naming the
// file, or copied into the world under the interface canvas with their text keys checked
// against the real text table, never a crash, a hang or a runaway allocation.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "game/screens/MainScene.h"
#include "game/screens/ScreenLayout.h"
#include "host/core/Template.h"
#include "host/core/World.h"

namespace {
// Copies are made of layouts up to this size: larger ones are legal, but copying thousands of
// objects per input would slow the search down without reaching new code.
constexpr size_t kMaxCopiedObjects = 3000;
host::World* g_world = nullptr;
host::GameObject* g_canvas = nullptr;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietHost();
    g_world = new host::World();
    g_world->MakeCurrent();
    game::RegisterScreenTypes();
    std::vector<std::string> errors;
    game::ScreenLayouts::RegisterArt(errors);
    g_canvas = game::ScreenLayouts::Load("Ui/Canvas", nullptr, errors);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto t = host::Template::FromJson(text, "Ui/Fuzz.json", &error);
    if (!t) {
        if (error.empty()) __builtin_trap();  // a refusal always says why
        return 0;
    }
    if (t->objectCount() > kMaxCopiedObjects) return 0;
    std::vector<std::string> errors;
    host::GameObject* root = game::ScreenLayouts::Place(*t, "Ui/Fuzz.json", g_canvas ? &g_canvas->transform() : nullptr, errors);
    if (!root) __builtin_trap();  // a checked layout always copies
    g_world->DestroyImmediate(*root);
    return 0;
}
