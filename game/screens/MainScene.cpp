/*
 * Registers the component types and three scene builders, then assembles the main scene when the
 * scene manager asks for it. The build runs in dependency order: saved state, battle, sounds,
 * screens, online flow, cameras, shop and the small overlay panels. Objects whose components need
 * references are created inactive and switched on once those are set. Problems are collected in
 * one error list; only a battle that cannot be built stops the assembly, while a missing layout
 * leaves null pointers that the components check.
 */
#include "game/screens/MainScene.h"

#include <vector>

#include "game/armies/Level_Manager.h"
#include "game/battle/BotInfo.h"
#include "game/battle/GameController.h"
#include "game/battle/units/PlayerMovement.h"
#include "game/persistence/FirstSave_SetUp.h"
#include "game/armies/RegisterTypes.h"
#include "game/battle/RegisterTypes.h"
#include "game/persistence/RegisterTypes.h"
#include "game/armies/ArmyKinds.h"
#include "game/screens/BonusPanels.h"
#include "game/screens/Panels.h"
#include "game/screens/BattleCodeBox.h"
#include "game/screens/ScreenLayout.h"
#include "game/screens/OnlineFlow.h"
#include "game/screens/StartUp.h"
#include "game/screens/SetUpScreen.h"
#include "game/screens/Ui_Manager.h"
#include "game/services/Constant.h"
#include "game/services/DevTools.h"
#include "game/shop/BattleAids.h"
#include "game/shop/GamePlayerUnlock.h"
#include "game/shop/Shop_Manager.h"
#include "game/services/LocalizationManager.h"
#include "game/sound/AudioBattleManager.h"
#include "game/sound/Audio_Manager.h"
#include "game/sound/SoundSystem.h"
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
    // The flag is shared by the whole process, so calling this again, from another GameScenes for
    // instance, registers nothing twice.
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
    host::TypeRegistry::Register<LoadingShow>("LoadingShow");
    host::TypeRegistry::Register<LoadingShow_Button>("LoadingShow_Button");
    host::TypeRegistry::Register<MessageClose>("MessageClose");
    host::TypeRegistry::Register<ShowReward>("ShowReward");
    host::TypeRegistry::Register<GameReward>("GameReward");
    host::TypeRegistry::Register<GamePlayerUnlock>("GamePlayerUnlock");
    host::TypeRegistry::Register<NextLevelButton>("NextLevelButton");
    host::TypeRegistry::Register<sound::SoundSystem>("SoundSystem");
    host::TypeRegistry::Register<sound::SoundSwitch>("SoundSwitch");
    host::TypeRegistry::Register<sound::MusicManager>("MusicManager");
    host::TypeRegistry::Register<Ui_Manager>("Ui_Manager");
    host::TypeRegistry::Register<SetUpScreen>("SetUpScreen");
    host::TypeRegistry::Register<sound::Audio_Manager>("Audio_Manager");
    host::TypeRegistry::Register<Constant>("Constant");
}

GameScenes::GameScenes() = default;
GameScenes::~GameScenes() = default;

void GameScenes::Register(const GameSceneOptions& options) {
    options_ = options;
    // Layouts name their components as text, so the types have to be known before any scene
    // builder loads one.
    RegisterScreenTypes();
    // The pictures' nine-slice borders must be known before the first layout loads one.
    std::vector<std::string> artErrors;
    ScreenLayouts::RegisterArt(artErrors);
    for (const std::string& e : artErrors) errors_.push_back(e);
    // The store channel's bridge lives for the whole run.
    host::GameObject& bridge = host::World::Current().CreateObject("Constant");
    bridge.AddComponent<Constant>().channel = options.channel;
    // The run's one global sound switch, for authored buttons (SoundSwitch); it leaves the
    // sources alone until one is pressed, so the settings' switches stay in charge.
    bridge.AddComponent<sound::SoundSystem>();
    bridge.DontDestroyOnLoad();

    // The three builders hold this object's address and run later, at scene load, so the
    // GameScenes must outlive every load of these scenes.
    host::SceneManager::RegisterScene("health", [this] {
        host::GameObject& g = host::World::Current().CreateObject("Health");
        auto& h = g.AddComponent<Health>();
        ScreenLoad s{"Ui/Health.json", ScreenLayouts::Load("Ui/Health", nullptr, errors_), &errors_};
        // A layout that failed to load leaves the component in place with no panel; the reason is
        // already in errors_.
        if (s.root) h.health = s.Object("health");
        // The loading overlay of the whole run starts here, so the notice itself is not covered.
        ScreenLoad o{"Ui/LoadingShow.json", ScreenLayouts::Load("Ui/LoadingShow", nullptr, errors_), &errors_};
        if (o.root) {
            auto& show = o.root->AddComponent<LoadingShow>();
            show.objectToActivate = o.Object("loadingShow_Overlay");
            show.progressBar = o.Get<host::Slider>("loadingShow_Overlay/Safe/progressBar", "Slider");
            show.imageToReplace = o.Get<host::Image>("loadingShow_Overlay/Safe/Portrait", "Image");
            // Kinds without a portrait are passed over, so the overlay's list holds no null
            // pictures; only a completely empty list is reported as an error.
            for (int i = 0; i < kArmyKindCount; ++i)
                if (auto sprite = ScreenLayouts::TroopPortrait(AllArmyKinds()[i].name)) show.randomSprites.push_back(sprite);
            if (show.randomSprites.empty()) o.Error("no troop portraits for the overlay (Ui/Portraits)");
        }
    });
    host::SceneManager::RegisterScene("Loading", [this] {
        host::GameObject& g = host::World::Current().CreateObject("LoadingScene");
        auto& ls = g.AddComponent<LoadingScene>();
        ScreenLoad s{"Ui/LoadingScene.json", ScreenLayouts::Load("Ui/LoadingScene", nullptr, errors_), &errors_};
        // Without its layout the scene still has its LoadingScene component, with all four
        // references null.
        if (!s.root) return;
        ls.termsPanel = s.Object("Safe/termsPanel");
        ls.loadingBar = s.Get<host::Image>("Safe/Bar/loadingBar", "Image");
        ls.terms_Btn = s.Get<host::Button>("Safe/termsPanel/Panel/terms_Btn", "Button");
        ls.accept_Btn = s.Get<host::Button>("Safe/termsPanel/Panel/accept_Btn", "Button");
    });
    host::SceneManager::RegisterScene("MainScene", [this] { BuildMainScene(); });
}

void GameScenes::BuildMainScene() {
    host::World& world = host::World::Current();
    // The scene can be built more than once. Clearing both pointers first means that an early
    // return below leaves null rather than the address of a component from the previous build.
    ui_ = nullptr;
    online_ = nullptr;
    // First-run creation of the saved keys comes before anything that reads one.
    // The shop's troop list is authored content (Managers/Players); its entries' states are
    // created and loaded with the rest of the saved keys. Its models are unit templates, whose
    // types must be known first.
    battle::RegisterTypes();
    host::GameObject& saves = world.CreateObject("FirstSave_SetUp");
    // Kept inactive until the troop list is attached, so the first-run set-up does not begin
    // without the list whose entries it has to create and load.
    saves.SetActive(false);
    auto& first = saves.AddComponent<persistence::FirstSave_SetUp>();
    persistence::PlayerPrefs_Players* players = nullptr;
    // The list is made as a child of the inactive object, so it too waits for the activation
    // below.
    if (host::GameObject* list = host::Instantiate(host::Template::LoadAsset("Managers/Players"), &saves.transform()))
        players = list->GetComponent<persistence::PlayerPrefs_Players>();
    // An empty list component takes the place of a missing one. The shop and the screen manager
    // are handed this pointer further down, so it must not be null; the error tells why the shop
    // has no troops.
    if (!players) {
        errors_.push_back("Managers/Players.json: the shop's troop list could not be loaded");
        players = &saves.AddComponent<persistence::PlayerPrefs_Players>();
    }
    first.playerPrefs_Players = players;
    saves.SetActive(true);

    // Assigning here also destroys the battle scene left over from an earlier build, if there was
    // one.
    battle_ = std::make_unique<ArmyBattleScene>(world);
    ArmySceneOptions so;
    so.battle.seed = options_.seed;
    so.troopsNumber = options_.troopsNumber;
    so.bossesNumber = options_.bossesNumber;
    std::string error;
    // Everything after this point takes references from the battle's managers, so there is nothing
    // to assemble without them. ui() then stays null and errors() carries the reason.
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
    // Switched on at the very end, when its sources exist and the screens have been given their
    // pointer to it.
    audio.SetActive(false);
    auto& am = audio.AddComponent<sound::Audio_Manager>();
    std::vector<std::string> missing;
    am.CreateSources(missing);
    // A sound the content lacks is a fault of the build, like a missing picture.
    for (const std::string& m : missing) errors_.push_back(m + ": the sound is missing");

    // The screens, under the root canvas, inactive until every reference is set.
    host::GameObject& holder = world.CreateObject("Ui");
    holder.SetActive(false);
    // The canvas hangs under the inactive holder, so every screen later loaded into it stays
    // asleep until the holder is activated.
    host::GameObject* canvas = host::Instantiate(host::Template::LoadAsset("Ui/Canvas"), &holder.transform());
    host::GameObject& mgr = world.CreateObject("Ui_Manager", &holder.transform());
    mgr.SetTag("Ui_Manager");
    Ui_Manager& ui = mgr.AddComponent<Ui_Manager>();
    ui.Canvas = canvas;
    ui.level_Manager = &lm;
    ui.gc = &gc;
    ui.audio_Manager = &am;
    ui.audioBattleManager = gc.audioBattleManager;
    // The links run both ways: the battle and the level manager report back to the screens that
    // drive them. They have to be set before the holder wakes.
    gc.ui_Manager = &ui;
    lm.ui_Manager = &ui;
    // A missing canvas is recorded but does not end the build; the overlay panels below are
    // skipped in that case.
    if (!canvas) errors_.push_back("Ui/Canvas.json: the root canvas could not be loaded");
    if (!ui.LoadScreens())
        for (const std::string& e : ui.loadErrors) errors_.push_back(e);
    SetUpScreen& setUp = mgr.AddComponent<SetUpScreen>();
    setUp.ui = &ui;
    setUp.level_Manager = &lm;
    // Online play: the connection delivers its events every frame; the flow drives the screens.
    ConnectionScreen& connection = mgr.AddComponent<ConnectionScreen>();
    connection.version = options_.version;
    // A given host replaces the built-in endpoints for this run. With only TCP port 7000 set, UDP
    // becomes 7000 and WebSocket 7001; a UDP or WebSocket port above 0 is used as it is.
    if (!options_.serverHost.empty()) {
        const std::string& h = options_.serverHost;
        int tcp = options_.serverPort;
        connection.isLocal = true;
        connection.serverInfo.SERVER_LOCAL = {h, tcp, h, options_.serverUdpPort > 0 ? options_.serverUdpPort : tcp,
                                              options_.serverWsPort > 0 ? options_.serverWsPort : tcp + 1};
    }
    OnlineFlow& online = mgr.AddComponent<OnlineFlow>();
    online.ui = &ui;
    online.level_Manager = &lm;
    online.setUpScreen = &setUp;
    online.connectionScreen = &connection;
    // The details are already in errors_, and the build goes on so that play against the computer
    // still has its screens.
    if (!online.LoadScreens(errors_)) host::Log::Line("MainScene: the online screens did not load");
    online_ = &online;
    // The battle screen's cameras, sticks, live numbers, time controls and statistics; the
    // menu shows and hides the cameras with the battle.
    BattleWatch watch = BuildBattleWatch(world, gc, &ui, &lm);
    for (const std::string& e : watch.errors) errors_.push_back(e);
    // The same seed the battle scene was given above, so a run started with a fixed seed stays
    // repeatable from the screens too.
    ui.nextBattleSeed = options_.seed;
    lm.SetStartMenu(true);
    lm.SetLevelDesign(LevelDesign::None);
    // The shop's models stand on the shop stage, which shows only while the shop is open.
    Shop_Manager& shop = mgr.AddComponent<Shop_Manager>();
    shop.ui_Manager = &ui;
    shop.level_Manager = &lm;
    shop.playerPrefs_Players = players;
    shop.audio_Manager = &am;
    // The first stage that exists is used and later ones are ignored. Its child "Model Spot" is
    // preferred as the place for the models; without one they stand at the stage's own origin.
    for (host::GameObject* stage : lm.ShopGOs)
        if (stage && !shop.stage) {
            host::Transform* spot = stage->transform().Find("Model Spot");
            shop.stage = spot ? spot : &stage->transform();
        }
    ui.shop_Manager = &shop;
    if (options_.devTools) mgr.AddComponent<DevTools>();
    // The sandbox's battle-code box, over the set-up screen.
    BattleCodeBox& codeBox = mgr.AddComponent<BattleCodeBox>();
    codeBox.ui = &ui;
    // With no canvas or no layout the box keeps a null panel, and its Update then returns at once
    // every frame.
    if (canvas)
        if (host::GameObject* panel = ScreenLayouts::Load("Ui/CodeBox", &canvas->transform(), errors_)) {
            codeBox.panel = panel;
            // A path that is absent from the layout gives null instead of an error; BattleCodeBox
            // checks each pointer before it wires or uses it.
            auto button = [panel](const char* path) -> host::Button* {
                host::Transform* t = panel->transform().Find(path);
                return t ? t->gameObject().GetComponent<host::Button>() : nullptr;
            };
            if (host::Transform* f = panel->transform().Find("Safe/CodePanel/Panel/code_Field"))
                codeBox.code_Field = f->gameObject().GetComponent<host::InputField>();
            if (host::Transform* p = panel->transform().Find("Safe/CodePanel")) codeBox.codePanel = &p->gameObject();
            codeBox.code_Btn = button("Safe/code_Btn");
            codeBox.codeWatch_Btn = button("Safe/CodePanel/Panel/codeWatch_Btn");
            codeBox.codeClose_Btn = button("Safe/CodePanel/Panel/codeClose_Btn");
            // Hidden to begin with; the box's own Update shows it when the sandbox's set-up screen
            // is open.
            panel->SetActive(false);
        }
    // The battle aids' buttons: their own small canvas over the battle screen.
    BattleAids& aids = mgr.AddComponent<BattleAids>();
    aids.ui = &ui;
    aids.level_Manager = &lm;
    aids.gc = &gc;
    if (canvas) {
        if (host::GameObject* panel = ScreenLayouts::Load("Ui/Aids", &canvas->transform(), errors_)) {
            // All of the aids' controls stand under one column, so callers pass only the part of
            // the path below it.
            auto find = [panel](const char* name) { return panel->transform().Find(std::string("Safe/Column/") + name); };
            auto button = [&find](const char* name) -> host::Button* {
                host::Transform* t = find(name);
                return t ? t->gameObject().GetComponent<host::Button>() : nullptr;
            };
            aids.panel = panel;
            aids.herd_Btn = button("herd_Btn");
            aids.wipe_Btn = button("wipe_Btn");
            aids.summon_Btn = button("summon_Btn");
            if (host::Transform* t = find("summonRest")) aids.summonRest = &t->gameObject();
            if (host::Transform* t = find("summonRest/rest_Txt")) aids.rest_Txt = t->gameObject().GetComponent<host::Text>();
            // The callback holds a reference to aids, which is sound because both components sit
            // on the same object and end together. It clears a summoned boss when the player
            // leaves the battle.
            ui.onLeaveBattle = [&aids] { aids.DestoryBoss(); };
            panel->SetActive(false);
        }
    }
    ui.playerPrefs_Players = players;
    // The sounds wake before the screens that play them, and the screens wake only now that every
    // reference above is set.
    audio.SetActive(true);
    holder.SetActive(true);
    // Published last, so a caller that sees a non-null ui() or mainSceneBuilt() gets a fully wired
    // scene.
    ui_ = &ui;
    built_ = true;
}

}  // namespace game
