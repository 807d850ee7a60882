// Skirmora, the game: the health notice, the terms and loading scene, then the main menu and
// every screen around the battles, in a window (Escape is the back key). `skirmora --help`
// lists every flag.
//
//   skirmora                                   the game in a window
//   skirmora --script FILE [--shots DIR]       plays a script of taps and checks headless (see
//                                              host/platform/ScriptDriver.h), prints the
//                                              screens visited and the battles' results; exit 1
//                                              naming the failing line
//            [--size WxH] [--channel NAME] [--fresh]
//   skirmora --battle                          a generated battle (the profiling army, every troop
//                                              kind that has a unit template) on the Ruins look,
//                                              dealt afresh after each one (drag to orbit)
//   skirmora --screenshot out.png --at 5       one picture of the seeded battle at 5 s, then exit
//            [--size 1280x720] [--seed N] [--units N] [--orbit YAW,PITCH,DISTANCE]
//            [--army FILE] [--follow KIND]
//   --army FILE: that army file's battle (units by "x" and "z" or by grid cell, as skirmora-sim
//   reads them) instead of the generated one; --follow KIND: the camera circles the first living
//   unit of that kind (the centre of the field once there is none).
//   skirmora --ui-demo [--screenshot out.png]  the interface demo screen instead of the battle
//   skirmora --menu [--screenshot out.png --at 5]  the main menu's look: its stage, one of the two
//                                              duels and the menu camera (no screens yet)
//   (exit code 77: no graphics context could be made, so no picture)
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
#include "game/screens/MainScene.h"
#include "game/screens/StartUp.h"
#include "game/screens/Ui_Manager.h"
#include "host/core/Host.h"
#include "host/platform/Input.h"
#include "host/platform/ScriptDriver.h"
#include "host/prefs/Prefs.h"
#include "host/platform/Loop.h"
#include "host/platform/Window.h"
#include "host/render/Camera.h"
#include "host/render/GraphicsBackend.h"
#include "host/render/Renderer.h"

namespace {
const char* kHelp =
    "usage: skirmora [FLAGS]\n"
    "  (no flags)              the game in a window: health notice, terms, main menu, battles\n"
    "  --script FILE           play a script of input headless and check what it shows\n"
    "  --shots DIR             with --script: where its screenshots go (made when missing)\n"
    "  --channel NAME          the store channel to report (overseas: English, no health notice;\n"
    "                          any other, for example oppo: Chinese, with the notice)\n"
    "  --fresh                 start from an empty saved state (a first run), saving nothing\n"
    "  --size WxH              screen size in pixels (default 1280x720; 720x1560 is a phone upright)\n"
    "  --battle                a generated battle in a window instead of the game\n"
    "  --ui-demo               the interface demo screen\n"
    "  --menu                  the main menu's stage and duel without screens\n"
    "  --screenshot FILE       one picture (of the battle, --menu or --ui-demo), then exit\n"
    "  --at SECONDS            with --screenshot: game time of the picture\n"
    "  --seed N                battle seed (default 1)\n"
    "  --units N               units a side in the generated battle (default 150)\n"
    "  --orbit YAW,PITCH,DIST  battle camera placement\n"
    "  --army FILE             an army file's battle instead of the generated one\n"
    "  --follow KIND           the battle camera circles the first living unit of that kind\n"
    "  --help                  this list\n"
    "exit codes: 0 fine, 1 a script line failed or the game could not load, 2 bad flags,\n"
    "            77 no graphics context for --screenshot\n";

void Usage() { std::fprintf(stderr, "%s", kHelp); }

// The game itself: the start-up scenes, then the main scene, in a window or driven by a script.
int RunGame(const std::string& scriptPath, const std::string& shots, const std::string& channel, bool fresh,
            uint64_t seed) {
    host::InputScript script;
    std::string error;
    if (!scriptPath.empty() && !host::InputScript::Load(scriptPath, script, error)) {
        std::fprintf(stderr, "skirmora: %s\n", error.c_str());
        return 2;
    }
    if (fresh) host::Prefs::SetPath(host::Prefs::kMemoryOnly);
    host::World world;
    world.MakeCurrent();
    game::GameScenes scenes;
    game::GameSceneOptions options;
    options.channel = channel;
    options.seed = seed;
    scenes.Register(options);
    game::Health::Initialize();
    auto faults = [&scenes]() -> std::string {
        if (scenes.errors().empty()) return {};
        std::string all = "the game could not load:";
        for (const std::string& e : scenes.errors()) all += "\n  " + e;
        return all;
    };
    if (!scriptPath.empty()) {
        host::Application::SetHeadless(true);
        host::ScriptRunOptions run;
        run.shotsDir = shots;
        run.check = faults;
        if (!shots.empty()) std::system(("mkdir -p '" + shots + "'").c_str());
        host::ScriptResult r = host::RunInputScript(world, script, run);
        if (game::Ui_Manager* ui = scenes.ui()) {
            std::string path;
            for (const std::string& v : ui->visited) path += (path.empty() ? "" : " -> ") + v;
            std::printf("skirmora: screens visited: %s\n", path.c_str());
            for (size_t i = 0; i < ui->results.size(); ++i)
                std::printf("skirmora: battle %zu: %s\n", i + 1, game::BattleResultName(ui->results[i]));
        }
        for (const std::string& s : r.shots) std::printf("skirmora: screenshot %s\n", s.c_str());
        std::printf("skirmora: %ld frames, %.1f s of game time\n", r.frames, world.time().time);
        if (!r.ok) {
            std::fprintf(stderr, "skirmora: %s\n", r.message.c_str());
            return 1;
        }
        std::printf("skirmora: script %s passed\n", scriptPath.c_str());
        return 0;
    }
    std::string why;
    host::WindowSettings ws;
    ws.width = host::Screen::width();
    ws.height = host::Screen::height();
    bool failed = false;
    if (host::WindowLoop::Run(world, ws, [&] {
            if (!failed && !faults().empty()) {
                failed = true;
                std::fprintf(stderr, "skirmora: %s\n", faults().c_str());
                host::Application::Quit();
            }
        }, &why))
        return failed ? 1 : 0;
    std::printf("skirmora: no window (%s). Headless, the game plays scripts: skirmora --script FILE "
                "(scripts/play runs the demo).\n", why.c_str());
    return 0;
}

struct Options {
    uint64_t seed = 1;
    int unitsPerSide = 150;
    float yaw = 0, pitch = 26, distance = 36;
    std::string armyPath;
    game::Army follow = game::Army::None;
};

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
    bool uiDemo = false, menu = false, battle = false, fresh = false;
    std::string script, shots, channel = "overseas";
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> const char* {
            if (i + 1 >= argc) {
                Usage();
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--help" || a == "-h") {
            std::printf("%s", kHelp);
            return 0;
        }
        if (a == "--screenshot") shot = next();
        else if (a == "--script") script = next();
        else if (a == "--shots") shots = next();
        else if (a == "--channel") channel = next();
        else if (a == "--fresh") fresh = true;
        else if (a == "--battle") battle = true;
        else if (a == "--ui-demo") uiDemo = true;
        else if (a == "--menu") menu = true;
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
    host::Screen::SetSize(width, height);
    if (!shots.empty() && script.empty()) {
        Usage();
        return 2;
    }
    if (!uiDemo && !menu && !battle && shot.empty()) return RunGame(script, shots, channel, fresh, options.seed);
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
        if (!host::gfx::EnsureContext(why)) {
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

    std::string why;
    host::WindowSettings ws;
    if (host::WindowLoop::Run(*world, ws, {}, &why)) return 0;
    std::printf("Skirmora: no window (%s), running the %s headless for 60 s of game time.\n", why.c_str(),
                menu ? "menu" : "battle");
    long frames = host::HeadlessLoop::RunSeconds(*world, 60.0, 1.0f / 60.0f);
    std::printf("Skirmora: ran %ld frames, game time %.2f s.\n", frames, world->time().time);
    return 0;
}
