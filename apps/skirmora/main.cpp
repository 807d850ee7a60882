// Skirmora, the game. Until the window and the screens exist it runs headless and says so.
#include <cstdio>

#include "host/core/Host.h"
#include "host/platform/Loop.h"

int main() {
    host::World world;
    host::Application::SetHeadless(true);
    std::printf("Skirmora: no renderer yet, running headless for 60 frames.\n");
    long frames = host::HeadlessLoop::Run(world, 60, 1.0f / 60.0f);
    std::printf("Skirmora: ran %ld frames, game time %.2f s.\n", frames, world.time().time);
    return 0;
}
