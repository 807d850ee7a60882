// Skirmora, the game: the health notice, the terms and loading scene, then the main menu and
// every screen around the battles, in a window (Escape is the back key); headless, it plays
// scripts of input. `--battle` shows a generated battle instead. `skirmora --help` lists the
// modes and flags.
//
// Saved state: each battle dealt from the menu by a tap (--menu --tap-to-battle, what the
// browser's page opens with) counts in the preference store's "Skirmora.BattlesWatched",
// which the game prints at start.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "CameraTour.h"
#include "OrbitCamera.h"
#include "UiDemo.h"
#include "game/armies/ArmyBattleScene.h"
#include "game/armies/ArmyKinds.h"
#include "game/armies/DevBattles.h"
#include "game/armies/Level_Manager.h"
#include "game/battle/ArmyFile.h"
#include "game/services/BattleCode.h"
#include "game/battle/BattleSession.h"
#include "game/battle/GameController.h"
#include "game/battle/units/PlayerMovement.h"
#include "game/cameras/BattleCameras.h"
#include "game/screens/MainScene.h"
#include "game/screens/OnlineFlow.h"
#include "game/screens/StartUp.h"
#include "game/screens/Ui_Manager.h"
#include "game/watch/AfterBattlePanel.h"
#include "game/services/Constant.h"
#include "game/watch/BattleWatch.h"
#include "host/audio/AudioDevice.h"
#include "host/core/Application.h"
#include "host/core/CommandLine.h"
#include "host/core/Host.h"
#include "host/input/Input.h"
#include "host/platform/Loop.h"
#include "host/platform/ScriptDriver.h"
#include "host/platform/Window.h"
#include "host/prefs/Prefs.h"
#include "host/render/Camera.h"
#include "host/render/Graphics.h"
#include "host/render/RenderWorld.h"
#include "host/render/Renderer.h"

namespace {
// The frame time of every battle, shown in a window or run headless.
constexpr float kFrameTime = 1.0f / 60.0f;

// The game itself: the start-up scenes, then the main scene, in a window or driven by a script.
int RunGame(const std::string& scriptPath, const std::string& shots, bool fresh, game::GameSceneOptions options) {
    host::InputScript script;
    std::string error;
    if (!scriptPath.empty() && !host::InputScript::Load(scriptPath, script, error)) {
        std::fprintf(stderr, "skirmora: %s\n", error.c_str());
        return 2;
    }
    if (fresh) host::Prefs::SetPath(host::Prefs::kMemoryOnly);
    if (!scriptPath.empty()) {
        // Headless play is silent: no sound device, so no mixing thread is left behind at exit.
        host::Application::SetHeadless(true);
        host::AudioDevice::UseNull();
    }
    // On the heap: in the browser the page runs the frames after this function has left its
    // stack (WindowLoop::Run does not return there), and the world must stay for the page's life.
    struct Game {
        host::World world;
        game::GameScenes scenes;
        bool failed = false;
    };
    auto game = std::make_unique<Game>();
    host::World& world = game->world;
    game::GameScenes& scenes = game->scenes;
    world.MakeCurrent();
    scenes.Register(options);
    game::Health::Initialize();
    auto faults = [&scenes]() -> std::string {
        if (scenes.errors().empty()) return {};
        std::string all = "the game could not load:";
        for (const std::string& e : scenes.errors()) all += "\n  " + e;
        return all;
    };
    if (!scriptPath.empty()) {
        host::ScriptRunOptions run;
        run.shotsDir = shots;
        run.check = faults;
        if (!shots.empty()) {
            std::error_code ec;
            std::filesystem::create_directories(shots, ec);
            if (ec) {
                std::fprintf(stderr, "skirmora: cannot make the shots folder %s (%s)\n", shots.c_str(), ec.message().c_str());
                return 2;
            }
        }
        host::ScriptResult r = host::RunInputScript(world, script, run);
        if (game::Ui_Manager* ui = scenes.ui()) {
            std::string path;
            for (const std::string& v : ui->visited) path += (path.empty() ? "" : " -> ") + v;
            std::printf("skirmora: screens visited: %s\n", path.c_str());
            for (size_t i = 0; i < ui->results.size(); ++i) {
                std::printf("skirmora: battle %zu: %s", i + 1, game::BattleResultName(ui->results[i]));
                if (i < ui->battleRecords.size())
                    std::printf(", %ld frames, state hash %016llx", ui->battleRecords[i].frames,
                                static_cast<unsigned long long>(ui->battleRecords[i].stateHash));
                std::printf("\n");
            }
            if (!ui->lastBattleCode.empty()) std::printf("skirmora: last battle code %s\n", ui->lastBattleCode.c_str());
        }
        if (game::OnlineFlow* online = scenes.online())
            for (const game::OnlineFlow::BattleReport& b : online->battles)
                std::printf("skirmora: online battle: %s seed %llu side %s hash %llu\n", game::BattleResultName(b.forMe),
                            static_cast<unsigned long long>(b.seed), b.blue ? "blue" : "red",
                            static_cast<unsigned long long>(b.hash));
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
    // The game steps in whole frames of 1/60 s whatever the display's rate, as the headless
    // game does: a battle's code replays the battle the player watched.
    ws.frameTime = kFrameTime;
    bool& failed = game->failed;
#ifdef __EMSCRIPTEN__
    static_cast<void>(game.release());
#endif
    if (host::WindowLoop::Run(world, ws, [&failed, faults] {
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
    int unitsPerSide = 150;
    float yaw = 0, pitch = 26, distance = 36;
    std::string armyPath;
    std::string battleCode;  // --battle CODE: a shared battle, replayed as it was
    game::Army follow = game::Army::None;
    bool orbitGiven = false;  // --orbit or --follow: the fixed orbit viewer instead of the cameras
    game::BattleSettings battle;
    bool tapToBattle = false;
    double benchSeconds = 0;
};

// The back key quits, except with the head camera on, where it leaves the head camera.
class BackKey : public host::Component {
public:
    game::BattleCameras* cameras = nullptr;
    void Update() override {
        if (!host::Input::backKeyDown()) return;
        if (cameras && cameras->currentCamera == game::Custom_CameraType::Head) return;  // the cameras' own
        gameObject().world().RequestQuit();
    }
};
constexpr const char* kBattlesWatched = "Skirmora.BattlesWatched";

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
            if (pm && !pm->isDead && e.second->army == kind) {
                pivot = pm->transform().position() + host::Vector3(0, 2, 0);
                break;
            }
        }
        orbit->pivot = pivot;
        orbit->Place();
    }
};

// Deals the next battle (from the next seed) a little after the last one has ended, or has
// dragged on to the session's time limit (units that cannot reach each other).
class BattleRestarter : public host::Component {
public:
    game::BattleSession* session = nullptr;
    float overSince = -1;
    uint64_t nextSeed = 0;

    void Update() override {
        if (!session->Over() && session->controller().canPlay) return;
        if (overSince < 0) overSince = host::Time::time();
        if (host::Time::time() - overSince < 2.0f) return;
        overSince = -1;
        host::Log::Line("Skirmora: next battle");
        std::string error;
        if (!session->Deal(++nextSeed, error)) host::Log::Line("Skirmora: no next battle (" + error + ")");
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
// frames of the next `seconds` and prints them, with what the main camera draws, as one JSON
// line (the browser's console, or standard output).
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
game::BattleWatch watch;

bool StartBattle(game::ArmyBattleScene& scene, const Options& options, std::string& error) {
    game::ArmyDeal deal;
    if (!options.battleCode.empty()) {
        game::BattleCode code;
        if (!game::BattleCode::Decode(options.battleCode, code, error)) return false;
        deal = game::BattleCodeDeal(code);
        game::PlanBattleCodeAids(code, scene);
    } else if (options.armyPath.empty()) {
        game::ProfileSize size = game::ProfileSizeFor(options.unitsPerSide);
        deal = game::ProfileDeal(size.percent, size.sides, {});
    } else {
        game::ArmyFile army;
        if (!game::ArmyFile::Load(options.armyPath, army, error)) return false;
        deal = game::ArmyFileDeal(std::move(army));
    }
    host::World& world = scene.world();
    if (options.orbitGiven) {
        if (!scene.Start(std::move(deal), error)) return false;
        auto& restarter = world.CreateObject("Battle Restarter").AddComponent<BattleRestarter>();
        restarter.session = &scene.session();
        restarter.nextSeed = options.battle.seed;
        AddViewer(world, options, scene.controller());
        return true;
    }
    // Watched: the five cameras, the battle screen and, at the end, the statistics with
    // "Watch again" (the same seed) and "Next battle" (the next one).
    AddSun(world);
    watch = game::BuildBattleWatch(world, scene.controller(), nullptr, &scene.manager());
    if (!scene.Start(std::move(deal), error)) return false;
    game::HandScreenManagerToUnits(scene.controller(), *watch.ui);
    game::BattleSession* session = &scene.session();
    game::GameController* gc = &scene.controller();
    game::Ui_Manager* ui = watch.ui;
    auto seed = std::make_shared<uint64_t>(options.battle.seed);
    auto deal_ = [session, gc, ui, seed](uint64_t s) {
        std::string why;
        *seed = s;
        if (!session->Deal(s, why)) host::Log::Line("Skirmora: no battle (" + why + ")");
        game::HandScreenManagerToUnits(*gc, *ui);
    };
    // Watch again deals the same seed once more into this world: the identical battle.
    if (watch.afterBattle) watch.afterBattle->onWatchAgain = [deal_, seed] { deal_(*seed); };
    if (watch.afterBattle) watch.afterBattle->onClose = [deal_, seed] { deal_(*seed + 1); };
    world.CreateObject("Back Key").AddComponent<BackKey>().cameras = watch.cameras.cameras;
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    std::string shot;
    double at = 0;
    int density = 1;
    int width = 1280, height = 720;
    Options options;
    options.battle.maxSeconds = 240;
    bool uiDemo = false, menu = false, battle = false, fresh = false;
    std::string script, shots, channel = "overseas";
    std::string tourDir;
    game::GameSceneOptions sceneOptions;
    host::CommandLine cl("skirmora", "The game: start-up, main menu, campaign, sandbox, settings and battles.");
    cl.Mode("", "skirmora", "the game in a window (Escape is the back key)")
        .Mode("--script FILE [--shots DIR] [--fresh] [--channel NAME] [--size WxH] [--density N]",
              "skirmora --fresh --script content/Scripts/Demo.txt --shots shots",
              "plays a script of input headless, prints the screens visited and the battles' results; 1 names a failing line")
        .Mode("--battle", "skirmora --battle --units 300", "a generated battle in a window, dealt afresh after each one (drag to orbit)")
        .Mode("--battle CODE", "skirmora --battle SKB1-...",
              "a shared battle code's battle, as it was played (headless: its result as one JSON line)")
        .Mode("--screenshot FILE --at SECONDS [--size WxH]", "skirmora --screenshot out.png --at 5 --seed 3",
              "one picture of the seeded battle at that time, then exit (77: no graphics context)")
        .Mode("--army FILE [--follow KIND]", "skirmora --army content/Armies/Mixed20v20.json --follow Knight",
              "that army file's battle; the camera circles the first living unit of the kind")
        .Mode("--menu", "skirmora --menu --screenshot menu.png --at 5", "the main menu's look: its stage, a duel, the menu camera")
        .Mode("--ui-demo", "skirmora --ui-demo", "the interface demo screen")
        .Mode("--menu --tap-to-battle", "skirmora --menu --tap-to-battle",
              "the main menu's look until a tap (or click) deals the battle, counted in the saved state")
        .Mode("--bench SECONDS", "skirmora --bench 20 --units 150",
              "the battle, and its frames a second over SECONDS after a warm-up, as one JSON line");
    cl.Text("--screenshot", "FILE", &shot, "write one PNG picture and exit")
        .Number("--at", "SECONDS", &at, 0.0, 3600.0, "game time of the picture")
        .Numbers("--size", "WxH", 'x', {{16, 16384}, {16, 16384}}, true, "1280x720",
                 [&](const std::vector<double>& v) {
                     width = static_cast<int>(v[0]);
                     height = static_cast<int>(v[1]);
                 },
                 "picture size in pixels (default 1280x720)")
        .Number("--density", "N", &density, 1, 4,
                "pixels per point: the screen is --size times N pixels (2 draws a 2x phone's screen; default 1)")
        .Number("--units", "N", &options.unitsPerSide, 1, 5000, "units per side of the generated battle (default 150)")
        .Text("--army", "FILE", &options.armyPath, "army file to play instead of the generated battle")
        .Custom("--follow", "KIND", "troop kind the camera circles",
                [&](const std::string& v, std::string& why) {
                    why = "a troop kind such as Knight";
                    const game::ArmyKind* k = game::FindArmyKindByName(v);
                    if (k) options.follow = k->army;
                    options.orbitGiven = true;
                    return k != nullptr;
                })
        .Numbers("--orbit", "YAW,PITCH,DISTANCE", ',', {{-360, 360}, {-89, 89}, {1, 1000}}, false, "0,26,36",
                 [&](const std::vector<double>& v) {
                     options.yaw = static_cast<float>(v[0]);
                     options.pitch = static_cast<float>(v[1]);
                     options.distance = static_cast<float>(v[2]);
                     options.orbitGiven = true;
                 },
                 "camera orbit (default 0,26,36)")
        .Text("--script", "FILE", &script, "script of input to play headless (commands: host/platform/ScriptDriver.h)")
        .Text("--shots", "DIR", &shots, "with --script: folder for its screenshots (made when missing)")
        .Text("--channel", "NAME", &channel,
              "store channel to report: overseas (English, no health notice; default) or another such as oppo (Chinese)")
        .Custom("--server", "HOST:PORT[:UDP[:WS]]", "the game server for online play (a developer's skirmora-server)",
                [&](const std::string& v, std::string& why) {
                    why = "HOST:PORT, optionally :UDP and :WS ports, such as 127.0.0.1:9933";
                    size_t colon = v.find(':');
                    if (colon == std::string::npos || colon == 0) return false;
                    int ports[3] = {0, 0, 0};
                    int n = std::sscanf(v.c_str() + colon + 1, "%d:%d:%d", &ports[0], &ports[1], &ports[2]);
                    for (int i = 0; i < n; ++i)
                        if (ports[i] <= 0 || ports[i] > 65535) return false;
                    if (n < 1) return false;
                    sceneOptions.serverHost = v.substr(0, colon);
                    sceneOptions.serverPort = ports[0];
                    sceneOptions.serverUdpPort = ports[1];
                    sceneOptions.serverWsPort = ports[2];
                    return true;
                })
        .Text("--app-version", "V", &sceneOptions.version, "the application version the game server validates (default 1.0)")
        .Switch("--fresh", &fresh, "start from an empty saved state (a first run) and save nothing")
        .Switch("--battle", &battle, "a generated battle instead of the game")
        .Switch("--dev", &sceneOptions.devTools, "the developer tools: Delete wipes the saved data, F12 a store picture, P pauses")
        .Text("--camera-tour", "DIR", &tourDir, "switch through the five cameras, move and zoom each, save a picture of each into DIR")
        .Switch("--menu", &menu, "the main menu's look instead of a battle")
        .Switch("--ui-demo", &uiDemo, "the interface demo screen instead of a battle")
        .Switch("--tap-to-battle", &options.tapToBattle, "with --menu: a tap deals the battle")
        .Number("--bench", "SECONDS", &options.benchSeconds, 1.0, 3600.0, "measure the frames a second for SECONDS");
    game::AddBattleFlags(cl, options.battle);
    // "--battle CODE": the word after --battle is a battle code when it is not a flag. It is
    // taken out here, so the switch reads as before.
    std::vector<char*> args(argv, argv + argc);
    for (size_t i = 1; i + 1 < args.size(); ++i)
        if (std::string(args[i]) == "--battle" && args[i + 1][0] != '-') {
            options.battleCode = args[i + 1];
            args.erase(args.begin() + static_cast<long>(i) + 1);
            break;
        }
    if (int code = cl.Parse(static_cast<int>(args.size()), args.data()); code >= 0) return code;
    if (!options.battleCode.empty()) {
        game::BattleCode code;
        std::string why;
        if (!game::BattleCode::Decode(options.battleCode, code, why)) {
            std::fprintf(stderr, "skirmora: --battle: %s\n", why.c_str());
            return 2;
        }
        options.battle.seed = code.seed;
        options.battle.look = code.look;
    }

    if (!shots.empty() && script.empty()) return cl.Fail("--shots goes with --script");
    host::RegisterRenderTypes();
    host::Log::Line("Skirmora: battles watched so far: " + std::to_string(host::Prefs::GetInt(kBattlesWatched)));
    // A denser screen has more pixels for the same layout: the interface scales with them.
    width *= density;
    height *= density;
    host::Screen::SetSize(width, height);
    // --bench measures the generated battle (the browser's benchmark page asks for it alone).
    bool game = !uiDemo && !menu && !battle && options.benchSeconds <= 0 && shot.empty() && tourDir.empty() &&
                !cl.Given("--army");
    if (game) {
        sceneOptions.channel = channel;
        sceneOptions.seed = options.battle.seed;
        return RunGame(script, shots, fresh, sceneOptions);
    }
    if (!script.empty()) return cl.Fail("--script plays the game, not --battle, --menu, --ui-demo or --screenshot");
    if (!shot.empty() || !tourDir.empty()) {
        host::Application::SetHeadless(true);
        // A picture has no sound. Without a sound device no mixing thread is left to be stopped
        // by the exit handlers, where its ending raced the leak check of the sanitizer build.
        host::AudioDevice::UseNull();
    }

    std::unique_ptr<host::World> uiWorld;
    std::unique_ptr<game::ArmyBattleScene> scene;
    host::World* world = nullptr;
    // Builds the scene; an exit code when it cannot, else -1.
    auto build = [&]() -> int {
        watch = {};
        scene.reset();
        scene = std::make_unique<game::ArmyBattleScene>();
        game::ArmySceneOptions so;
        so.battle = options.battle;
        std::string error;
        if (!scene->Build(so, error)) {
            std::fprintf(stderr, "skirmora: no battle (%s)\n", error.c_str());
            return 1;
        }
        world = &scene->world();
        // The store channel picks the texts' language on a first run, as in the game.
        world->CreateObject("Constant").AddComponent<game::Constant>().channel = channel;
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
        return -1;
    };
    if (uiDemo) {
        uiWorld = std::make_unique<host::World>();
        world = uiWorld.get();
        if (!demo::BuildUiDemo(*world)) return 1;
    } else if (int code = build(); code >= 0) {
        return code;
    }

    if (!tourDir.empty()) {
        if (uiDemo || menu || options.orbitGiven || !watch.cameras.cameras) {
            std::fprintf(stderr, "skirmora: --camera-tour needs the watched battle (no --menu, --ui-demo, --orbit or --follow)\n");
            return 2;
        }
        host::HeadlessLoop::Run(*world, 1, 1.0f / 60.0f);
        if (at > 0) host::HeadlessLoop::RunSeconds(*world, at, 1.0f / 60.0f);
        std::string why;
        if (!host::Graphics::EnsureContext(why)) {
            std::fprintf(stderr, "skirmora: no graphics context (%s), no pictures\n", why.c_str());
            return 77;
        }
        if (!demo::RunCameraTour(*world, watch, scene->controller(), tourDir, width, height, why)) {
            std::fprintf(stderr, "skirmora: %s\n", why.c_str());
            return 1;
        }
        return 0;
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
    // Battles step in whole frames of 1/60 s, as in the game; the frame-rate measure runs the
    // display's own frames.
    if (options.benchSeconds <= 0) ws.frameTime = kFrameTime;
    if (host::WindowLoop::Run(*world, ws, {}, &why)) return 0;
    if (!options.battleCode.empty()) {
        // Without a window the code's battle runs to its end and says how it ended.
        game::BattleCode code;
        std::string error;
        game::BattleRecord record;
        if (!game::BattleCode::Decode(options.battleCode, code, error) ||
            !game::PlayBattleCode(code, options.battle, record, error)) {
            std::fprintf(stderr, "skirmora: %s\n", error.c_str());
            return 2;
        }
        std::printf("%s\n", record.ToJsonLine().c_str());
        return 0;
    }
    std::printf("Skirmora: no window (%s), running the %s headless for 60 s of game time.\n", why.c_str(),
                menu ? "menu" : "battle");
    long frames = host::HeadlessLoop::RunSeconds(*world, 60.0, 1.0f / 60.0f);
    std::printf("Skirmora: ran %ld frames, game time %.2f s.\n", frames, world->time().time);
    return 0;
}
