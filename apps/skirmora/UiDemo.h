#pragma once
// The interface demo screen (content/Ui/Demo.json): buttons, toggles, a slider, a filled
// timer, a name field and texts in Chinese and English, wired to show what they do.
#include "host/core/World.h"

namespace demo {
// Builds the screen in `world`; false (with a log line) when the layout cannot be loaded.
bool BuildUiDemo(host::World& world);
}  // namespace demo
