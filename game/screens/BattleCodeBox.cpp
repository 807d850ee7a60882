/*
 * Wires the pop-up's buttons once, keeps the box's visibility in step with the set-up screen every
 * frame, and turns pasted text into a running battle. Watch decodes first, then checks the cells,
 * and only then writes to the level manager's grids, so a refused code changes neither army.
 * Filling, charging and starting follow in that order.
 */
#include "game/screens/BattleCodeBox.h"

#include "game/armies/Level_Manager.h"
#include "game/screens/Ui_Manager.h"
#include "game/services/BattleCode.h"
#include "game/services/LocalizationManager.h"
#include "game/sound/Audio_Manager.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/ui/Ui.h"

namespace game {

void BattleCodeBox::Start() {
    auto open = [this](bool on) {
        if (codePanel) codePanel->SetActive(on);
        if (ui && ui->audio_Manager) ui->audio_Manager->MenuClick();
    };
    if (ui)
        ui->backClosesFirst.push_back([this] {
            // True tells the caller that this back press was used up; with the pop-up already
            // closed the press is left for others.
            if (!codePanel || !codePanel->activeInHierarchy()) return false;
            codePanel->SetActive(false);
            return true;
        });
    if (code_Btn) code_Btn->onClick.AddListener([open] { open(true); });
    if (codeClose_Btn) codeClose_Btn->onClick.AddListener([open] { open(false); });
    if (codeWatch_Btn)
        codeWatch_Btn->onClick.AddListener([this] {
            Watch(code_Field ? code_Field->text() : std::string());
            if (ui && ui->audio_Manager) ui->audio_Manager->MenuClick();
        });
}

void BattleCodeBox::Update() {
    if (!panel || !ui || !ui->level_Manager) return;
    const bool show = ui->setUpArmy_Gui.isShown() && ui->level_Manager->gameMode == GameMode::Custom &&
                      ui->whichGuiIsOpen == WhichGuiIsOpen::SetUpArmy_Gui;
    if (panel->activeSelf() != show) panel->SetActive(show);
    // Leaving the set-up screen also closes the pop-up, so it is not found open on the next visit.
    if (!show && codePanel && codePanel->activeSelf()) codePanel->SetActive(false);
}

bool BattleCodeBox::Watch(const std::string& text) {
    if (!ui || !ui->level_Manager) return false;
    BattleCode code;
    std::string error, key;
    if (!BattleCode::Decode(text, code, error, &key)) {
        host::Log::Line("Battle code refused: " + error);
        ui->OpenToast(Tr(key));
        return false;
    }
    Level_Manager& lm = *ui->level_Manager;
    lm.EnsureGridCells();
    // Decode is not given the board's size, so the bounds are checked here: with 8 sides, column 7
    // passes and column 8 refuses the whole code.
    for (const auto* side : {&code.player, &code.enemy})
        for (const EnemyArmySetUp& e : *side)
            if (e.column >= lm.sides || e.row >= lm.sides) {
                ui->OpenToast(Tr("code.bad.cell"));
                return false;
            }
    auto fill = [&lm](std::vector<ButtonArmyValues>& cells, const std::vector<EnemyArmySetUp>& army) {
        for (ButtonArmyValues& c : cells) c.Clear();
        for (const EnemyArmySetUp& e : army) {
            const int at = CellIndex(e.quadID, e.column, e.row, lm.sides);
            if (at < 0 || at >= static_cast<int>(cells.size())) continue;
            ButtonArmyValues& c = cells[static_cast<size_t>(at)];
            c.armyValue = e.armyValue;
            // The price is kept in the cell as its refund; an unknown kind keeps what Clear left
            // there.
            if (ArmyInspector* a = lm.ReturnArmyInspector(e.armyValue)) c.returnMoney = a->price;
            c.ShowImage(true);
        }
    };
    fill(lm.ButtonsPlayerValues, code.player);
    fill(lm.ButtonsEnemyValues, code.enemy);
    lm.customDesign = code.look;
    lm.SetLevelDesign(code.look);
    ui->chosenBattle = code;
    ui->codeChosen = true;
    ui->ChargePlayerArmy();
    ui->SetAvailableTexts();
    host::Log::Line("Battle code: both armies placed");
    if (codePanel) codePanel->SetActive(false);
    ui->StartPressed();
    return true;
}

}  // namespace game
