/*
 * Answers each query from the TimeState of the current World, so no clock is kept here and values
 * follow whichever world is current. Clocks are held as doubles and narrowed to float only on
 * return.
 */
#include "host/core/Time.h"

#include "host/core/World.h"

namespace host {

TimeState& Time::State() { return World::Current().time(); }

float Time::time() {
    const TimeState& t = State();
    return static_cast<float>(t.inFixedStep ? t.fixedTime : t.time);
}
float Time::deltaTime() {
    const TimeState& t = State();
    return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
float Time::fixedDeltaTime() { return State().fixedDeltaTime; }
float Time::fixedTime() { return static_cast<float>(State().fixedTime); }
float Time::unscaledTime() { return static_cast<float>(State().unscaledTime); }
float Time::unscaledDeltaTime() { return State().unscaledDeltaTime; }
float Time::realtimeSinceStartup() { return static_cast<float>(State().realtime); }
float Time::timeScale() { return State().timeScale; }
// A negative scale is stored as 0, so -1 freezes game time instead of running it backwards.
void Time::SetTimeScale(float scale) { State().timeScale = scale < 0.0f ? 0.0f : scale; }
uint64_t Time::frameCount() { return State().frameCount; }
bool Time::inFixedStep() { return State().inFixedStep; }

}  // namespace host
