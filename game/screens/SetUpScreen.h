#pragma once
// The set-up screen proper: the player's grid of cells (four quads, touch through the press
// rule), the enemy's grid of the level shown mirrored, and the scrolling bar of troop kinds
// with their portraits, prices and locks. It sits beside the screen manager and fills the
// screen each time it opens (Ui_Manager::onOpenSetUpArmy).
//
// A kind is open when the shop has unlocked it (PlayerPrefs_Players::IsKindUnlocked: bought, a
// first-run kind or a boss) or, on a campaign level, when the level lists it among the kinds
// open by then; any other kind shows its lock and cannot be picked. Cells show the portrait of the kind on
// them; the pictures follow the cell records every frame the screen is shown, whatever filled
// them (a press, the quick army, the clear button, a restart).
#include <memory>
#include <string>
#include <vector>

#include "game/armies/SetUpPress.h"
#include "host/core/Component.h"

namespace host {
class Image;
struct Sprite;
}  // namespace host

namespace game {

class Ui_Manager;
class Level_Manager;

class SetUpScreen : public host::Component {
public:
    Ui_Manager* ui = nullptr;
    Level_Manager* level_Manager = nullptr;
    SetUpPress press;       // the player's grid
    SetUpPress enemyPress;  // the enemy's grid, open to taps in the sandbox only

    struct KindEntry {
        Army army = Army::None;
        host::GameObject* entry = nullptr;
        host::Image* background = nullptr;
        host::GameObject* lock = nullptr;
        bool locked = false;
    };
    std::vector<KindEntry> kinds;  // in the bar's order: open kinds by price, then locked ones

    static void Describe(host::TypeBuilder<SetUpScreen>& t);
    void Start() override;
    void Update() override;

    // Builds the grids and the bar once, then shows the level: the enemy's troops, the kinds'
    // locks, a kind picked.
    void Open();
    // Picks a kind for the next presses; false for a locked or unknown kind.
    bool Select(Army kind);
    static bool IsKindLocked(std::string_view kindName);

private:
    void Build();
    void BuildSide(host::GameObject& panel, std::vector<ButtonArmyValues>& cells, bool enemy);
    void BuildKindBar();
    void ShowEnemyArmy();
    void RefreshLocks();
    void SyncPictures(std::vector<ButtonArmyValues>& cells, std::vector<Army>& shown);
    const std::shared_ptr<host::Sprite>& Portrait(Army kind);

    bool built_ = false;
    GameMode shownMode_ = GameMode::Levels;
    std::vector<Army> playerShown_, enemyShown_;
    std::vector<std::shared_ptr<host::Sprite>> portraits_;  // by kind index, loaded on first use
    std::vector<bool> portraitLoaded_;
};

}  // namespace game
