#include "game/screens/MainScene.h"

#include <vector>

#include "game/armies/Level_Manager.h"
#include "game/battle/BotInfo.h"
#include "game/battle/GameController.h"
#include "game/battle/units/PlayerMovement.h"
#include "game/persistence/FirstSave_SetUp.h"
#include "game/armies/RegisterTypes.h"
#include "game/persistence/RegisterTypes.h"
#include "game/screens/ScreenLayout.h"
#include "game/screens/StartUp.h"
#include "game/screens/SetUpScreen.h"
#include "game/screens/Ui_Manager.h"
#include "game/services/Constant.h"
#include "game/services/LocalizationManager.h"
#include "game/sound/AudioBattleManager.h"
#include "game/sound/Audio_Manager.h"
#include "game/watch/BattleWatch.h"
#include "host/audio/AudioSource.h"
#include "host/core/Fields.h"
#include "host/core/Log.h"
#include "host/core/Resources.h"
#include "host/core/SceneManager.h"
#include "host/core/Template.h"
#include "host/core/World.h"
#include "host/input/Input.h"
#include "host/render/Camera.h"
#include "host/ui/Ui.h"

namespace game {

void RegisterScreenTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    host::RegisterUiTypes();
    host::RegisterAudioTypes();
    persistence::RegisterTypes();
    armies::RegisterTypes();  // the set-up screen's grid cells and their touch
    host::TypeRegistry::Register<LocalizationText>("LocalizationText");
    host::TypeRegistry::Register<Health>("Health");
    host::TypeRegistry::Register<LoadingScene>("LoadingScene");
    host::TypeRegistry::Register<LoadingAnimation>("LoadingAnimation");
    host::TypeRegistry::Register<Ui_Manager>("Ui_Manager");
    host::TypeRegistry::Register<SetUpScreen>("SetUpScreen");
    host::TypeRegistry::Register<sound::Audio_Manager>("Audio_Manager");
    host::TypeRegistry::Register<Constant>("Constant");
}

GameScenes::GameScenes() = default;
GameScenes::~GameScenes() = default;

void GameScenes::Register(const GameSceneOptions& options) {
    options_ = options;
    RegisterScreenTypes();
    // The pictures' nine-slice borders must be known before the first layout loads one.
    std::vector<std::string> artErrors;
    ScreenLayouts::RegisterArt(artErrors);
    for (const std::string& e : artErrors) errors_.push_back(e);
    // The store channel's bridge lives for the whole run.
    host::GameObject& bridge = host::World::Current().CreateObject("Constant");
    bridge.AddComponent<Constant>().channel = options.channel;
    bridge.DontDestroyOnLoad();

    host::SceneManager::RegisterScene("health", [this] {
        host::GameObject& g = host::World::Current().CreateObject("Health");
        auto& h = g.AddComponent<Health>();
        if (host::GameObject* canvas = ScreenLayouts::Load("Ui/Health", nullptr, errors_)) {
            host::Transform* notice = canvas->transform().Find("health");
            h.health = notice ? &notice->gameObject() : nullptr;
        }
    });
    host::SceneManager::RegisterScene("Loading", [this] {
        host::GameObject& g = host::World::Current().CreateObject("LoadingScene");
        auto& ls = g.AddComponent<LoadingScene>();
        if (host::GameObject* canvas = ScreenLayouts::Load("Ui/LoadingScene", nullptr, errors_)) {
            auto find = [canvas](const char* p) -> host::GameObject* {
                host::Transform* x = canvas->transform().Find(p);
                return x ? &x->gameObject() : nullptr;
            };
            ls.termsPanel = find("Safe/termsPanel");
            if (host::GameObject* b = find("Safe/Bar/loadingBar")) ls.loadingBar = b->GetComponent<host::Image>();
            if (host::GameObject* b = find("Safe/termsPanel/Panel/terms_Btn")) ls.terms_Btn = b->GetComponent<host::Button>();
            if (host::GameObject* b = find("Safe/termsPanel/Panel/accept_Btn")) ls.accept_Btn = b->GetComponent<host::Button>();
        }
    });
    host::SceneManager::RegisterScene("MainScene", [this] { BuildMainScene(); });
}

void GameScenes::BuildMainScene() {
    host::World& world = host::World::Current();
    ui_ = nullptr;
    // First-run creation of the saved keys comes before anything that reads one.
    host::GameObject& saves = world.CreateObject("FirstSave_SetUp");
    saves.SetActive(false);
    auto& players = saves.AddComponent<persistence::PlayerPrefs_Players>();
    saves.AddComponent<persistence::FirstSave_SetUp>().playerPrefs_Players = &players;
    saves.SetActive(true);

    battle_ = std::make_unique<ArmyBattleScene>(world);
    ArmySceneOptions so;
    so.battle.seed = options_.seed;
    so.troopsNumber = options_.troopsNumber;
    so.bossesNumber = options_.bossesNumber;
    std::string error;
    if (!battle_->Build(so, error)) {
        errors_.push_back("MainScene: no battle (" + error + ")");
        return;
    }
    Level_Manager& lm = battle_->manager();
    GameController& gc = battle_->controller();
    lm.SetStateFog(true);

    host::GameObject& sun = world.CreateObject("Directional Light");
    sun.transform().SetEulerAngles({52, -35, 0});
    sun.AddComponent<host::Light>().intensity = 0.8f;

    // Sounds: the interface's and the music, made before the screens so every button clicks.
    host::GameObject& audio = world.CreateObject("Audio_Manager");
    audio.SetActive(false);
    auto& am = audio.AddComponent<sound::Audio_Manager>();
    std::vector<std::string> missing;
    am.CreateSources(missing);
    for (const std::string& m : missing) host::Log::Line("Audio_Manager: no sound at " + m);

    // The screens, under the root canvas, inactive until every reference is set.
    host::GameObject& holder = world.CreateObject("Ui");
    holder.SetActive(false);
    host::GameObject* canvas = host::Instantiate(host::Template::LoadAsset("Ui/Canvas"), &holder.transform());
    host::GameObject& mgr = world.CreateObject("Ui_Manager", &holder.transform());
    mgr.SetTag("Ui_Manager");
    Ui_Manager& ui = mgr.AddComponent<Ui_Manager>();
    ui.Canvas = canvas;
    ui.level_Manager = &lm;
    ui.gc = &gc;
    ui.audio_Manager = &am;
    ui.audioBattleManager = gc.audioBattleManager;
    gc.ui_Manager = &ui;
    lm.ui_Manager = &ui;
    if (!canvas) errors_.push_back("Ui/Canvas.json: the root canvas could not be loaded");
    if (!ui.LoadScreens())
        for (const std::string& e : ui.loadErrors) errors_.push_back(e);
    SetUpScreen& setUp = mgr.AddComponent<SetUpScreen>();
    setUp.ui = &ui;
    setUp.level_Manager = &lm;
    // The battle screen's cameras, sticks, live numbers, time controls and statistics; the
    // menu shows and hides the cameras with the battle.
    BattleWatch watch = BuildBattleWatch(world, gc, &ui, &lm);
    for (const std::string& e : watch.errors) errors_.push_back(e);
    ui.nextBattleSeed = options_.seed;
    lm.SetStartMenu(true);
    lm.SetLevelDesign(LevelDesign::None);
    audio.SetActive(true);
    holder.SetActive(true);
    ui_ = &ui;
    built_ = true;
}

}  // namespace game
