#pragma once
// The window loop: opens a window with a graphics context and runs the world's frame at the
// display rate (the physics step stays fixed inside the frame), feeding Input from the mouse
// and keyboard. Losing focus pauses: the game hears OnApplicationPause(true), frames stop and
// held pointers are cancelled, until focus comes back.
#include <functional>
#include <string>

#include "host/core/World.h"

namespace host {

struct WindowSettings {
    int width = 1280;
    int height = 720;
    std::string title = "Skirmora";
    bool vsync = true;
    // 0: each frame runs the real time since the last one. Otherwise whole frames of this many
    // seconds, as many as the real time gathered (TimeState::frameTime): what runs is then the
    // same at every display rate.
    float frameTime = 0.0f;
};

struct WindowLoop {
    // Whether a window can be opened here (a display is reachable).
    static bool Available();
    // Runs until the window closes or the world asks to quit; `beforeFrame` (optional) runs
    // before each frame, after input. False at once, with the reason in `why`, when no window
    // can be opened: the caller then runs headless.
    static bool Run(World& world, const WindowSettings& settings, const std::function<void()>& beforeFrame,
                    std::string* why = nullptr);
};

}  // namespace host
