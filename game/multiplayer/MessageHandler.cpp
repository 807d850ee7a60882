/*
 * Routes each room message by its command name to the controller or straight to the screens. Joins
 * and troop changes go through the controller, while time, ready and clear need no translation and
 * go directly to the screens. A join message also fills the shared battle seed and opponent id in
 * NetworkUtils.
 */
#include "game/multiplayer/MessageHandler.h"

#include "game/multiplayer/DataTypes.h"
#include "game/multiplayer/MultiplayerController.h"
#include "game/multiplayer/MultiplayerScreens.h"
#include "game/multiplayer/NetworkUtils.h"
#include "host/core/Log.h"

namespace game {

void MessageHandler::Begin() {
    if (multiplayerController) multiplayerController->Send_UserJoined(NetworkUtils::localPlayerName);
}

void MessageHandler::HandleMessage(const std::string& cmd, const host::net::Params& params) {
    if (cmd.empty()) return;
    // Both targets are required up front, even though each command uses just one of them, so the
    // branches below need no null checks.
    if (!multiplayerController || !screens) {
        host::Log::Line("MessageHandler: no multiplayer controller or screen manager");
        return;
    }
    using P = DataTypes::Params;
    // A cell message with a missing or mistyped field is dropped: the fallback values would
    // draw a troop the opponent never placed.
    auto cell = [&](int32_t& q, int32_t& a, int32_t& c, int32_t& r) {
        // Reading stops at the first bad field, so the outputs may be partly filled on false and
        // must then not be used.
        return params.TryGetInt(P::QUAD_ID, q) && params.TryGetInt(P::ARMY_ID, a) && params.TryGetInt(P::COLUMN, c) &&
               params.TryGetInt(P::ROW, r);
    };
    int32_t q = 0, a = 0, c = 0, r = 0;
    if (cmd == DataTypes::SERVER_USER_JOINED) {
        int32_t id = -1;
        params.TryGetInt(P::PLAYER_ID, id);
        // The player's own join is ignored: with local id 7, a message carrying id 7 ends here and
        // only another id opens the set-up.
        if (id == NetworkUtils::localPlayerID) return;
        int64_t seed = 0;
        // The cast keeps all 64 bits, so a seed received as -1 becomes 18446744073709551615.
        // Without a seed the stored value stays unchanged.
        if (params.TryGetLong(P::SEED, seed)) NetworkUtils::battleSeed = static_cast<uint64_t>(seed);
        NetworkUtils::opponentPlayerID = id;
        multiplayerController->Receive_AddEnemie(id, params.GetUtfString(P::ENEMY_NAME), params.GetUtfString(P::NAME));
    } else if (cmd == DataTypes::SERVER_ADD_ARMY) {
        if (cell(q, a, c, r)) multiplayerController->Receive_AddArmy(q, a, c, r);
    } else if (cmd == DataTypes::SERVER_REMOVE_ARMY) {
        if (cell(q, a, c, r)) multiplayerController->Receive_RemoveArmy(q, a, c, r);
    } else if (cmd == DataTypes::SERVER_TIME) {
        int32_t t = 0;
        if (params.TryGetInt(P::TIME, t)) screens->MultiplayerSetTime(t);
    } else if (cmd == DataTypes::SERVER_READY) {
        screens->MultiplayerEnemyReady();
    } else if (cmd == DataTypes::SERVER_CLEAR_ARMY) {
        screens->MultiplayerEnemyClearAmy();
    }
    // SERVER.USER.LEFT, SERVER.PLAYER.ID and anything else: no handling.
}

}  // namespace game
