#pragma once
// The game's scenes, registered with the host's scene manager: "health" (the health notice),
// "Loading" (terms and the loading bar) and "MainScene" (the battle managers, the level
// manager, the sounds and every screen). The store-channel bridge is made first and kept
// across scene loads.
//
//     game::GameScenes scenes;                      // after the world is made current
//     scenes.Register(options);
//     game::Health::Initialize();                   // the health notice first
//     ... run frames; scenes.ui() is the screen manager once "MainScene" is built
#include <memory>
#include <string>
#include <vector>

#include "game/armies/ArmyBattleScene.h"

namespace game {

class Ui_Manager;
class Constant;
class OnlineFlow;

struct GameSceneOptions {
    std::string channel = "overseas";  // the store channel this build reports
    int troopsNumber = -1;             // units made per kind (-1: as authored)
    int bossesNumber = -1;
    uint64_t seed = 1;
    // The game server of online play; an empty host keeps the release's endpoints. Without a
    // UDP or WebSocket port, the TCP port and the one after it.
    std::string serverHost;
    int serverPort = 0, serverUdpPort = 0, serverWsPort = 0;
    std::string version = "1.0";  // the application version the server validates
#ifdef SKIRMORA_DEV_TOOLS
    bool devTools = true;  // a developer build: the developer tools are always there
#else
    bool devTools = false;  // the developer tools (game/services/DevTools.h): --dev
#endif
};

class GameScenes {
public:
    GameScenes();
    ~GameScenes();
    // Registers the three scenes and makes the store-channel bridge in the current world.
    void Register(const GameSceneOptions& options);

    // The main scene's screen manager once built (null before, or when it failed).
    Ui_Manager* ui() const { return ui_; }
    // The online match's flow on the screens (null before the main scene).
    OnlineFlow* online() const { return online_; }
    // Why the main scene could not be built or its screens failed to load (empty: fine).
    const std::vector<std::string>& errors() const { return errors_; }
    bool mainSceneBuilt() const { return built_; }

private:
    void BuildMainScene();
    GameSceneOptions options_;
    std::unique_ptr<ArmyBattleScene> battle_;
    Ui_Manager* ui_ = nullptr;
    OnlineFlow* online_ = nullptr;
    std::vector<std::string> errors_;
    bool built_ = false;
};

// Registers the screens' component types by name (layouts, start-up scenes).
void RegisterScreenTypes();

}  // namespace game
