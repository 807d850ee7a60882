/*
 * Translates between local set-up actions and room messages. Outgoing calls pack their fields and
 * pass through Send, which needs a live connection and a joined room. Incoming calls go to the
 * screens, with troop columns mirrored on the way because the two players face each other.
 */
#include "game/multiplayer/MultiplayerController.h"

#include "game/armies/ButtonArmyValues.h"
#include "game/multiplayer/DataTypes.h"
#include "game/multiplayer/MultiplayerScreens.h"
#include "game/multiplayer/NetworkUtils.h"
#include "host/core/Log.h"

namespace game {

void MultiplayerController::Send(const char* command, const host::net::Params& params) {
    if (!NetworkUtils::IsConnected() || !NetworkUtils::connectedRoom) return;
    NetworkUtils::connection->SendExtension(command, params, &*NetworkUtils::connectedRoom);
}

// Packs the column as the sender sees it. Mirroring is left to the receiving side; doing it here
// as well would cancel it out.
host::net::Params MultiplayerController::Cell(int quadID, int armyID, int column, int row) {
    host::net::Params p;
    p.PutInt(DataTypes::Params::QUAD_ID, quadID);
    p.PutInt(DataTypes::Params::ARMY_ID, armyID);
    p.PutInt(DataTypes::Params::COLUMN, column);
    p.PutInt(DataTypes::Params::ROW, row);
    return p;
}

// Announces the player to the room. It relies on connectedRoom being set already, as Finalise
// does, or Send would drop it silently.
void MultiplayerController::Send_UserJoined(const std::string& name) {
    host::net::Params p;
    p.PutUtfString(DataTypes::Params::NAME, name);
    Send(DataTypes::CLIENT_JOINED, p);
}

void MultiplayerController::SomeMethod(int quadID, int armyID, int column, int row, bool add) {
    if (add) {
        Send_AddArmy(quadID, armyID, column, row);
    } else {
        Send_RemoveArmy(quadID, armyID, column, row);
    }
}

void MultiplayerController::Send_AddArmy(int quadID, int armyID, int column, int row) {
    Send(DataTypes::CLIENT_ADD_ARMY, Cell(quadID, armyID, column, row));
}

void MultiplayerController::Send_RemoveArmy(int quadID, int armyID, int column, int row) {
    Send(DataTypes::CLIENT_REMOVE_ARMY, Cell(quadID, armyID, column, row));
}

void MultiplayerController::Send_Ready() { Send(DataTypes::CLIENT_READY, {}); }

void MultiplayerController::Send_ClearArmy() { Send(DataTypes::CLIENT_CLEAR_ARMY, {}); }

// Only the column is mirrored; quad, army and row pass through as received. On a five-column grid,
// the opponent's column 1 appears in column 3 and column 2 stays in place.
void MultiplayerController::Receive_AddArmy(int quadID, int armyID, int column, int row) {
    if (!screens) {
        host::Log::Line("MultiplayerController: no screen manager");
        return;
    }
    screens->AddEnemyValuesMultiPlayer(quadID, static_cast<Army>(armyID), MirrorColumn(column, sides), row);
}

// Must mirror exactly as Receive_AddArmy does, so that a removal finds the cell the earlier
// placement filled.
void MultiplayerController::Receive_RemoveArmy(int quadID, int armyID, int column, int row) {
    if (!screens) {
        host::Log::Line("MultiplayerController: no screen manager");
        return;
    }
    screens->RemoveEnemyValuesMultiPlayer(quadID, static_cast<Army>(armyID), MirrorColumn(column, sides), row);
}

void MultiplayerController::Receive_AddEnemie(int /*enemyID*/, const std::string& enemyName,
                                              const std::string& playerName) {
    // The name from the server replaces the one typed locally, and this happens even when no
    // screen manager is set.
    NetworkUtils::localPlayerName = playerName;
    if (!screens) {
        host::Log::Line("MultiplayerController: no screen manager");
        return;
    }
    // The screens take the local player's name first, the reverse of this method's own parameter
    // order.
    screens->OpenMultiplayerSetupArmy(playerName, enemyName);
}

}  // namespace game
