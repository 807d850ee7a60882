/*
 * Turns pointer events over a set-up grid into presses on its cells, and builds the cells those
 * events land on. InitButtonsArmy clones the sample button, appends one record per clone to the
 * side's list, and ties the button to its record by list and index. ArmyButtonManager then
 * raycasts for the button under the finger and calls Tapped, which looks the record up and hands
 * it to the press rule. Between events the gesture lives in the manager's pointerID and current
 * and in each button's tapped flag.
 */
#include "game/armies/ArmyButton.h"

#include <string>

#include "game/armies/SetUpPress.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Template.h"
#include "host/ui/RectTransform.h"

namespace game {

ButtonArmyValues* ArmyButton::buttonArmyValues() const {
    if (!cells || cellIndex < 0 || cellIndex >= static_cast<int>(cells->size())) return nullptr;
    return &(*cells)[static_cast<size_t>(cellIndex)];
}

// The flag is set before the record is looked up, so a cell without a record or press rule logs
// once and then stays quiet until Released clears it.
void ArmyButton::Tapped() {
    if (tapped) return;
    tapped = true;
    ButtonArmyValues* cell = buttonArmyValues();
    if (!uimanager || !cell) {
        host::Log::Line("ArmyButton: a cell without its record or press rule");
        return;
    }
    uimanager->ButtonsEvent(*cell);
}

void ArmyButton::Describe(host::TypeBuilder<ArmyButton>& t) { t.field("tapped", &ArmyButton::tapped); }

// The first hit with the tag decides, even when it carries no ArmyButton; the result is then null,
// as for a gap.
ArmyButton* ArmyButtonManager::GetArmyButton(const host::PointerEventData& e) const {
    std::vector<host::RaycastResult> hits;
    host::EventSystem::RaycastAll(e, hits);
    for (const host::RaycastResult& hit : hits)
        if (hit.gameObject && hit.gameObject->CompareTag("ButtonArmySample")) return hit.gameObject->GetComponent<ArmyButton>();
    return nullptr;
}

void ArmyButtonManager::OnPointerDown(host::PointerEventData& e) {
    if (pointerID != -2) return;  // one finger per grid
    if (takePress && takePress(e)) return;
    pointerID = e.pointerId;
    if (ArmyButton* cell = GetArmyButton(e)) {
        current = cell;
        cell->Tapped();
    }
}

// Crossing a gap releases the cell but leaves it in current, so coming straight back meets the
// early return and does not act twice. Going from A to B releases A and makes B current, so a
// later return to A acts again.
void ArmyButtonManager::OnDrag(host::PointerEventData& e) {
    if (e.pointerId != pointerID) return;
    ArmyButton* under = GetArmyButton(e);
    if (under == current) return;
    // Onto a gap: the cell may be acted on again once the finger comes back.
    if (current) current->Released();
    if (under) {
        current = under;
        under->Tapped();
    }
}

// Both OnEndDrag and OnPointerUp land here for one release. The first call puts pointerID back to
// -2, so the second fails the id test and the press rule hears of the end once.
void ArmyButtonManager::EndGesture(host::PointerEventData& e) {
    if (e.pointerId != pointerID) return;
    if (current && GetArmyButton(e) == current) current->Released();
    pointerID = -2;
    if (uimanager) uimanager->EndGesture();
}

void ArmyButtonManager::Describe(host::TypeBuilder<ArmyButtonManager>& t) {
    t.field("pointerID", &ArmyButtonManager::pointerID);
}

void AnchorToParent(host::RectTransform& rect, host::Vector2 S) {
    host::Vector2 lo = rect.offsetMin(), hi = rect.offsetMax();
    host::Vector2 aMin = rect.anchorMin + host::Vector2(lo.x / S.x, lo.y / S.y);
    host::Vector2 aMax = rect.anchorMax + host::Vector2(hi.x / S.x, hi.y / S.y);
    rect.anchorMin = aMin;
    rect.anchorMax = aMax;
    rect.anchoredPosition = {0, 0};
    rect.sizeDelta = {0, 0};
    rect.Sync();
}

void InitButtonsArmy(host::GameObject& panel, host::GameObject& buttonArmySample, QuadID quad,
                     std::vector<ButtonArmyValues>& cells, int sides, float g, host::Vector2 S, bool enemy,
                     SetUpPress* press) {
    const int n = sides;
    // Each cell gives up g in both directions, half of it on each side. With S.x 400, n 4 and g 8
    // a cell is 92 wide, and column 1 has its centre at 4 + 46 + 100 = 150, so it spans 104 to
    // 196. AnchorToParent turns that into anchors 0.26 and 0.49.
    const float w = S.x / static_cast<float>(n) - g, h = S.y / static_cast<float>(n) - g;
    if (cells.capacity() < cells.size() + static_cast<size_t>(n * n))
        host::Log::Line("InitButtonsArmy: the cell list has no room for a quad; the cells' records would move");
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            host::GameObject* cell = host::Instantiate(buttonArmySample, &panel.transform());
            if (!cell) continue;
            cell->SetActive(true);
            cell->name = "Button Column " + std::to_string(i) + " Row " + std::to_string(j);
            ButtonArmyValues v;
            v.button = cell;
            v.armyImage = cell->transform().childCount() > 0 ? &cell->transform().GetChild(0)->gameObject() : nullptr;
            v.quadID = quad;
            v.column = i;
            v.row = j;
            // Runs after armyImage is set and before the record is copied into the list, so the
            // clone's picture is hidden and the stored record agrees with it.
            v.ShowImage(false);
            cells.push_back(v);
            if (ArmyButton* button = cell->GetComponent<ArmyButton>()) {
                button->uimanager = press;
                button->cells = &cells;
                button->cellIndex = static_cast<int>(cells.size()) - 1;
            }
            // Placed in pixels from the panel's top-left corner, then anchored.
            host::RectTransform* rect = cell->GetComponent<host::RectTransform>();
            if (!rect) continue;
            rect->anchorMin = rect->anchorMax = {0, 1};
            rect->pivot = {0.5f, 0.5f};
            rect->sizeDelta = {w, h};
            rect->anchoredPosition = {g / 2 + w / 2 + static_cast<float>(i) * (w + g),
                                      -(g / 2 + h / 2 + static_cast<float>(j) * (h + g))};
            // The pivot is the cell's centre, so the flip mirrors the picture without moving the
            // cell.
            if (enemy) cell->transform().SetLocalScale({-1, 1, 1});
            AnchorToParent(*rect, S);
        }
}

}  // namespace game
