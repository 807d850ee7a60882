// Battlefield looks: one design shown at a time, the menu and shop decorations, and the three
// scenery scenes loaded side by side on start and attached under their designs' roots.
#include "game/armies/Level_Manager.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/SceneManager.h"
#include "host/core/World.h"
#include "host/render/RenderSettings.h"

namespace game {

namespace {
// The scene's light, fog and sky under a design.
void ApplySceneLook(const LevelDesignValues& d) {
    // These settings are static and belong to the whole scene, so they stay in force until another
    // design is applied. Whether fog is drawn at all is not set here: only SetSceneFog switches
    // that, and a new design just changes the colour and density.
    host::RenderSettings::ambientLight = d.AmbientColor;
    host::RenderSettings::fogColor = d.FogColor;
    host::RenderSettings::fogDensity = d.FogDensity;
    host::RenderSettings::skybox = d.skyBox;
}
void SetSceneFog(bool on) { host::RenderSettings::fog = on; }
}  // namespace

void Level_Manager::SetLevelDesign(LevelDesign tempDesign) {
    // Every root is hidden before the lookup, so the previous design cannot stay visible beside
    // the new one, and a design without an entry leaves the ground empty.
    SetStateLevelDesigns(false);
    const LevelDesignValues* entry = nullptr;
    for (const LevelDesignValues& d : LevelsDesignValues)
        if (d.design == tempDesign) {
            // The first entry wins when a design is listed twice.
            entry = &d;
            break;
        }
    // On this path the light, fog, sky and levelDesign_Img keep the previous design's values; only
    // shownDesign_ tells that nothing is shown.
    if (!entry) {
        shownDesign_ = LevelDesign::None;
        return;
    }
    shownDesign_ = tempDesign;
    if (entry->levelDesignGO) entry->levelDesignGO->SetActive(true);
    levelDesign_Img = entry->levelDesignSR;
    ApplySceneLook(*entry);
}

void Level_Manager::ChangeLevelDesignCustom() {
    customDesign = NextLevelDesign(customDesign);
    SetLevelDesign(customDesign);
}

void Level_Manager::ChangeLevelDesignMultiplayer() {
    multiplayerDesign = NextLevelDesign(multiplayerDesign);
    SetLevelDesign(multiplayerDesign);
}

void Level_Manager::SetStateLevelDesigns(bool state) {
    for (const LevelDesignValues& d : LevelsDesignValues)
        if (d.levelDesignGO) d.levelDesignGO->SetActive(state);
}

void Level_Manager::SetStateFog(bool state) { SetSceneFog(state); }

void Level_Manager::SetStartMenu(bool isStartMenu) {
    // The best camera is the opposite of the menu, while the other three are switched off in both
    // directions, so a battle starts with none of them active.
    if (cameraBestGO) cameraBestGO->SetActive(!isStartMenu);
    for (host::GameObject* g : MenuGOs)
        if (g) g->SetActive(isStartMenu);
    for (host::GameObject* g : {cameraFreelookGO, cameraInputsGO, cameraTopDownGO})
        if (g) g->SetActive(false);
}

// Closing the shop turns the menu objects on. A caller that wants both hidden has to call
// SetStartMenu(false) after this, not before.
void Level_Manager::SetShopMenu(bool isShopMenu) {
    for (host::GameObject* g : ShopGOs)
        if (g) g->SetActive(isShopMenu);
    for (host::GameObject* g : MenuGOs)
        if (g) g->SetActive(!isShopMenu);
}

void Level_Manager::LoadEnvironments() {
    StartRoutine("LoadIcyAdditive", LoadIcyAdditive());
    StartRoutine("LoadLavaAdditive", LoadLavaAdditive());
    StartRoutine("LoadRuinsAdditive", LoadRuinsAdditive());
}

// The last argument is a position in LevelsDesignValues, not a LevelDesign value. SetLevelDesign
// searches by design and survives a reordering of that list, but these three would then attach
// their scenery to the wrong root.
host::Routine Level_Manager::LoadIcyAdditive() { return LoadEnvironment("Icy", "Icy Environment", 2); }
host::Routine Level_Manager::LoadLavaAdditive() { return LoadEnvironment("Lava", "Lava Environment", 3); }
host::Routine Level_Manager::LoadRuinsAdditive() { return LoadEnvironment("Ruins", "Ruins Environment", 1); }

// The coroutine keeps only the two pointers across its waits, so the strings must outlive the
// load; the callers pass literals.
host::Routine Level_Manager::LoadEnvironment(const char* scene, const char* object, int designEntry) {
    // Loads in the background; checked once per frame, starting at once.
    host::AsyncOperation load = host::SceneManager::LoadSceneAsync(scene, host::LoadSceneMode::Additive);
    while (!load.isDone()) co_await host::NextFrame();
    if (load.failed()) {
        host::Log::Line(std::string("Level_Manager: no scenery scene \"") + scene + "\"");
        co_return;
    }
    host::GameObject* scenery = gameObject().world().Find(object);
    if (!scenery) {
        // Without its scenery the design still shows its own ground, light and fog.
        host::Log::Line(std::string("Level_Manager: no \"") + object + "\" in the scene \"" + scene + "\"");
        co_return;
    }
    // The size test comes first so that the index is valid when the root is read: entry 3 needs a
    // list of at least four.
    if (designEntry >= static_cast<int>(LevelsDesignValues.size()) ||
        !LevelsDesignValues[static_cast<size_t>(designEntry)].levelDesignGO) {
        host::Log::Line(std::string("Level_Manager: no design root for \"") + object + "\"");
        co_return;
    }
    // The design switches touch only the roots, so the scenery has to hang under one to be shown
    // and hidden with its design.
    scenery->transform().SetParent(&LevelsDesignValues[static_cast<size_t>(designEntry)].levelDesignGO->transform());
}

}  // namespace game
