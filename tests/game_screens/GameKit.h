#pragma once
// The whole game in the headless host, started as the player starts it, and driven by input
// scripts: one fixture for the flow tests.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/armies/ArmyKinds.h"
#include "game/armies/Level_Manager.h"
#include "game/screens/MainScene.h"
#include "game/screens/StartUp.h"
#include "game/screens/Ui_Manager.h"
#include "game/services/LocalizationManager.h"
#include "host/core/Resources.h"
#include "host/core/World.h"
#include "host/input/Input.h"
#include "host/core/Application.h"
#include "host/platform/Loop.h"
#include "host/platform/ScriptDriver.h"
#include "host/prefs/Prefs.h"
#include "host/ui/Ui.h"

namespace gamekit {

class Game {
public:
    // A start of the application with the saved state as it stands (a fresh store unless the
    // test wrote to it first).
    explicit Game(const std::string& channel = "overseas", int width = 1280, int height = 720)
        : Game(Options(channel), width, height) {}
    // The same with the scene's options as given (a game server for online play).
    explicit Game(game::GameSceneOptions o, int width = 1280, int height = 720) {
        host::Application::SetHeadless(true);
        host::Screen::SetSize(width, height);
        host::Screen::ClearSafeArea();
        host::Input::Reset();
        game::LocalizationManager::ResetInstance();
        world_ = std::make_unique<host::World>();
        world_->MakeCurrent();
        scenes_.Register(o);
        game::Health::Initialize();
    }
    ~Game() { world_.reset(); }

    // A small army stock, so the game starts quickly.
    static game::GameSceneOptions Options(const std::string& channel = "overseas") {
        game::GameSceneOptions o;
        o.channel = channel;
        o.troopsNumber = 12;
        o.bossesNumber = 1;
        return o;
    }

    // Plays script lines; the failure message names the line. `eachFrame`, when given, looks on
    // after every frame.
    ::testing::AssertionResult Play(const std::string& lines, std::function<void()> eachFrame = {}) {
        host::InputScript s;
        std::string error;
        if (!host::InputScript::Parse(lines, "test script", s, error)) return ::testing::AssertionFailure() << error;
        host::ScriptRunOptions o;
        o.print = [](const std::string&) {};
        o.check = [this, eachFrame]() -> std::string {
            if (eachFrame) eachFrame();
            return scenes_.errors().empty() ? "" : scenes_.errors().front();
        };
        host::ScriptResult r = host::RunInputScript(*world_, s, o);
        if (!r.ok) return ::testing::AssertionFailure() << r.message;
        return ::testing::AssertionSuccess();
    }

    game::Ui_Manager& ui() { return *scenes_.ui(); }
    bool hasUi() const { return scenes_.ui() != nullptr; }
    host::World& world() { return *world_; }

    // The first run up to the main menu: the terms accepted, the loading done.
    // (The run's loading overlay plays over each newly entered scene and takes the touches
    // until it hides.)
    static constexpr const char* kToMainMenu =
        "wait-for accept_Btn 5\n"
        "wait 0.1\n"
        "wait-gone loadingShow_Overlay 5\n"
        "tap accept_Btn\n"
        "wait-for Main_Gui/Safe/Buttons/playLevels_Btn 10\n"
        "wait 0.1\n"
        "wait-gone loadingShow_Overlay 5\n"
        "wait 0.1\n";
    // A later run (the terms accepted before) up to the main menu.
    static constexpr const char* kAgainToMainMenu =
        "wait-for Main_Gui/Safe/Buttons/playLevels_Btn 10\n"
        "wait 0.1\n"
        "wait-gone loadingShow_Overlay 5\n"
        "wait 0.1\n";
    // From the main menu into campaign level 1's battle with the quick army.
    static constexpr const char* kToBattle =
        "tap playLevels_Btn\n"
        "wait-for startGame_Btn 3\n"
        "wait 0.3\n"
        "tap quickArmy_Btn\n"
        "tap startGame_Btn\n"
        "wait-for pause_Btn 3\n"
        "wait 0.3\n";

private:
    std::unique_ptr<host::World> world_;
    game::GameScenes scenes_;
};

// A fresh empty folder named after the running test and this process (a saved store in a real
// file): test runs of several checkouts at once on one machine never share one.
inline std::filesystem::path FreshTestDir(const std::string& prefix) {
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                (prefix + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                                 std::to_string(static_cast<long>(getpid())));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// A shown object's rectangle on the screen, in pixels from the bottom left.
inline host::Rect ScreenRectOf(host::GameObject& g) {
    host::Vector3 c[4];
    g.GetComponent<host::RectTransform>()->GetWorldCorners(c);
    return host::Rect::MinMax(c[0].x, c[0].y, c[2].x, c[2].y);
}
inline bool Overlap(const host::Rect& a, const host::Rect& b) {
    const host::Rect i = host::Rect::Intersect(a, b);
    return i.width > 0.5f && i.height > 0.5f;
}

// Every shown control a finger can press, with its rectangle, whichever canvas it is on; and any
// shown object `also` says is one (a stick, a stand-in).
inline std::vector<std::pair<std::string, host::Rect>> ShownControls(
    host::World& world, const std::function<bool(host::GameObject&)>& also = {}) {
    std::vector<std::pair<std::string, host::Rect>> shown;
    world.ForEachObject([&](host::GameObject& o) {
        if (!host::IsShown(o) || !o.GetComponent<host::RectTransform>()) return;
        auto* control = o.GetComponent<host::Selectable>();
        if ((control && control->interactable) || (also && also(o))) shown.push_back({o.name, ScreenRectOf(o)});
    });
    return shown;
}

// Each test starts from an empty saved state, as a first run.
// A cell of the player's grid, as a script names it.
inline std::string Cell(const char* quad, int column, int row) {
    return "\"PlayerPanel/" + std::string(quad) + "/Button Column " + std::to_string(column) + " Row " +
           std::to_string(row) + "\"";
}

// A press on a quad while a grid shows all four zooms onto it; the close button shows the four again.
inline std::string ZoomTo(const char* panel, const char* quad) { return "tap " + std::string(panel) + "/" + quad + "\n"; }

// The taps that place `army` on the player's grid as a player does: each quad zoomed in turn,
// each troop's kind picked from the bar and its cell tapped, the four quads shown again.
inline std::string PlaceByTaps(const std::vector<game::EnemyArmySetUp>& army) {
    static const char* const kQuads[4] = {"BackTop", "BackBottom", "FrontTop", "FrontBottom"};
    std::string taps;
    for (int q = 0; q < 4; ++q) {
        bool zoomed = false;
        for (const game::EnemyArmySetUp& e : army) {
            if (static_cast<int>(e.quadID) != q) continue;
            if (!zoomed) taps += ZoomTo("PlayerPanel", kQuads[q]);
            zoomed = true;
            taps += "tap kind_" + std::string(game::FindArmyKind(e.armyValue)->name) + "\ntap " +
                    Cell(kQuads[q], e.column, e.row) + "\n";
        }
        if (zoomed) taps += "tap closeToggles_Btn\n";
    }
    return taps;
}

class FlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        host::Prefs::SetPath(host::Prefs::kMemoryOnly);
        host::Prefs::DeleteAll();
    }
};

}  // namespace gamekit
