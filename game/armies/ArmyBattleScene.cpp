#include "game/armies/ArmyBattleScene.h"

#include <nlohmann/json.hpp>

#include "game/armies/Level_Manager.h"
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
constexpr const char* kManagerTemplate = "Armies/Level_Manager";

// The authored manager with the unit template of every kind that has none in this build left
// empty, so the rest of the file (grid, looks, decorations) still loads. Null when the file
// is missing or bad for another reason.
std::shared_ptr<host::Template> ManagerWithoutMissingUnits() {
    auto text = host::Resources::ReadFile(kManagerTemplate, {".json"}, "army manager");
    if (!text) return nullptr;
    nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
    if (doc.is_discarded() || !doc.contains("components") || !doc["components"].is_array() ||
        doc["components"].empty() || !doc["components"][0].contains("fields"))
        return nullptr;
    nlohmann::json& fields = doc["components"][0]["fields"];
    for (int k = 0; k < kArmyKindCount; ++k) {
        std::string name(AllArmyKinds()[k].name);
        if (!fields.contains(name) || !fields[name].is_object()) continue;
        nlohmann::json& rec = fields[name];
        if (rec.contains("GO") && rec["GO"].is_string() &&
            !host::Resources::Resolve(rec["GO"].get<std::string>(), {".json"}))
            rec["GO"] = nullptr;
    }
    return host::Template::FromJson(doc.dump(), kManagerTemplate);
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
    if (!manager_)
        if (auto t = ManagerWithoutMissingUnits()) {
            host::GameObject* g = host::Instantiate(*t, &holder_->transform());
            manager_ = g ? g->GetComponent<Level_Manager>() : nullptr;
            fromTemplate_ = manager_ != nullptr;
        }
    if (!manager_ && !BuildInCode(error)) return false;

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

bool ArmyBattleScene::BuildInCode(std::string& error) {
    host::World& world = session_.world();
    host::GameObject& g = world.CreateObject("Level_Manager", &holder_->transform());
    g.SetTag("Level_Manager");
    manager_ = &g.AddComponent<Level_Manager>();
    Level_Manager& lm = *manager_;

    // The catalogue's values and the grid settings from the authored file.
    auto text = host::Resources::ReadFile(kManagerTemplate, {".json"}, "army manager");
    nlohmann::json fields;
    if (text) {
        nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
        if (!doc.is_discarded() && doc.contains("components") && doc["components"].is_array() &&
            !doc["components"].empty())
            fields = doc["components"][0].value("fields", nlohmann::json::object());
    }
    auto number = [&](const char* key, auto fallback) {
        return fields.contains(key) && fields[key].is_number() ? fields[key].get<decltype(fallback)>() : fallback;
    };
    lm.troopsNumber = number("troopsNumber", lm.troopsNumber);
    lm.bossesNumber = number("bossesNumber", lm.bossesNumber);
    lm.sides = number("sides", lm.sides);
    lm.offsetQuad = number("offsetQuad", lm.offsetQuad);
    lm.xBalance = number("xBalance", lm.xBalance);

    for (int k = 0; k < kArmyKindCount; ++k) {
        const ArmyKind& kind = AllArmyKinds()[k];
        ArmyInspector& inspector = *lm.ReturnArmyInspector(kind.army);
        inspector.army = kind.army;
        std::string name(kind.name);
        if (fields.contains(name) && fields[name].is_object()) {
            const nlohmann::json& rec = fields[name];
            inspector.price = rec.value("price", 0);
            inspector.counterMax = rec.value("counterMax", 0);
            inspector.legendary = rec.value("legendary", false);
            inspector.SP = rec.value("SP", std::string());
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
    (void)error;
    return true;
}

}  // namespace game
