#pragma once
// Game time, read through static calls. Game time advances by the frame time times the time
// scale; a scale of 0 freezes game time, frame time and physics. Real time always advances
// (headless, by the fixed frame time, so runs stay repeatable). Inside a physics step,
// time() and deltaTime() give the step's fixed time and the fixed step, as a physics
// operation expects.
#include <cstdint>

namespace host {

struct TimeState {
    double time = 0.0;          // game time at this frame
    double fixedTime = 0.0;     // game time of the last physics step
    double unscaledTime = 0.0;  // time without the scale
    double realtime = 0.0;      // real seconds since start
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1.0f;
    float maximumDeltaTime = 1.0f / 3.0f;  // a long hitch is not replayed as many steps
    uint64_t frameCount = 0;
    bool inFixedStep = false;
    double fixedAccumulator = 0.0;
    // Frames of the frame time run per shown frame (see World::Frame): 1 normal, 4 fast, 0.25
    // slow, 0 still. Unlike timeScale it never changes a step's length.
    float speed = 1.0f;
    double speedAccumulator = 0.0;
    // 0: each frame runs the time it is given (the headless loops give a fixed one). Otherwise
    // a shown frame runs whole frames of this length, as many as the real time gathered (a
    // window's frames come at the display's rate, uneven): the game then steps the same on
    // every display and at every rate, only shown at the display's.
    float frameTime = 0.0f;
    double frameAccumulator = 0.0;
    bool shownFrame = true;  // drawing follows this frame's late step
};

struct Time {
    static float time();
    static float deltaTime();
    static float fixedDeltaTime();
    static float fixedTime();
    static float unscaledTime();
    static float unscaledDeltaTime();
    static float realtimeSinceStartup();
    static float timeScale();
    static void SetTimeScale(float scale);
    static uint64_t frameCount();
    static bool inFixedStep();
    static TimeState& State();
};

}  // namespace host
