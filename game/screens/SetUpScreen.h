#pragma once
// The set-up screen proper: the player's grid of cells (four quads, touch through the press
// rule), the enemy's grid of the level shown mirrored, and the scrolling bar of troop kinds
// with their portraits, prices and locks. It sits beside the screen manager and fills the
// screen each time it opens (Ui_Manager::onOpenSetUpArmy).
//
// A kind is locked while the store holds "locked" under its name (the shop's unlock state) or,
// on a campaign level, while the level does not list it among the kinds open by then and the
// player has not unlocked it (KindOpen); a locked kind shows its lock and cannot be picked. Cells show the portrait of the kind on
// them; the pictures follow the cell records every frame the screen is shown, whatever filled
// them (a press, the quick army, the clear button, a restart).
//
// Each side's grid shows its four quads; a press on a quad zooms it to fill the panel, where its
// cells take taps and drags, and the side's close button shows the four again. The grid is laid
// out as the field is seen: the player's front faces the enemy, on the right in landscape and
// upwards in portrait (the field turned a quarter: columns run up, rows run right), the enemy's
// mirrored. The layout follows the orientation and the zoom every frame the screen is shown.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/armies/SetUpPress.h"
#include "host/core/Component.h"
#include "host/math/Math.h"
#include "host/ui/EventSystem.h"

namespace host {
class Image;
class Text;
class ScrollRect;
struct Sprite;
}  // namespace host

namespace game {

class Ui_Manager;
class Level_Manager;

class SetUpScreen;

// A troop kind's entry on the bar, as a finger or the mouse drags it: a drag that sets off across
// the bar scrolls the bar; one that sets off up (or down) carries the kind's portrait and drops
// one troop of it on the cell where it is let go (the press rule decides, as for a tap).
class KindDrag : public host::Component,
                 public host::IBeginDragHandler,
                 public host::IDragHandler,
                 public host::IEndDragHandler {
public:
    SetUpScreen* screen = nullptr;
    host::ScrollRect* bar = nullptr;
    Army army = Army::None;
    bool carrying = false;

    void OnBeginDrag(host::PointerEventData& e) override;
    void OnDrag(host::PointerEventData& e) override;
    void OnEndDrag(host::PointerEventData& e) override;
    static void Describe(host::TypeBuilder<KindDrag>& t);
};

class SetUpScreen : public host::Component {
public:
    Ui_Manager* ui = nullptr;
    Level_Manager* level_Manager = nullptr;
    SetUpPress press;       // the player's grid
    SetUpPress enemyPress;  // the enemy's grid, open to taps in the sandbox only
    // Online: each placement (added) or removal the player makes on the grid, for the opponent
    // (the online set-up sets it to send the change to the room). Only called in Multiplayer.
    std::function<void(QuadID, Army, int column, int row, bool added)> sendToOpponent;

    struct KindEntry {
        Army army = Army::None;
        host::GameObject* entry = nullptr;
        host::Image* background = nullptr;
        host::GameObject* lock = nullptr;
        host::Text* counter = nullptr;  // placed of the cap, where the mode has caps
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
    // Zooms one side's grid (0 the player's, 1 the enemy's) onto one quad, so that its cells fill
    // the whole panel and are big enough for a finger; -1 shows the four quads again.
    void Zoom(int side, int quad);
    int zoomedQuad(int side) const { return zoomed_[side]; }
    // The step buttons (shown in the campaign; each not interactable at its end of the table)
    // and the lock overlay of a level not yet open.
    void SetLevelButtons();
    // The drag of a kind from the bar: picked up (false for a locked kind), carried to a screen
    // point, let go there (placing it on the cell under the point, if any).
    bool BeginCarry(Army kind);
    void MoveCarry(host::Vector2 screenPoint);
    void DropCarry(const host::PointerEventData& e);
    static bool IsKindLocked(std::string_view kindName);
    // Whether the player may pick `army` in the mode and level of `lm`: never while the shop holds
    // it locked; on a campaign level when the level lists it or the player has unlocked it.
    static bool KindOpen(Army army, const Level_Manager& lm);

private:
    void Build();
    void BuildSide(host::GameObject& panel, std::vector<ButtonArmyValues>& cells, bool enemy);
    void BuildKindBar();
    void ShowEnemyArmy();
    // What the level (or mode) shown offers: its enemy, the kinds' locks, a kind picked, the steps.
    void ShowLevel();
    void RefreshLocks();
    void SyncPictures(std::vector<ButtonArmyValues>& cells, std::vector<Army>& shown, bool red);
    void SyncCounters();
    // Places quads and cells for the orientation and the zoom; a no-op while neither changed.
    void LayoutGrid();
    int QuadUnder(int side, host::Vector2 screenPoint) const;
    // A kind's portrait in its side's colours (red for the enemy's grid).
    const std::shared_ptr<host::Sprite>& Portrait(Army kind, bool red = false);

    host::GameObject* carried_ = nullptr;  // the portrait under a finger dragging a kind
    bool built_ = false;
    int zoomed_[2] = {-1, -1};
    int laidZoom_[2] = {-2, -2};
    int laidPortrait_ = -1;
    GameMode shownMode_ = GameMode::Levels;
    std::vector<Army> playerShown_, enemyShown_;
    std::vector<std::shared_ptr<host::Sprite>> portraits_;  // by side and kind index, loaded on first use
    std::vector<bool> portraitLoaded_;
};

}  // namespace game
