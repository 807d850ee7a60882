#include "game/armies/ArmyBattleScene.h"

#include <nlohmann/json.hpp>

#include "game/armies/Level_Manager.h"
#include "game/armies/ManagerFile.h"
#include "game/armies/RegisterTypes.h"
#include "game/battle/ArmyFile.h"
#include "game/battle/GameController.h"
#include "host/core/LayerMask.h"
#include "host/core/Log.h"
#include "host/core/Resources.h"
#include "host/core/Template.h"
#include "host/core/World.h"

namespace game {

namespace {
constexpr const char* kManagerTemplate = "Managers/Level_Manager";

// The authored manager with the unit template of every kind that has none in this build left
// empty, so the rest of the file (grid, looks, decorations) still loads. Null when the file
// is missing or bad for another reason.
std::shared_ptr<host::Template> ManagerWithoutMissingUnits(ManagerFile& file) {
    nlohmann::json& fields = file.fields();
    for (int k = 0; k < kArmyKindCount; ++k) {
        const ManagerFileKind& kind = file.kinds[static_cast<size_t>(k)];
        if (kind.GO && !host::Resources::Resolve(*kind.GO, {".json"})) fields[std::string(AllArmyKinds()[k].name)]["GO"] = nullptr;
    }
    return host::Template::FromJson(file.document.dump(), kManagerTemplate);
}

// The file's plain values; false with `error` when it is there but holds a bad one. A missing
// file leaves `file` empty (the scene then uses the manager's own defaults).
bool ReadManagerFile(ManagerFile& file, bool& found, std::string& error) {
    found = false;
    auto text = host::Resources::ReadFile(kManagerTemplate, {".json"}, "army manager");
    if (!text) return true;
    found = true;
    return ManagerFile::Parse(*text, std::string(kManagerTemplate) + ".json", file, error);
}
}  // namespace

ArmyBattleScene::ArmyBattleScene() = default;
ArmyBattleScene::ArmyBattleScene(host::World& world) : session_(world) {}
ArmyBattleScene::~ArmyBattleScene() = default;

bool ArmyBattleScene::Build(const ArmySceneOptions& options, std::string& error) {
    options_ = options;
    return session_.Prepare(*this, options.battle, error);
}

bool ArmyBattleScene::Start(ArmyDeal deal, uint64_t seed, std::string& error) {
    deal_ = std::move(deal);
    return session_.Deal(seed, error);
}

bool ArmyBattleScene::Spawn(BattleSession&, std::string& error) {
    if (!deal_) {
        error = "no army to deal";
        return false;
    }
    if (!deal_(*manager_, error)) return false;
    LevelDesign look = session_.settings().look;
    if (manager_->shownDesign() != look) manager_->SetLevelDesign(look);
    return true;
}

bool ArmyBattleScene::Prepare(BattleSession& session, std::string& error) {
    armies::RegisterTypes();
    host::World& world = session.world();
    GameController* controller = &session.controller();

    // The manager is made under an inactive holder so its authored values can be adjusted
    // before its start-up runs on activation.
    holder_ = &world.CreateObject("Main Scene");
    holder_->SetActive(false);
    if (auto t = host::Resources::Load<host::Template>(kManagerTemplate)) {
        host::GameObject* g = host::Instantiate(*t, &holder_->transform());
        manager_ = g ? g->GetComponent<Level_Manager>() : nullptr;
        fromTemplate_ = manager_ != nullptr;
    }
    if (!manager_) {
        // A file that does not load as a template must still be one whose values can be read.
        ManagerFile file;
        bool found = false;
        if (!ReadManagerFile(file, found, error)) return false;
        if (found)
            if (auto t = ManagerWithoutMissingUnits(file)) {
                host::GameObject* g = host::Instantiate(*t, &holder_->transform());
                manager_ = g ? g->GetComponent<Level_Manager>() : nullptr;
                fromTemplate_ = manager_ != nullptr;
            }
        if (!manager_) BuildInCode(file);
    }

    kindsAvailable_ = 0;
    for (int k = 0; k < kArmyKindCount; ++k)
        if (manager_->ReturnArmyInspector(AllArmyKinds()[k].army)->GO) ++kindsAvailable_;
    if (kindsAvailable_ == 0) {
        error = "no unit template loads";
        return false;
    }
    if (options_.troopsNumber >= 0) manager_->troopsNumber = options_.troopsNumber;
    if (options_.bossesNumber >= 0) manager_->bossesNumber = options_.bossesNumber;
    manager_->gc = controller;
    holder_->SetActive(true);
    return true;
}

void ArmyBattleScene::BuildInCode(const ManagerFile& file) {
    host::World& world = session_.world();
    host::GameObject& g = world.CreateObject("Level_Manager", &holder_->transform());
    g.SetTag("Level_Manager");
    manager_ = &g.AddComponent<Level_Manager>();
    Level_Manager& lm = *manager_;

    // The catalogue's values and the grid settings from the authored file.
    lm.troopsNumber = file.troopsNumber.value_or(lm.troopsNumber);
    lm.bossesNumber = file.bossesNumber.value_or(lm.bossesNumber);
    lm.sides = file.sides.value_or(lm.sides);
    lm.offsetQuad = file.offsetQuad.value_or(lm.offsetQuad);
    lm.xBalance = file.xBalance.value_or(lm.xBalance);
    if (file.levelsTable) lm.levelsTable = *file.levelsTable;

    for (int k = 0; k < kArmyKindCount; ++k) {
        const ArmyKind& kind = AllArmyKinds()[k];
        ArmyInspector& inspector = *lm.ReturnArmyInspector(kind.army);
        inspector.army = kind.army;
        const ManagerFileKind& rec = file.kinds[static_cast<size_t>(k)];
        if (rec.present) {
            inspector.price = rec.price;
            inspector.counterMax = rec.counterMax;
            inspector.legendary = rec.legendary;
            inspector.SP = rec.SP;
        }
        std::string path = UnitTemplatePath(kind.army);
        if (host::Resources::Resolve(path, {".json"})) inspector.GO = host::Resources::Load<host::Template>(path);
    }

    // The eight quads as authored: 12 x 12, back quads behind the front ones, fronts 12 apart.
    host::GameObject& field = world.CreateObject("Battlefield", &holder_->transform());
    const struct {
        QuadID id;
        float x, z;
    } layout[4] = {{QuadID::BackTop, -24, 6}, {QuadID::BackBottom, -24, -6}, {QuadID::FrontTop, -12, 6},
                   {QuadID::FrontBottom, -12, -6}};
    for (int side = 0; side < 2; ++side)
        for (const auto& q : layout) {
            host::GameObject& ground = world.CreateObject(std::string(side == 0 ? "Player" : "Enemy") +
                                                                QuadIDNames()[static_cast<size_t>(q.id)].first,
                                                            &field.transform());
            ground.transform().SetPosition({side == 0 ? q.x : -q.x, 0.0f, q.z});
            ground.transform().SetLocalScale({12, 1, 12});
            QuadValues v;
            v.Quad = &ground;
            v.quadID = q.id;
            (side == 0 ? lm.PlayerQuadsValues : lm.EnemyQuadsValues).push_back(v);
        }
}

}  // namespace game
