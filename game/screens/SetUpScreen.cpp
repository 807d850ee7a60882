#include "game/screens/SetUpScreen.h"

#include <algorithm>

#include "game/armies/ArmyButton.h"
#include "game/armies/ArmyKinds.h"
#include "game/armies/Level_Manager.h"
#include "game/persistence/PlayerPrefs_Players.h"
#include "game/sound/Audio_Manager.h"
#include "game/screens/ScreenLayout.h"
#include "game/screens/Ui_Manager.h"
#include "game/services/LocalizationManager.h"
#include "host/core/Log.h"
#include "host/core/Template.h"
#include "host/prefs/Prefs.h"
#include "host/ui/Ui.h"

namespace game {

namespace {
constexpr const char* kQuadNames[4] = {"BackTop", "BackBottom", "FrontTop", "FrontBottom"};
constexpr float kCellGap = 2.0f;
constexpr float kEntryWidth = 96.0f, kEntryGap = 8.0f;
const host::Color kPicked{1.0f, 0.82f, 0.3f, 1.0f};
const host::Color kUnpicked{1.0f, 1.0f, 1.0f, 1.0f};
const host::Color kLockedTint{0.55f, 0.55f, 0.6f, 1.0f};

host::Image* TroopImage(const ButtonArmyValues& cell) {
    return cell.armyImage ? cell.armyImage->GetComponent<host::Image>() : nullptr;
}
}  // namespace

void SetUpScreen::Describe(host::TypeBuilder<SetUpScreen>& t) { (void)t; }

bool SetUpScreen::IsKindLocked(std::string_view kindName) { return !persistence::PlayerPrefs_Players::IsKindUnlocked(kindName); }

void SetUpScreen::Start() {
    if (!ui) return;
    press.level_Manager = level_Manager;
    press.refreshTexts = [this] { ui->SetAvailableTexts(); };
    press.showNoMoneyTips = [this] { ui->OpenToast(kFailAddTroopTip); };
    press.playerPanelActive = [] { return true; };
    enemyPress.level_Manager = level_Manager;
    enemyPress.refreshTexts = press.refreshTexts;
    enemyPress.showNoMoneyTips = press.showNoMoneyTips;
    enemyPress.playerPanelActive = [] { return false; };
    ui->onOpenSetUpArmy = [this] { Open(); };
}

void SetUpScreen::Open() {
    if (!ui || !level_Manager) return;
    if (!built_) Build();
    RefreshLocks();
    // The sandbox's enemy grid is the player's to fill; a campaign level's is the level's army.
    const GameMode mode = level_Manager->gameMode;
    if (ArmyButtonManager* m = ui->setUpArmy_Gui.enemyPanel ? ui->setUpArmy_Gui.enemyPanel->GetComponent<ArmyButtonManager>() : nullptr)
        m->SetEnabled(mode == GameMode::Custom);
    if (mode == GameMode::Custom && shownMode_ != GameMode::Custom) level_Manager->ResetEnemyButtons();
    shownMode_ = mode;
    ShowEnemyArmy();
    if (level_Manager->armyValue == Army::None || !Select(level_Manager->armyValue))
        for (const KindEntry& k : kinds)
            if (Select(k.army)) break;
}

void SetUpScreen::Build() {
    built_ = true;
    SetUpArmy_Gui& g = ui->setUpArmy_Gui;
    Level_Manager& lm = *level_Manager;
    if (!g.playerPanel || !g.enemyPanel || !g.buttonArmySample) return;
    g.buttonArmySample->SetActive(false);
    BuildSide(*g.playerPanel, lm.ButtonsPlayerValues, false);
    BuildSide(*g.enemyPanel, lm.ButtonsEnemyValues, true);
    if (ArmyButtonManager* m = g.playerPanel->GetComponent<ArmyButtonManager>()) m->uimanager = &press;
    if (ArmyButtonManager* m = g.enemyPanel->GetComponent<ArmyButtonManager>()) m->uimanager = &enemyPress;
    BuildKindBar();
}

void SetUpScreen::BuildSide(host::GameObject& panel, std::vector<ButtonArmyValues>& cells, bool enemy) {
    Level_Manager& lm = *level_Manager;
    const int s = lm.sides;
    // Whatever the grid held as plain data moves onto the cells built here.
    std::vector<ButtonArmyValues> before = cells;
    cells.clear();
    cells.reserve(static_cast<size_t>(4 * s * s));
    for (int q = 0; q < 4; ++q) {
        host::Transform* quad = panel.transform().Find(kQuadNames[q]);
        host::RectTransform* rect = quad ? quad->gameObject().GetComponent<host::RectTransform>() : nullptr;
        if (!rect) {
            host::Log::Line(std::string("SetUpScreen: no quad ") + kQuadNames[q] + " under " + panel.name);
            for (int i = 0; i < s * s; ++i) cells.emplace_back();
            continue;
        }
        // The enemy's quads sit mirrored (its front faces the player's); its columns run the same
        // way as on the field, so each cell shows where the troop will stand.
        InitButtonsArmy(quad->gameObject(), *ui->setUpArmy_Gui.buttonArmySample, static_cast<QuadID>(q), cells, s,
                        kCellGap, rect->size(), enemy, enemy ? &enemyPress : &press);
    }
    for (size_t i = 0; i < cells.size() && i < before.size(); ++i)
        if (before[i].IsOccupied()) {
            cells[i].armyValue = before[i].armyValue;
            cells[i].returnMoney = before[i].returnMoney;
            cells[i].ShowImage(true);
        }
    (enemy ? enemyShown_ : playerShown_).assign(cells.size(), Army::None);
}

void SetUpScreen::BuildKindBar() {
    SetUpArmy_Gui& g = ui->setUpArmy_Gui;
    Level_Manager& lm = *level_Manager;
    if (!g.kindContent || !g.kindSample) return;
    g.kindSample->SetActive(false);
    std::vector<const ArmyKind*> order;
    for (int i = 0; i < kArmyKindCount; ++i) {
        const ArmyKind& k = AllArmyKinds()[i];
        ArmyInspector* a = lm.ReturnArmyInspector(k.army);
        if (a && a->GO) order.push_back(&k);
    }
    std::stable_sort(order.begin(), order.end(), [&](const ArmyKind* a, const ArmyKind* b) {
        return lm.ReturnArmyInspector(a->army)->price < lm.ReturnArmyInspector(b->army)->price;
    });
    kinds.clear();
    for (const ArmyKind* k : order) {
        host::GameObject* e = host::Instantiate(*g.kindSample, &g.kindContent->gameObject().transform());
        if (!e) continue;
        e->SetActive(true);
        e->name = "kind_" + std::string(k->name);
        KindEntry entry;
        entry.army = k->army;
        entry.entry = e;
        entry.background = e->GetComponent<host::Image>();
        if (host::Transform* lock = e->transform().Find("Lock")) entry.lock = &lock->gameObject();
        if (host::Transform* p = e->transform().Find("Portrait"))
            if (host::Image* img = p->gameObject().GetComponent<host::Image>()) img->sprite = Portrait(k->army);
        if (host::Transform* t = e->transform().Find("price_Txt"))
            if (host::Text* text = t->gameObject().GetComponent<host::Text>())
                text->text = std::to_string(lm.ReturnArmyInspector(k->army)->price);
        if (host::Button* b = e->GetComponent<host::Button>()) {
            Army army = k->army;
            b->onClick.AddListener([this, army] {
                if (Select(army)) return;
                // A locked kind answers with a red flash, the notice and the cancel sound.
                auto it = std::find_if(kinds.begin(), kinds.end(), [army](const KindEntry& k) { return k.army == army; });
                if (it != kinds.end()) ui->FailBuy(it->background);
                ui->OpenToast(Tr("setup.locked"));
                if (ui->audio_Manager) ui->audio_Manager->PlayerCancel();
            });
        }
        kinds.push_back(entry);
    }
}

void SetUpScreen::RefreshLocks() {
    for (KindEntry& k : kinds) {
        const ArmyKind* kind = FindArmyKind(k.army);
        k.locked = kind && IsKindLocked(kind->name);
        // A campaign level also offers the kinds it lists as opened by then.
        const Level_Manager& lm = *level_Manager;
        if (k.locked && lm.gameMode == GameMode::Levels && lm.levelIndex >= 0 &&
            lm.levelIndex < static_cast<int>(lm.LevelsFiles.size()) &&
            lm.LevelsFiles[static_cast<size_t>(lm.levelIndex)].KindAvailable(k.army))
            k.locked = false;
        if (k.lock) k.lock->SetActive(k.locked);
    }
    // Open kinds first, each group by price (the build order).
    std::stable_partition(kinds.begin(), kinds.end(), [](const KindEntry& k) { return !k.locked; });
    float x = kEntryGap;
    for (KindEntry& k : kinds) {
        if (host::RectTransform* r = k.entry->GetComponent<host::RectTransform>()) {
            r->anchoredPosition = {x, 0};
            r->Sync();
        }
        x += kEntryWidth + kEntryGap;
    }
    if (host::RectTransform* content = ui->setUpArmy_Gui.kindContent) {
        content->sizeDelta = {x, content->sizeDelta.y};
        content->Sync();
    }
}

bool SetUpScreen::Select(Army army) {
    Level_Manager& lm = *level_Manager;
    ArmyInspector* a = lm.ReturnArmyInspector(army);
    auto it = std::find_if(kinds.begin(), kinds.end(), [army](const KindEntry& k) { return k.army == army; });
    if (!a || it == kinds.end() || it->locked) return false;
    lm.SetValuesArmyInspector(*a);
    for (KindEntry& k : kinds)
        if (k.background) k.background->color = k.army == army ? kPicked : k.locked ? kLockedTint : kUnpicked;
    return true;
}

void SetUpScreen::ShowEnemyArmy() {
    Level_Manager& lm = *level_Manager;
    if (lm.gameMode != GameMode::Levels) return;
    for (ButtonArmyValues& cell : lm.ButtonsEnemyValues) cell.Clear();
    for (const EnemyArmySetUp& e : lm.ModeEnemyArmy()) {
        int at = CellIndex(e.quadID, e.column, e.row, lm.sides);
        if (at < 0 || at >= static_cast<int>(lm.ButtonsEnemyValues.size())) continue;
        ButtonArmyValues& cell = lm.ButtonsEnemyValues[static_cast<size_t>(at)];
        cell.armyValue = e.armyValue;
        cell.ShowImage(true);
    }
}

const std::shared_ptr<host::Sprite>& SetUpScreen::Portrait(Army army) {
    static const std::shared_ptr<host::Sprite> none;
    const ArmyKind* k = FindArmyKind(army);
    if (!k) return none;
    if (portraits_.empty()) {
        portraits_.resize(kArmyKindCount);
        portraitLoaded_.assign(kArmyKindCount, false);
    }
    size_t i = static_cast<size_t>(k->index);
    if (!portraitLoaded_[i]) {
        portraits_[i] = ScreenLayouts::TroopPortrait(k->name);
        portraitLoaded_[i] = true;
    }
    return portraits_[i];
}

void SetUpScreen::SyncPictures(std::vector<ButtonArmyValues>& cells, std::vector<Army>& shown) {
    if (shown.size() != cells.size()) return;
    for (size_t i = 0; i < cells.size(); ++i) {
        Army now = cells[i].IsOccupied() ? cells[i].armyValue : Army::None;
        if (now == shown[i]) continue;
        shown[i] = now;
        if (now == Army::None) continue;
        if (host::Image* img = TroopImage(cells[i])) img->sprite = Portrait(now);
    }
}

void SetUpScreen::Update() {
    if (!built_ || !ui || !level_Manager || !ui->setUpArmy_Gui.isShown()) return;
    SyncPictures(level_Manager->ButtonsPlayerValues, playerShown_);
    SyncPictures(level_Manager->ButtonsEnemyValues, enemyShown_);
}

}  // namespace game
