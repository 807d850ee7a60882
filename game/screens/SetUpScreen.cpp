/*
 * Runs the army set-up screen: it builds both grids and the bar of troop kinds, and turns taps and
 * drags into troop placements. Start connects the press rules and the opening hook; the first Open
 * builds the cells and entries, and each Open then resets the zoom and shows the level.
 * Level_Manager owns the cells and the picked kind, so input changes them there, through
 * SetUpPress or Select. Update then polls that state each frame while the screen shows and brings
 * layout, counters and pictures into line. KindDrag passes a drag off the bar to BeginCarry,
 * MoveCarry and DropCarry, in that order.
 */
#include "game/screens/SetUpScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/armies/ArmyButton.h"
#include "game/armies/ArmyKinds.h"
#include "game/armies/Level_Manager.h"
#include "game/persistence/PlayerPrefs_Players.h"
#include "game/sound/Audio_Manager.h"
#include "game/screens/ScreenLayout.h"
#include "game/screens/Ui_Manager.h"
#include "game/services/LocalizationManager.h"
#include "game/sound/Audio_Manager.h"
#include "host/core/Log.h"
#include "host/core/Template.h"
#include "host/prefs/Prefs.h"
#include "host/ui/Layout.h"
#include "host/ui/Ui.h"

namespace game {

namespace {
// The position in this list is the quad's number throughout: it is cast to QuadID, indexes the
// corner table in LayoutGrid and is the value kept in zoomed_. Reordering the names alone would
// put troops in the wrong quad.
constexpr const char* kQuadNames[4] = {"BackTop", "BackBottom", "FrontTop", "FrontBottom"};
constexpr float kCellGap = 2.0f;
constexpr float kEntryWidth = 96.0f, kEntryGap = 8.0f;
const host::Color kPicked{1.0f, 0.82f, 0.3f, 1.0f};
const host::Color kUnpicked{1.0f, 1.0f, 1.0f, 1.0f};
const host::Color kLockedTint{0.55f, 0.55f, 0.6f, 1.0f};

// A cell without a troop picture object gives null, which the caller takes as nothing to draw.
host::Image* TroopImage(const ButtonArmyValues& cell) {
    return cell.armyImage ? cell.armyImage->GetComponent<host::Image>() : nullptr;
}
}  // namespace

void SetUpScreen::Describe(host::TypeBuilder<SetUpScreen>& t) { (void)t; }

void KindDrag::Describe(host::TypeBuilder<KindDrag>& t) { t.field("carrying", &KindDrag::carrying); }

// The first movement decides what the whole drag does. A move of (10, -30) is mostly vertical and
// lifts the kind off the bar; (30, 10), or an exact diagonal, scrolls the bar.
void KindDrag::OnBeginDrag(host::PointerEventData& e) {
    const host::Vector2 moved = e.position - e.pressPosition;
    // BeginCarry stands last because it has effects: it changes the selection or shows the locked
    // notice, which a sideways scroll must not do. When it refuses a locked kind, the drag goes to
    // the bar instead.
    carrying = screen && std::fabs(moved.y) > std::fabs(moved.x) && screen->BeginCarry(army);
    if (carrying)
        screen->MoveCarry(e.position);
    else if (bar)
        bar->OnBeginDrag(e);
}

// The choice made at the start holds even if the finger changes direction. carrying can be true
// only when screen was set, so it needs no second check.
void KindDrag::OnDrag(host::PointerEventData& e) {
    if (carrying)
        screen->MoveCarry(e.position);
    else if (bar)
        bar->OnDrag(e);
}

void KindDrag::OnEndDrag(host::PointerEventData& e) {
    if (carrying)
        screen->DropCarry(e);
    else if (bar)
        bar->OnEndDrag(e);
    // Cleared after the drop, so that a later drag cannot be taken for a carry before its own
    // start has decided.
    carrying = false;
}

bool SetUpScreen::BeginCarry(Army kind) {
    // The selection is what carries the kind to the drop: DropCarry hands over just the cell, and
    // the kind placed is the one selected at that time.
    if (!Select(kind)) {
        ui->OpenToast(Tr("setup.locked"));
        return false;
    }
    // The floating portrait is optional. Without it the carry still works, only with nothing drawn
    // under the finger.
    if (carried_) {
        if (host::Image* img = carried_->GetComponent<host::Image>()) img->sprite = Portrait(kind);
        carried_->SetActive(true);
        // Later siblings draw on top, so this lifts the portrait over the other children of its
        // parent.
        carried_->transform().SetAsLastSibling();
    }
    return true;
}

void SetUpScreen::MoveCarry(host::Vector2 p) {
    if (carried_) carried_->transform().SetPosition({p.x, p.y, 0});
}

void SetUpScreen::DropCarry(const host::PointerEventData& e) {
    // Hidden first, so the portrait disappears however the drop ends, including when no cell is
    // hit.
    if (carried_) carried_->SetActive(false);
    std::vector<host::RaycastResult> hits;
    host::EventSystem::RaycastAll(e, hits);
    for (const host::RaycastResult& hit : hits) {
        // Hits that are not cells, such as a panel or an overlay, are passed over. The first hit
        // with the cell tag settles the drop, whether it is accepted or refused.
        if (!hit.gameObject || !hit.gameObject->CompareTag("ButtonArmySample")) continue;
        ArmyButton* cell = hit.gameObject->GetComponent<ArmyButton>();
        ButtonArmyValues* values = cell ? cell->buttonArmyValues() : nullptr;
        // The enemy's grid takes a drop only where it takes taps (the sandbox).
        ArmyButtonManager* side = hit.gameObject->GetComponentInParent<ArmyButtonManager>();
        // A drop only ever fills an empty cell. The manager of the cell's side must also be
        // enabled; Open enables the enemy's in the sandbox alone, so a campaign level's army
        // cannot be added to by dragging.
        if (!values || !cell->uimanager || !side || !side->isActiveAndEnabled() || values->IsOccupied()) return;
        // A campaign level not yet open takes no troops, dropped or tapped (its lock covers the grid).
        if (level_Manager->gameMode == GameMode::Levels && !level_Manager->IsCurrentLevelUnlocked()) return;
        // A drop goes through the same press rule as a tap, so price, cap and sounds need no copy
        // here. EndGesture follows at once because the drop is one complete press.
        cell->uimanager->ButtonsEvent(*values);
        cell->uimanager->EndGesture();
        return;
    }
}

bool SetUpScreen::IsKindLocked(std::string_view kindName) { return persistence::PlayerPrefs_Players::IsLocked(kindName); }

bool SetUpScreen::KindOpen(Army army, const Level_Manager& lm) {
    const ArmyKind* kind = FindArmyKind(army);
    // An army value without an entry in the kind table counts as closed.
    if (!kind) return false;
    // The bosses are never for sale outside the campaign; a troop the shop still holds is shut.
    if (!IsBoss(army) && persistence::PlayerPrefs_Players::IsLocked(kind->name)) return false;
    // Outside the campaign the shop's lock is the whole rule, and bosses have skipped even that,
    // so they are open there.
    if (lm.gameMode != GameMode::Levels) return true;
    // A campaign level offers the kinds the shop has opened by then, and whatever the player has
    // unlocked beyond them; a boss is no exception.
    const bool listed = lm.levelIndex >= 0 && lm.levelIndex < static_cast<int>(lm.LevelsFiles.size()) &&
                        lm.LevelsFiles[static_cast<size_t>(lm.levelIndex)].KindAvailable(army);
    // An index outside the level files counts as not listed, leaving just the player's unlocks. A
    // kind other than a boss that the shop still locks was refused further up, so a level's list
    // cannot open it.
    return listed || persistence::PlayerPrefs_Players::IsUnlocked(kind->name);
}

// Only hooks are set here; the grid is built on the first Open. The lambdas hold this, so the
// screen must outlive the press rules and the managers that keep them.
void SetUpScreen::Start() {
    if (!ui) return;
    press.level_Manager = level_Manager;
    press.refreshTexts = [this] { ui->SetAvailableTexts(); };
    press.showNoMoneyTips = [this] { ui->OpenToast(Tr(kFailAddTroopTip)); };
    press.playerPanelActive = [] { return true; };
    // The press rule's sounds: placed, taken off, refused.
    press.playAdd = [this] {
        if (ui->audio_Manager) ui->audio_Manager->AddTroop();
    };
    press.playRemove = [this] {
        if (ui->audio_Manager) ui->audio_Manager->RemoveTroop();
    };
    press.playFail = [this] {
        if (ui->audio_Manager) ui->audio_Manager->FailAddTroop();
    };
    // The outer sendToOpponent is tested at each call and not captured, so it can be set or
    // removed after Start. The enemy's rules get no such hook.
    press.sendToOpponent = [this](QuadID quad, Army army, int column, int row, bool added) {
        if (sendToOpponent) sendToOpponent(quad, army, column, row, added);
    };
    enemyPress.level_Manager = level_Manager;
    // The shared hooks are copies, so they must come after those of press are filled in; copied
    // earlier they would be empty. The enemy's rules differ in playerPanelActive, which answers
    // false.
    enemyPress.refreshTexts = press.refreshTexts;
    enemyPress.showNoMoneyTips = press.showNoMoneyTips;
    enemyPress.playAdd = press.playAdd;
    enemyPress.playRemove = press.playRemove;
    enemyPress.playFail = press.playFail;
    enemyPress.playerPanelActive = [] { return false; };
    ui->onOpenSetUpArmy = [this] { Open(); };
    // Every budget computation may have changed the level (a step, a locked start sent back).
    if (level_Manager)
        level_Manager->onAvailableValues = [this] {
            // Budgets can be computed before the grid exists or while another screen is up.
            // ShowLevel needs the built entries, and the next Open calls it anyway.
            if (built_ && ui->setUpArmy_Gui.isShown()) ShowLevel();
        };
}

// The order matters: RefreshLocks must run before Select, which refuses kinds by the locked flag
// that RefreshLocks sets.
void SetUpScreen::ShowLevel() {
    ShowEnemyArmy();
    RefreshLocks();
    // The earlier choice is kept while it is still open on this level. Otherwise the first entry
    // that accepts selection is taken, which is the first open one on the bar; if every kind is
    // locked, nothing new is selected.
    if (level_Manager->armyValue == Army::None || !Select(level_Manager->armyValue))
        for (const KindEntry& k : kinds)
            if (Select(k.army)) break;
    SetLevelButtons();
}

void SetUpScreen::SetLevelButtons() {
    SetUpArmy_Gui& g = ui->setUpArmy_Gui;
    const Level_Manager& lm = *level_Manager;
    const bool levels = lm.gameMode == GameMode::Levels;
    // Index 0 has no level before it, and the last level none after it. A button at the end of the
    // range stays visible but cannot be pressed.
    const bool interactable[2] = {lm.levelIndex > 0, !lm.IsLastLevel()};
    host::Button* steps[2] = {g.previousLevel_Btn, g.nextLevel_Btn};
    for (int i = 0; i < 2; ++i)
        if (steps[i]) {
            steps[i]->gameObject().SetActive(levels);
            steps[i]->interactable = interactable[i];
        }
    // The campaign test comes first, so the lock overlay cannot stay over the grid when the player
    // moves to another mode.
    if (g.LockedPanel) g.LockedPanel->SetActive(levels && !lm.IsCurrentLevelUnlocked());
    for (host::Button* bonus : {g.bonusGold_Btn, g.bonusArmy_Btn})
        if (bonus) bonus->gameObject().SetActive(levels);
}

void SetUpScreen::Open() {
    if (!ui || !level_Manager) return;
    // Building waits for the first visit and happens once; later visits reuse the cells and
    // entries.
    if (!built_) Build();
    // The sandbox's enemy grid is the player's to fill; a campaign level's is the level's army.
    const GameMode mode = level_Manager->gameMode;
    // Disabling the manager is what makes the enemy's grid read-only: DropCarry checks the same
    // state.
    if (ArmyButtonManager* m = ui->setUpArmy_Gui.enemyPanel ? ui->setUpArmy_Gui.enemyPanel->GetComponent<ArmyButtonManager>() : nullptr)
        m->SetEnabled(mode == GameMode::Custom);
    // Another mode starts from empty grids: a campaign army is not carried into the sandbox.
    if (mode != shownMode_) {
        // The grids are emptied before the army is charged, so the cost is worked out from what
        // remains on them. Entering the campaign needs no enemy reset here, because ShowEnemyArmy
        // clears that grid before filling it.
        level_Manager->ResetPlayerButtons();
        if (mode == GameMode::Custom) level_Manager->ResetEnemyButtons();
        ui->ChargePlayerArmy();
    }
    shownMode_ = mode;
    // Each visit starts on the four quads of both sides.
    zoomed_[0] = zoomed_[1] = -1;
    // Layout follows the zoom reset directly, so the first frame shown already has the four quads.
    LayoutGrid();
    ShowLevel();
}

void SetUpScreen::Build() {
    // Set before the checks, so a layout without its panels is tried once and not again on every
    // visit.
    built_ = true;
    SetUpArmy_Gui& g = ui->setUpArmy_Gui;
    Level_Manager& lm = *level_Manager;
    if (!g.playerPanel || !g.enemyPanel || !g.buttonArmySample) return;
    // The sample is only a pattern for the cells and would otherwise show as one more of them.
    g.buttonArmySample->SetActive(false);
    BuildSide(*g.playerPanel, lm.ButtonsPlayerValues, false);
    BuildSide(*g.enemyPanel, lm.ButtonsEnemyValues, true);
    host::GameObject* panels[2] = {g.playerPanel, g.enemyPanel};
    // Side 0 is the player and side 1 the enemy here, in zoomed_ and in the corner table; these
    // arrays must keep that order.
    SetUpPress* presses[2] = {&press, &enemyPress};
    host::Button* closers[2] = {g.closeToggles_Btn, g.closeEnemyToggles_Btn};
    for (int side = 0; side < 2; ++side) {
        if (ArmyButtonManager* m = panels[side]->GetComponent<ArmyButtonManager>()) {
            m->uimanager = presses[side];
            // While the four quads show, a press picks the quad to zoom onto and places nothing.
            m->takePress = [this, side](const host::PointerEventData& e) {
                // With one quad enlarged, false lets the press go on to the cells for placing. In
                // the four-quad view the function returns true, so even a press in the gap between
                // quads is used up and places nothing.
                if (zoomed_[side] >= 0) return false;
                int quad = QuadUnder(side, e.position);
                if (quad >= 0) {
                    if (ui->audio_Manager) ui->audio_Manager->MenuClick();
                    Zoom(side, quad);
                }
                return true;
            };
        }
        if (closers[side])
            closers[side]->onClick.AddListener([this, side] {
                Zoom(side, -1);
                if (ui->audio_Manager) ui->audio_Manager->MenuClick();
            });
    }
    BuildKindBar();
}

void SetUpScreen::Zoom(int side, int quad) {
    if (side < 0 || side > 1) return;
    // Any number outside 0 to 3 means the four-quad view, which is how the close button's -1
    // works.
    zoomed_[side] = quad >= 0 && quad < 4 ? quad : -1;
    LayoutGrid();
}

// Tests the quads against a screen point and gives -1 when none holds it. Inactive quads are
// skipped, since a quad hidden by zooming keeps its rectangle and could otherwise still match.
int SetUpScreen::QuadUnder(int side, host::Vector2 p) const {
    host::GameObject* panel = side == 0 ? ui->setUpArmy_Gui.playerPanel : ui->setUpArmy_Gui.enemyPanel;
    if (!panel) return -1;
    for (int q = 0; q < 4; ++q)
        if (host::Transform* t = panel->transform().Find(kQuadNames[q]))
            if (host::RectTransform* r = t->gameObject().GetComponent<host::RectTransform>();
                r && t->gameObject().activeInHierarchy() && r->ContainsScreenPoint(p))
                return q;
    return -1;
}

void SetUpScreen::LayoutGrid() {
    SetUpArmy_Gui& g = ui->setUpArmy_Gui;
    if (!built_ || !g.playerPanel || !g.enemyPanel) return;
    const int portrait = host::ScreenIsPortrait() ? 1 : 0;
    // Update calls this every frame, so it stops here unless the phone was turned or a side's zoom
    // changed since the last layout.
    if (portrait == laidPortrait_ && zoomed_[0] == laidZoom_[0] && zoomed_[1] == laidZoom_[1]) return;
    // Lower-left corner of each quad (BackTop, BackBottom, FrontTop, FrontBottom) in its panel,
    // by orientation and side: the player's front towards the enemy, the enemy's mirrored.
    static const host::Vector2 kCorner[2][2][4] = {
        {{{0, 0.5f}, {0, 0}, {0.5f, 0.5f}, {0.5f, 0}}, {{0.5f, 0.5f}, {0.5f, 0}, {0, 0.5f}, {0, 0}}},
        {{{0, 0}, {0.5f, 0}, {0, 0.5f}, {0.5f, 0.5f}}, {{0, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0.5f, 0}}},
    };
    host::GameObject* panels[2] = {g.playerPanel, g.enemyPanel};
    host::Button* closers[2] = {g.closeToggles_Btn, g.closeEnemyToggles_Btn};
    for (int side = 0; side < 2; ++side) {
        const int zoom = zoomed_[side];
        for (int q = 0; q < 4; ++q) {
            host::Transform* t = panels[side]->transform().Find(kQuadNames[q]);
            host::RectTransform* r = t ? t->gameObject().GetComponent<host::RectTransform>() : nullptr;
            if (!r) continue;
            // Zooming hides the other three quads, and leaving the zoom brings them back.
            t->gameObject().SetActive(zoom < 0 || zoom == q);
            // A zoomed quad spans its whole panel, from (0, 0) to (1, 1). Otherwise it takes half
            // the panel each way: in landscape the player's FrontTop runs from (0.5, 0.5) to (1,
            // 1), and the enemy's from (0, 0.5) to (0.5, 1).
            const host::Vector2 lo = zoom == q ? host::Vector2(0, 0) : kCorner[portrait][side][q];
            const host::Vector2 hi = zoom == q ? host::Vector2(1, 1) : lo + host::Vector2(0.5f, 0.5f);
            r->anchorMin = lo;
            r->anchorMax = hi;
            r->anchoredPosition = {0, 0};
            // With stretched anchors a negative size is an inset: each quad is 6 units narrower
            // and lower than its share, which leaves a gap between neighbours.
            r->sizeDelta = {-6, -6};
            r->Sync();
        }
        if (closers[side]) closers[side]->gameObject().SetActive(zoom >= 0);
    }
    // Cell anchors are fractions of the quad, so cells grow with it when zoomed. Only a turn of
    // the screen, which swaps the axes, needs them placed again.
    if (portrait != laidPortrait_) {
        // Cells as fractions of their quad: columns along the field's length, rows across it.
        const int n = std::max(1, level_Manager->sides);
        const float f = 1.0f / static_cast<float>(n), gap = 0.012f;
        for (std::vector<ButtonArmyValues>* cells : {&level_Manager->ButtonsPlayerValues, &level_Manager->ButtonsEnemyValues})
            for (ButtonArmyValues& c : *cells) {
                host::RectTransform* r = c.button ? c.button->GetComponent<host::RectTransform>() : nullptr;
                if (!r) continue;
                const float i = static_cast<float>(c.column), j = static_cast<float>(c.row);
                // Landscape puts row 0 at the top, though anchors count from the bottom. With 5
                // sides, column 1 and row 0 start at (0.2, 0.8); in portrait the axes swap and the
                // same cell starts at (0, 0.2).
                host::Vector2 lo = portrait ? host::Vector2(j * f, i * f) : host::Vector2(i * f, 1 - (j + 1) * f);
                // Half the gap is taken from each edge, so neighbours stand a full gap apart. With
                // 5 sides, a cell starting at 0.2 covers 0.206 to 0.394.
                r->anchorMin = lo + host::Vector2(gap / 2, gap / 2);
                r->anchorMax = lo + host::Vector2(f - gap / 2, f - gap / 2);
                r->anchoredPosition = {0, 0};
                r->sizeDelta = {0, 0};
                r->Sync();
            }
    }
    laidPortrait_ = portrait;
    laidZoom_[0] = zoomed_[0];
    laidZoom_[1] = zoomed_[1];
}

// Rebuilds one side's cells from the sample, quad after quad, and keeps the troops already placed.
// The order must agree with CellIndex, which ShowEnemyArmy uses to find a cell.
void SetUpScreen::BuildSide(host::GameObject& panel, std::vector<ButtonArmyValues>& cells, bool enemy) {
    Level_Manager& lm = *level_Manager;
    const int s = lm.sides;
    // Whatever the grid held as plain data moves onto the cells built here.
    std::vector<ButtonArmyValues> before = cells;
    cells.clear();
    // Four quads of s by s cells: 100 for 5 sides. Reserving them up front means that adding up to
    // that many does not move cells already built.
    cells.reserve(static_cast<size_t>(4 * s * s));
    for (int q = 0; q < 4; ++q) {
        host::Transform* quad = panel.transform().Find(kQuadNames[q]);
        host::RectTransform* rect = quad ? quad->gameObject().GetComponent<host::RectTransform>() : nullptr;
        if (!rect) {
            host::Log::Line(std::string("SetUpScreen: no quad ") + kQuadNames[q] + " under " + panel.name);
            // A quad that is not found still takes up its s * s places with blank cells, so the
            // indices of the quads after it stay right.
            for (int i = 0; i < s * s; ++i) cells.emplace_back();
            continue;
        }
        // The enemy's quads sit mirrored (its front faces the player's); its columns run the same
        // way as on the field, so each cell shows where the troop will stand.
        InitButtonsArmy(quad->gameObject(), *ui->setUpArmy_Gui.buttonArmySample, static_cast<QuadID>(q), cells, s,
                        kCellGap, rect->size(), enemy, enemy ? &enemyPress : &press);
    }
    // Cells are matched by index, up to the shorter of the two lists. The shown list then starts
    // at None throughout, so the next SyncPictures draws the carried-over troops as changes.
    for (size_t i = 0; i < cells.size() && i < before.size(); ++i)
        if (before[i].IsOccupied()) {
            cells[i].armyValue = before[i].armyValue;
            // The refund value moves with the troop, so taking it off later does not depend on the
            // cell it was first stored in.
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
    // The portrait that follows a kind dragged off the bar, above everything on the screen.
    if (host::Transform* safe = g.kindBar->transform().parent()) {
        carried_ = &gameObject().world().CreateObject("carriedKind", safe);
        host::RectTransform& r = carried_->AddComponent<host::RectTransform>();
        r.sizeDelta = {96, 96};
        host::Image& img = carried_->AddComponent<host::Image>();
        // The portrait stays under the finger, so it must not take part in raycasts and hide the
        // cells beneath it.
        img.raycastTarget = false;
        carried_->SetActive(false);
    }
    std::vector<const ArmyKind*> order;
    for (int i = 0; i < kArmyKindCount; ++i) {
        const ArmyKind& k = AllArmyKinds()[i];
        ArmyInspector* a = lm.ReturnArmyInspector(k.army);
        // A kind gets an entry only if the level manager has an inspector with an object for it.
        // The sort and the price text below rely on this when they use the inspector without
        // testing it.
        if (a && a->GO) order.push_back(&k);
    }
    // Cheapest first. The stable sort keeps kinds of equal price in the order of the kind table.
    std::stable_sort(order.begin(), order.end(), [&](const ArmyKind* a, const ArmyKind* b) {
        return lm.ReturnArmyInspector(a->army)->price < lm.ReturnArmyInspector(b->army)->price;
    });
    kinds.clear();
    for (const ArmyKind* k : order) {
        host::GameObject* e = host::Instantiate(*g.kindSample, &g.kindContent->gameObject().transform());
        if (!e) continue;
        // The sample was switched off above and a copy starts out the same way, so each entry has
        // to be switched on.
        e->SetActive(true);
        e->name = "kind_" + std::string(k->name);
        KindEntry entry;
        entry.army = k->army;
        entry.entry = e;
        entry.background = e->GetComponent<host::Image>();
        // Children are found by name and each is optional: an entry lacking one leaves its pointer
        // null, and the later updates skip it.
        if (host::Transform* lock = e->transform().Find("Lock")) entry.lock = &lock->gameObject();
        if (host::Transform* c = e->transform().Find("counter_Txt")) entry.counter = c->gameObject().GetComponent<host::Text>();
        if (host::Transform* p = e->transform().Find("Portrait"))
            if (host::Image* img = p->gameObject().GetComponent<host::Image>()) img->sprite = Portrait(k->army);
        if (host::Transform* t = e->transform().Find("price_Txt"))
            if (host::Text* text = t->gameObject().GetComponent<host::Text>())
                text->text = std::to_string(lm.ReturnArmyInspector(k->army)->price);
        if (host::Button* b = e->GetComponent<host::Button>()) {
            // The handler keeps the kind and not its position in kinds, because RefreshLocks
            // reorders that list.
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
        // Each entry has its own drag handler, which needs the bar as well as the screen so that
        // it can pass sideways drags on.
        KindDrag& drag = e->AddComponent<KindDrag>();
        drag.screen = this;
        drag.bar = g.kindBar;
        drag.army = k->army;
        kinds.push_back(entry);
    }
}

void SetUpScreen::RefreshLocks() {
    for (KindEntry& k : kinds) {
        // Worked out afresh on every call, since a purchase, another level or another mode can
        // each change the answer.
        k.locked = !KindOpen(k.army, *level_Manager);
        if (k.lock) k.lock->SetActive(k.locked);
    }
    // Open kinds first, each group by price (the build order).
    std::stable_partition(kinds.begin(), kinds.end(), [](const KindEntry& k) { return !k.locked; });
    // Entries are laid from the left, 96 wide with gaps of 8, so they start at 8, 112, 216 and so
    // on. Locked ones keep their place in the row after the open ones.
    float x = kEntryGap;
    for (KindEntry& k : kinds) {
        if (host::RectTransform* r = k.entry->GetComponent<host::RectTransform>()) {
            r->anchoredPosition = {x, 0};
            r->Sync();
        }
        x += kEntryWidth + kEntryGap;
    }
    if (host::RectTransform* content = ui->setUpArmy_Gui.kindContent) {
        // After the last entry x already includes the closing gap: three entries give a content
        // width of 320. The height stays as the layout set it.
        content->sizeDelta = {x, content->sizeDelta.y};
        content->Sync();
    }
}

// Makes a kind the one that presses place, and returns false without changing anything if it is
// unknown, not on the bar or locked. Callers use that answer to show the notice or to try another
// kind.
bool SetUpScreen::Select(Army army) {
    Level_Manager& lm = *level_Manager;
    ArmyInspector* a = lm.ReturnArmyInspector(army);
    auto it = std::find_if(kinds.begin(), kinds.end(), [army](const KindEntry& k) { return k.army == army; });
    if (!a || it == kinds.end() || it->locked) return false;
    lm.SetValuesArmyInspector(*a);
    // All entries are recoloured, which also clears the previous highlight. Locked ones get their
    // grey tint here and not in RefreshLocks, so a selection has to follow a change of locks.
    for (KindEntry& k : kinds)
        if (k.background) k.background->color = k.army == army ? kPicked : k.locked ? kLockedTint : kUnpicked;
    return true;
}

void SetUpScreen::ShowEnemyArmy() {
    Level_Manager& lm = *level_Manager;
    // In the other modes the enemy's cells are not this level's army and must be left as they are.
    if (lm.gameMode != GameMode::Levels) return;
    // Cleared first, so no troop of the level shown before remains where this one has none.
    for (ButtonArmyValues& cell : lm.ButtonsEnemyValues) cell.Clear();
    for (const EnemyArmySetUp& e : lm.ModeEnemyArmy()) {
        int at = CellIndex(e.quadID, e.column, e.row, lm.sides);
        // An entry that falls outside the grid is skipped and the rest of the army still appears.
        if (at < 0 || at >= static_cast<int>(lm.ButtonsEnemyValues.size())) continue;
        ButtonArmyValues& cell = lm.ButtonsEnemyValues[static_cast<size_t>(at)];
        // Written straight into the cell and not through enemyPress, so showing a level's army
        // sets off none of the press hooks.
        cell.armyValue = e.armyValue;
        cell.ShowImage(true);
    }
}

// Gives a kind's picture from a cache filled on first use, blue in the first half and red in the
// second. The cache is sized once, so a returned reference stays valid as more pictures load. An
// unknown kind gives an empty sprite.
const std::shared_ptr<host::Sprite>& SetUpScreen::Portrait(Army army, bool red) {
    static const std::shared_ptr<host::Sprite> none;
    const ArmyKind* k = FindArmyKind(army);
    if (!k) return none;
    if (portraits_.empty()) {
        portraits_.resize(2 * kArmyKindCount);
        portraitLoaded_.assign(2 * kArmyKindCount, false);
    }
    // Red portraits follow a full set of blue ones: index 3 in red is found at kArmyKindCount + 3.
    size_t i = static_cast<size_t>(k->index + (red ? kArmyKindCount : 0));
    // A separate flag marks the attempt, so a picture that came back null is not looked for again
    // on every call.
    if (!portraitLoaded_[i]) {
        portraits_[i] = ScreenLayouts::TroopPortrait(k->name, red);
        portraitLoaded_[i] = true;
    }
    return portraits_[i];
}

// Compares each cell with the troop last drawn there and sets a sprite only on a change. Press
// rules and level loading therefore only have to change armyValue for the picture to follow.
void SetUpScreen::SyncPictures(std::vector<ButtonArmyValues>& cells, std::vector<Army>& shown, bool red) {
    // The lists match by index, so nothing is drawn until BuildSide has sized the shown list to
    // its cells.
    if (shown.size() != cells.size()) return;
    for (size_t i = 0; i < cells.size(); ++i) {
        Army now = cells[i].IsOccupied() ? cells[i].armyValue : Army::None;
        if (now == shown[i]) continue;
        shown[i] = now;
        // Emptying a cell is recorded but changes no sprite. Having recorded it, the same troop
        // placed there again counts as a change.
        if (now == Army::None) continue;
        if (host::Image* img = TroopImage(cells[i])) img->sprite = Portrait(now, red);
    }
}

void SetUpScreen::SyncCounters() {
    // The sandbox has no caps; elsewhere a kind on the grid shows how many of its cap are placed.
    const bool caps = level_Manager->gameMode != GameMode::Custom;
    char text[24];
    for (KindEntry& k : kinds) {
        if (!k.counter) continue;
        const ArmyInspector* a = level_Manager->ReturnArmyInspector(k.army);
        // The counter is blank until at least one troop of the kind is placed; three placed of a
        // cap of ten read "3/10".
        if (caps && a && a->counterPlayer > 0)
            std::snprintf(text, sizeof text, "%d/%d", a->counterPlayer, a->counterMax);
        else
            text[0] = '\0';
        // Assigned only when different, so an unchanged counter is not rewritten every frame.
        if (k.counter->text != text) k.counter->text = text;
    }
}

void SetUpScreen::Update() {
    // Nothing is polled while the screen is hidden; changes made meanwhile are picked up on the
    // first frame it shows again.
    if (!built_ || !ui || !level_Manager || !ui->setUpArmy_Gui.isShown()) return;
    // Called each frame to notice a turn of the phone, for which this screen has no event of its
    // own.
    LayoutGrid();
    SyncCounters();
    SyncPictures(level_Manager->ButtonsPlayerValues, playerShown_, false);
    SyncPictures(level_Manager->ButtonsEnemyValues, enemyShown_, true);
}

}  // namespace game
