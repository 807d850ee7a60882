// Skirmora, the game. Until the screens are wired it shows a generated demo battle in a window
// (drag to orbit, wheel to zoom, Escape quits), or without a display runs it headless.
//
//   skirmora                                   the window
//   skirmora --screenshot out.png --at 5       one picture of the seeded battle at 5 s, then exit
//            [--size 1280x720] [--seed N] [--units N] [--orbit YAW,PITCH,DISTANCE]
//   skirmora --ui-demo [--screenshot out.png]  the interface demo screen instead of the battle
//   (exit code 77: no graphics context could be made, so no picture)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "DemoBattle.h"
#include "UiDemo.h"
#include "host/core/Host.h"
#include "host/platform/Input.h"
#include "host/platform/Loop.h"
#include "host/platform/Window.h"
#include "host/render/GraphicsBackend.h"
#include "host/render/Renderer.h"

namespace {
void Usage() {
    std::fprintf(stderr,
                 "usage: skirmora [--ui-demo] [--screenshot FILE --at SECONDS [--size WxH]] [--seed N] [--units N]\n"
                 "                [--orbit YAW,PITCH,DISTANCE]\n");
}
}  // namespace

int main(int argc, char** argv) {
    std::string shot;
    double at = 0;
    int width = 1280, height = 720;
    demo::Options options;
    bool uiDemo = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> const char* {
            if (i + 1 >= argc) {
                Usage();
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--screenshot") shot = next();
        else if (a == "--ui-demo") uiDemo = true;
        else if (a == "--at") at = std::atof(next());
        else if (a == "--seed") options.seed = std::strtoull(next(), nullptr, 10);
        else if (a == "--units") options.unitsPerSide = std::max(1, std::atoi(next()));
        else if (a == "--orbit") {
            if (std::sscanf(next(), "%f,%f,%f", &options.yaw, &options.pitch, &options.distance) != 3) {
                Usage();
                return 2;
            }
        } else if (a == "--size") {
            if (std::sscanf(next(), "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0) {
                Usage();
                return 2;
            }
        } else {
            Usage();
            return 2;
        }
    }

    host::World world;
    host::RegisterRenderTypes();
    host::Screen::SetSize(width, height);
    if (uiDemo) {
        if (!demo::BuildUiDemo(world)) return 1;
    } else {
        demo::Build(world, options);
    }

    if (!shot.empty()) {
        // A seeded battle at a fixed frame time: the same picture on every run.
        host::Application::SetHeadless(true);
        host::Screen::SetSize(width, height);
        host::HeadlessLoop::Run(world, 1, 1.0f / 60.0f);
        if (at > 0) host::HeadlessLoop::RunSeconds(world, at, 1.0f / 60.0f);
        std::string why;
        if (!host::gfx::EnsureContext(why)) {
            // A distinct code, so test runners can report "skipped" rather than "failed".
            std::fprintf(stderr, "skirmora: no graphics context (%s), no screenshot\n", why.c_str());
            return 77;
        }
        if (!host::Renderer::Capture(width, height, shot)) {
            std::fprintf(stderr, "skirmora: no screenshot written\n");
            return 1;
        }
        std::printf("skirmora: wrote %s (%d x %d) at %.2f s\n", shot.c_str(), width, height, world.time().time);
        return 0;
    }

    std::string why;
    host::WindowSettings ws;
    if (host::WindowLoop::Run(world, ws, {}, &why)) return 0;
    std::printf("Skirmora: no window (%s), running the battle headless for 60 s of game time.\n", why.c_str());
    long frames = host::HeadlessLoop::RunSeconds(world, 60.0, 1.0f / 60.0f);
    std::printf("Skirmora: ran %ld frames, game time %.2f s.\n", frames, world.time().time);
    return 0;
}
