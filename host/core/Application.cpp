/*
 * Holds the process-wide headless flag, true until changed, and hands quit requests to the current
 * world, if any.
 */
#include "host/core/Application.h"

#include "host/core/World.h"

namespace host {

namespace {
bool g_headless = true;
}

void Application::Quit() {
    if (World::HasCurrent()) World::Current().RequestQuit();
}
bool Application::isHeadless() { return g_headless; }
void Application::SetHeadless(bool headless) { g_headless = headless; }

}  // namespace host
