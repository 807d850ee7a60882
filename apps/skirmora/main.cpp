// Skirmora, the game. Until the screens are wired it shows a generated battle (the profiling
// army, every troop kind that has a unit template) on the Ruins look in a window (drag to
// orbit, wheel to zoom, Escape quits) and deals a new one when a battle ends; without a display
// it runs headless.
//
//   skirmora                                   the window
//   skirmora --screenshot out.png --at 5       one picture of the seeded battle at 5 s, then exit
//            [--size 1280x720] [--seed N] [--units N] [--orbit YAW,PITCH,DISTANCE]
//            [--army FILE] [--follow KIND]
//   --army FILE: that army file's battle (units by "x" and "z" or by grid cell, as skirmora-sim
//   reads them) instead of the generated one; --follow KIND: the camera circles the first living
//   unit of that kind (the centre of the field once there is none).
//   skirmora --ui-demo [--screenshot out.png]  the interface demo screen instead of the battle
//   skirmora --menu [--screenshot out.png --at 5]  the main menu's look: its stage, one of the two
//                                              duels and the menu camera (no screens yet)
//   skirmora --menu --tap-to-battle            the menu's look until a tap (or click) deals the battle
//   skirmora --bench SECONDS                   the battle, and its frames a second over SECONDS of
//                                              real time after a warm-up, as one JSON line
//   (exit code 77: no graphics context could be made, so no picture)
//
// Saved state: each battle dealt by a tap counts in the preference store's
// "Skirmora.BattlesWatched", which the game prints at start.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "OrbitCamera.h"
#include "UiDemo.h"
#include "game/armies/ArmyBattleScene.h"
#include "game/armies/ArmyKinds.h"
#include "game/armies/DevBattles.h"
#include "game/armies/Level_Manager.h"
#include "game/armies/QuadValues.h"
#include "game/battle/BattleRunner.h"
#include "game/battle/GameController.h"
#include "game/battle/units/PlayerMovement.h"
#include "host/core/Application.h"
#include "host/core/Host.h"
#include "host/input/Input.h"
#include "host/platform/Loop.h"
#include "host/platform/Window.h"
#include "host/prefs/Prefs.h"
#include "host/render/Camera.h"
#include "host/render/Graphics.h"
#include "host/render/RenderWorld.h"
#include "host/render/Renderer.h"

namespace {
void Usage() {
    std::fprintf(stderr,
                 "usage: skirmora [--ui-demo | --menu [--tap-to-battle]] [--screenshot FILE --at SECONDS [--size WxH]]\n"
                 "                [--seed N] [--units N] [--orbit YAW,PITCH,DISTANCE] [--army FILE] [--follow KIND]\n"
                 "                [--bench SECONDS]\n");
}

struct Options {
    uint64_t seed = 1;
    int unitsPerSide = 150;
    float yaw = 0, pitch = 26, distance = 36;
    std::string armyPath;
    game::Army follow = game::Army::None;
    bool tapToBattle = false;
    double benchSeconds = 0;
};

constexpr const char* kBattlesWatched = "Skirmora.BattlesWatched";

// The army file's battle: the enemy's units first (a fresh roster), then the player's, each
// through the army manager's pools; false with `error` when the file cannot be used.
bool StartArmyBattle(game::Level_Manager& lm, game::GameController& gc, const game::ArmyFile& army,
                     std::string& error) {
    lm.SetStartMenu(false);
    lm.SpawnEnemyArmy({});
    for (int side = 0; side < 2; ++side) {
        bool isPlayer = side == 1;
        for (const game::ArmyFileUnit& u : isPlayer ? army.player : army.enemy) {
            if (!u.onGrid) {
                lm.SetArmyPieceAt(u.kind, {u.x, 0.0f, u.z}, isPlayer);
                continue;
            }
            game::QuadValues* quad = isPlayer ? lm.ReturnPlayerQuadValue(u.quad) : lm.ReturnEnemyQuadValue(u.quad);
            if (!quad || u.column < 0 || u.column >= lm.sides || u.row < 0 || u.row >= lm.sides) {
                error = "army file: a grid cell outside the quads";
                return false;
            }
            lm.SetArmyPiece(u.kind, *quad, u.column, u.row, isPlayer);
        }
    }
    lm.SetLevelDesign(game::LevelDesign::Ruins);
    gc.bots = lm.bots;
    gc.Begin();
    return true;
}

// Keeps the orbit camera's pivot on the first living unit of a kind.
class FollowKind : public host::Component {
public:
    game::GameController* controller = nullptr;
    demo::OrbitCamera* orbit = nullptr;
    game::Army kind = game::Army::None;

    void LateUpdate() override {
        host::Vector3 pivot(0, 1, 0);
        for (const auto& e : controller->bots) {
            game::PlayerMovement* pm = e.second ? e.second->playerMovement : nullptr;
            if (pm && !pm->isDead && e.first.rfind(game::ArmyName(kind), 0) == 0) {
                pivot = pm->transform().position() + host::Vector3(0, 2, 0);
                break;
            }
        }
        orbit->pivot = pivot;
        orbit->Place();
    }
};

// Deals the next battle a little after the controller has called the last one, or when one
// has dragged on for `maxSeconds` (units that cannot reach each other).
class BattleRestarter : public host::Component {
public:
    game::Level_Manager* manager = nullptr;
    game::GameController* controller = nullptr;
    std::function<void()> restart;  // deals the next battle; the generated one when empty
    float maxSeconds = 240;
    int seenGameOvers = 0;
    float overSince = -1;

    void Update() override {
        bool over = controller->gameOverCalls != seenGameOvers || !controller->canPlay ||
                    host::Time::time() - controller->beginTime > maxSeconds;
        if (!over) return;
        if (overSince < 0) overSince = host::Time::time();
        if (host::Time::time() - overSince < 2.0f) return;
        seenGameOvers = controller->gameOverCalls;
        overSince = -1;
        host::Log::Line("Skirmora: next battle");
        if (restart)
            restart();
        else
            game::RestartProfileBattle(*manager, *controller);
    }
};

// The menu's look until the first tap (or click) lands: then the battle, counted in the saved
// state at once.
class TapToBattle : public host::Component {
public:
    std::function<void()> start;

    void Update() override {
        for (const host::PointerEvent& e : host::Input::pointerEvents())
            if (e.phase == host::PointerPhase::Up && start) {
                int watched = host::Prefs::GetInt(kBattlesWatched) + 1;
                host::Prefs::SetInt(kBattlesWatched, watched);
                host::Prefs::Save();
                host::Log::Line("Skirmora: battle " + std::to_string(watched) + " dealt");
                auto go = std::move(start);
                start = nullptr;
                go();
                return;
            }
    }
};

// Frames a second of the battle as shown: after `warmUp` seconds of real time, counts the
// frames of the next `seconds` and prints them as one JSON line (the browser's console, or
// standard output).
class FrameRateMeter : public host::Component {
public:
    double seconds = 20;
    double warmUp = 3;
    int unitsPerSide = 0;

    void Update() override {
        if (done_) return;
        double now = host::Time::realtimeSinceStartup();
        if (start_ < 0) start_ = now + warmUp;
        if (now < start_) return;
        ++frames_;
        if (now - start_ < seconds) return;
        done_ = true;
        double fps = (frames_ - 1) / (now - start_);
        // What the main camera draws now: the load behind the figure.
        host::DrawList list;
        if (host::Camera* cam = host::Camera::main())
            gameObject().world().System<host::RenderWorld>().Prepare(*cam, host::Screen::width(), host::Screen::height(),
                                                                     list);
        std::printf("{\"bench\":\"battle_frame_rate\",\"units_per_side\":%d,\"seconds\":%.2f,\"frames\":%ld,"
                    "\"fps\":%.1f,\"screen\":\"%dx%d\",\"draw_calls\":%d,\"instances\":%zu,\"triangles\":%d,"
                    "\"graphics\":\"%s\"}\n",
                    unitsPerSide, now - start_, frames_ - 1, fps, host::Screen::width(), host::Screen::height(),
                    list.drawCalls(), list.instances.size(), list.triangles, host::Graphics::Describe().c_str());
        std::fflush(stdout);
    }

private:
    double start_ = -1;
    long frames_ = 0;
    bool done_ = false;
};

void AddSun(host::World& world) {
    host::GameObject& sun = world.CreateObject("Directional Light");
    sun.transform().SetEulerAngles({52, -35, 0});
    sun.AddComponent<host::Light>().intensity = 0.8f;
}

void AddViewer(host::World& world, const Options& options, game::GameController& controller) {
    AddSun(world);

    host::GameObject& cam = world.CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.AddComponent<host::Camera>().farClipPlane = 600;
    auto& orbit = cam.AddComponent<demo::OrbitCamera>();
    orbit.yaw = options.yaw;
    orbit.pitch = options.pitch;
    orbit.distance = options.distance;
    orbit.Place();
    cam.AddComponent<demo::QuitOnBack>();
    if (options.follow != game::Army::None) {
        auto& follow = cam.AddComponent<FollowKind>();
        follow.controller = &controller;
        follow.orbit = &orbit;
        follow.kind = options.follow;
    }
}

// The generated battle (or the army file's) on the Ruins look, watched through the orbit camera,
// dealt afresh after each one ends. False (with `error`) when the army file cannot be used.
bool StartBattle(game::ArmyBattleScene& scene, const Options& options, std::string& error) {
    host::World& world = scene.world();
    game::Level_Manager& lm = scene.manager();
    game::GameController& gc = scene.controller();
    host::GameObject& director = world.CreateObject("Battle Restarter");
    auto& restarter = director.AddComponent<BattleRestarter>();
    restarter.manager = &lm;
    restarter.controller = &gc;
    if (options.armyPath.empty()) {
        game::ProfileSize size = game::ProfileSizeFor(options.unitsPerSide);
        game::StartProfileBattle(lm, size.percent, size.sides, {});
    } else {
        std::ifstream in(options.armyPath, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        auto army = std::make_shared<game::ArmyFile>();
        if (!in) {
            error = "cannot read " + options.armyPath;
            return false;
        }
        if (!game::ArmyFile::Parse(text.str(), *army, error) || !StartArmyBattle(lm, gc, *army, error)) return false;
        restarter.restart = [&lm, &gc, army] {
            std::string ignored;
            gc.Reset();
            StartArmyBattle(lm, gc, *army, ignored);
        };
    }
    AddViewer(world, options, gc);
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    std::string shot;
    double at = 0;
    int width = 1280, height = 720;
    Options options;
    bool uiDemo = false, menu = false;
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
        else if (a == "--menu") menu = true;
        else if (a == "--tap-to-battle") options.tapToBattle = true;
        else if (a == "--bench") options.benchSeconds = std::max(1.0, std::atof(next()));
        else if (a == "--at") at = std::atof(next());
        else if (a == "--seed") options.seed = std::strtoull(next(), nullptr, 10);
        else if (a == "--units") options.unitsPerSide = std::max(1, std::atoi(next()));
        else if (a == "--army") options.armyPath = next();
        else if (a == "--follow") {
            const game::ArmyKind* k = game::FindArmyKindByName(next());
            if (!k) {
                Usage();
                return 2;
            }
            options.follow = k->army;
        }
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

    host::RegisterRenderTypes();
    host::Log::Line("Skirmora: battles watched so far: " + std::to_string(host::Prefs::GetInt(kBattlesWatched)));
    host::Screen::SetSize(width, height);
    if (!shot.empty()) host::Application::SetHeadless(true);

    std::unique_ptr<host::World> uiWorld;
    std::unique_ptr<game::ArmyBattleScene> scene;
    host::World* world = nullptr;
    if (uiDemo) {
        uiWorld = std::make_unique<host::World>();
        world = uiWorld.get();
        if (!demo::BuildUiDemo(*world)) return 1;
    } else {
        scene = std::make_unique<game::ArmyBattleScene>();
        game::ArmySceneOptions so;
        so.seed = options.seed;
        std::string error;
        if (!scene->Build(so, error)) {
            std::fprintf(stderr, "skirmora: no battle (%s)\n", error.c_str());
            return 1;
        }
        world = &scene->world();
        game::Level_Manager& lm = scene->manager();
        lm.SetStateFog(true);
        if (menu) {
            // The main menu as the manager's start-up leaves it: menu stage and menu camera on,
            // battle cameras off; the plain menu look.
            lm.SetStartMenu(true);
            lm.SetLevelDesign(game::LevelDesign::None);
            AddSun(*world);
            world->CreateObject("Back Key").AddComponent<demo::QuitOnBack>();
            if (options.tapToBattle) {
                auto& tap = world->CreateObject("Tap To Battle").AddComponent<TapToBattle>();
                game::ArmyBattleScene* s = scene.get();
                tap.start = [s, options] {
                    host::World& w = s->world();
                    // The battle brings its own light and back key.
                    for (const char* name : {"Directional Light", "Back Key"})
                        if (host::GameObject* g = w.Find(name)) w.Destroy(*g);
                    std::string error;
                    if (!StartBattle(*s, options, error)) host::Log::Line("Skirmora: no battle (" + error + ")");
                };
            }
        } else if (!StartBattle(*scene, options, error)) {
            std::fprintf(stderr, "skirmora: %s\n", error.c_str());
            return 2;
        }
    }

    if (!shot.empty()) {
        // A seeded battle at a fixed frame time: the same picture on every run.
        host::HeadlessLoop::Run(*world, 1, 1.0f / 60.0f);
        if (at > 0) host::HeadlessLoop::RunSeconds(*world, at, 1.0f / 60.0f);
        std::string why;
        if (!host::Graphics::EnsureContext(why)) {
            // A distinct code, so test runners can report "skipped" rather than "failed".
            std::fprintf(stderr, "skirmora: no graphics context (%s), no screenshot\n", why.c_str());
            return 77;
        }
        if (!host::Renderer::Capture(width, height, shot)) {
            std::fprintf(stderr, "skirmora: no screenshot written\n");
            return 1;
        }
        std::printf("skirmora: wrote %s (%d x %d) at %.2f s\n", shot.c_str(), width, height, world->time().time);
        return 0;
    }

    if (options.benchSeconds > 0) {
        auto& meter = world->CreateObject("Frame Rate Meter").AddComponent<FrameRateMeter>();
        meter.seconds = options.benchSeconds;
        meter.unitsPerSide = options.unitsPerSide;
    }
#ifdef __EMSCRIPTEN__
    // In the browser the page runs the frames after main has returned (WindowLoop::Run leaves
    // main's stack): the worlds stay for the page's life.
    static_cast<void>(uiWorld.release());
    static_cast<void>(scene.release());
#endif
    std::string why;
    host::WindowSettings ws;
    if (host::WindowLoop::Run(*world, ws, {}, &why)) return 0;
    std::printf("Skirmora: no window (%s), running the %s headless for 60 s of game time.\n", why.c_str(),
                menu ? "menu" : "battle");
    long frames = host::HeadlessLoop::RunSeconds(*world, 60.0, 1.0f / 60.0f);
    std::printf("Skirmora: ran %ld frames, game time %.2f s.\n", frames, world->time().time);
    return 0;
}
