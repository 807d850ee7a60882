#pragma once
// One cell of one side's set-up grid, and the grid's fixed cell order.
//
// A side's cells are listed quad by quad in QuadID order, within a quad column 0..sides-1, and
// within a column row 0..sides-1, so (q, c, r) sits at q*sides^2 + c*sides + r. Generated armies
// and the online mirror rely on that order.
//
// A cell is occupied exactly while its troop image is shown. The set-up screen gives each cell
// its button and image when it builds the grid; a cell without them (a headless battle, a
// test) keeps the shown state as data, so the same rules run on both.
#include <vector>

#include "game/armies/ArmyTypes.h"

namespace host {
class GameObject;
}

namespace game {

struct ButtonArmyValues {
    host::GameObject* button = nullptr;      // the cell's button object
    host::GameObject* armyImage = nullptr;   // the button's child 0, shown while occupied
    Army armyValue = Army::None;
    int returnMoney = 0;  // the price recorded when placed, given back on removal
    QuadID quadID = QuadID::BackTop;
    int column = 0;
    int row = 0;

    // Occupied: the troop image is active (and, without an image, shown as data).
    bool IsOccupied() const;
    // Shows or hides the troop image.
    void ShowImage(bool shown);
    // Empties the cell: image hidden, no kind, nothing to give back.
    void Clear();

private:
    bool shown_ = false;
};

// Index of (quad, column, row) in a side's list.
inline int CellIndex(QuadID quad, int column, int row, int sides) {
    return static_cast<int>(quad) * sides * sides + column * sides + row;
}

// The opponent's cell seen from this side: both players place on their own left half, so a
// column of theirs shows on our enemy grid counted from the other edge. The one mirror every
// client uses, whatever the authored grid size.
inline int MirrorColumn(int column, int sides) { return sides - 1 - column; }

// Appends one side's 4 x sides x sides empty cells in the cell order (no screen parts).
void FillGridCells(std::vector<ButtonArmyValues>& cells, int sides);

}  // namespace game
