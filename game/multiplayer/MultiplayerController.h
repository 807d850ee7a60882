#pragma once
// Sends the local player's set-up changes to the room and applies the opponent's, mirrored.
#include <string>

#include "host/net/Wire.h"

namespace game {

class MultiplayerScreens;

class MultiplayerController {
public:
    MultiplayerScreens* screens = nullptr;  // the screen manager and level manager
    // Columns (and rows) of a quad, as the grid is authored: the opponent's column c shows on
    // the enemy grid as MirrorColumn(c, sides), which is 4 - c on a five-column grid.
    int sides = 8;

    void Send_UserJoined(const std::string& name);
    // The set-up screen calls this after each successful placement (add) or removal online.
    void SomeMethod(int quadID, int armyID, int column, int row, bool add);
    void Send_AddArmy(int quadID, int armyID, int column, int row);
    void Send_RemoveArmy(int quadID, int armyID, int column, int row);
    void Send_Ready();
    void Send_ClearArmy();

    void Receive_AddArmy(int quadID, int armyID, int column, int row);
    void Receive_RemoveArmy(int quadID, int armyID, int column, int row);
    void Receive_AddEnemie(int enemyID, const std::string& enemyName, const std::string& playerName);

private:
    // Nothing is sent while not connected (a placement after the connection dropped).
    void Send(const char* command, const host::net::Params& params);
    static host::net::Params Cell(int quadID, int armyID, int column, int row);
};

}  // namespace game
