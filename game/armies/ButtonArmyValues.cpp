/*
 * Keeps a cell's shown state in its image and in a plain flag alike, and lists a side's empty
 * cells in the fixed order.
 */
#include "game/armies/ButtonArmyValues.h"

#include "host/core/GameObject.h"

namespace game {

bool ButtonArmyValues::IsOccupied() const {
    // The image's own flag: the grid's panels may be hidden while the army is read.
    if (armyImage) return armyImage->activeSelf();
    return shown_;
}

void ButtonArmyValues::ShowImage(bool shown) {
    shown_ = shown;
    if (armyImage) armyImage->SetActive(shown);
}

void ButtonArmyValues::Clear() {
    ShowImage(false);
    armyValue = Army::None;
    returnMoney = 0;
}

// With 3 sides, quad 1, column 2, row 0 lands at 9 + 6 + 0 = 15 in a list that started empty, as
// CellIndex computes.
void FillGridCells(std::vector<ButtonArmyValues>& cells, int sides) {
    cells.reserve(cells.size() + static_cast<size_t>(4 * sides * sides));
    for (int q = 0; q < 4; ++q)
        for (int c = 0; c < sides; ++c)
            for (int r = 0; r < sides; ++r) {
                ButtonArmyValues cell;
                cell.quadID = static_cast<QuadID>(q);
                cell.column = c;
                cell.row = r;
                cells.push_back(cell);
            }
}

}  // namespace game
