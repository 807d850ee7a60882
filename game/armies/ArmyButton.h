#pragma once
// Touch on the set-up grids: one ArmyButton per cell, one ArmyButtonManager over each side's
// grid area, and the building of a quad panel's cells.
//
// A gesture follows one finger from press to release. The press acts on the cell under it; a
// drag acts on each further cell it enters, once per entry (leaving a cell for a gap and coming
// back does not act again; going to another cell and back does). The release ends the gesture
// and with it the press rule's one-action-per-gesture memory. Other fingers are ignored while a
// gesture runs.
//
// A gesture that starts on a gap stays open until a drag reaches a cell: its release is
// ignored, as nothing was acted on. We end it on release instead, so a tap on a gap never
// leaves the grid deaf to the next finger.
#include <functional>
#include <vector>

#include "game/armies/ButtonArmyValues.h"
#include "host/core/Component.h"
#include "host/math/Math.h"
#include "host/ui/EventSystem.h"

namespace host {
class RectTransform;
}

namespace game {

struct SetUpPress;

class ArmyButton : public host::Component {
public:
    SetUpPress* uimanager = nullptr;  // the press rule of the set-up screen
    bool tapped = false;
    // The cell's record: an entry of its side's list (the lists are built once and never grow).
    std::vector<ButtonArmyValues>* cells = nullptr;
    int cellIndex = -1;

    ButtonArmyValues* buttonArmyValues() const;
    // Acts on this cell once until it is released.
    void Tapped();
    void Released() { tapped = false; }

    static void Describe(host::TypeBuilder<ArmyButton>& t);
};

class ArmyButtonManager : public host::Component,
                          public host::IPointerDownHandler,
                          public host::IDragHandler,
                          public host::IEndDragHandler,
                          public host::IPointerUpHandler {
public:
    SetUpPress* uimanager = nullptr;
    ArmyButton* current = nullptr;
    int pointerID = -2;  // -2: no gesture
    // Asked first on every press while no gesture runs: true takes the press for something else
    // (the set-up screen zooms onto the quad under it while the grid shows all four), and no
    // gesture starts.
    std::function<bool(const host::PointerEventData&)> takePress;

    void OnPointerDown(host::PointerEventData& e) override;
    void OnDrag(host::PointerEventData& e) override;
    void OnEndDrag(host::PointerEventData& e) override { EndGesture(e); }
    void OnPointerUp(host::PointerEventData& e) override { EndGesture(e); }
    // The cell under the pointer: the front-most hit tagged "ButtonArmySample".
    ArmyButton* GetArmyButton(const host::PointerEventData& e) const;

    static void Describe(host::TypeBuilder<ArmyButtonManager>& t);

private:
    void EndGesture(host::PointerEventData& e);
};

// Moves a rectangle's anchors by its offsets over `sizeButtons` and zeroes the offsets, so it
// covers the same share of its parent when the parent is stretched.
void AnchorToParent(host::RectTransform& rect, host::Vector2 sizeButtons);

// Builds one quad's cells under `panel` from copies of `buttonArmySample` (a button tagged
// "ButtonArmySample" with its troop image as child 0 and an ArmyButton), column by column and
// row by row, appending each cell's record to `cells` (which must hold room for them all, so
// the records never move). Enemy cells are mirrored so their pictures face the other way.
void InitButtonsArmy(host::GameObject& panel, host::GameObject& buttonArmySample, QuadID quad,
                     std::vector<ButtonArmyValues>& cells, int sides, float offsetButtons, host::Vector2 sizeButtons,
                     bool enemy, SetUpPress* press);

}  // namespace game
