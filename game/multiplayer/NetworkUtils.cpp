/*
 * Defines one process-wide set of connection state, together with the check and the teardown that
 * work on it. The game counts as connected only while a client is held and that client itself
 * reports a connection.
 */
#include "game/multiplayer/NetworkUtils.h"

namespace game {

std::shared_ptr<host::net::Client> NetworkUtils::connection;
std::optional<host::net::Room> NetworkUtils::connectedRoom;
int NetworkUtils::localPlayerID = -1;
std::string NetworkUtils::localPlayerName = "Player";
uint64_t NetworkUtils::battleSeed = 0;
int NetworkUtils::opponentPlayerID = -1;
#ifdef __EMSCRIPTEN__
bool NetworkUtils::useWebSocket = true;
#else
bool NetworkUtils::useWebSocket = false;
#endif
// The flag is read when the factory is called, so changing useWebSocket affects the next transport
// made, not one already in use.
std::function<std::unique_ptr<host::net::Transport>()> NetworkUtils::makeTransport = [] {
    return useWebSocket ? host::net::MakeWebSocketTransport() : host::net::MakeTcpUdpTransport();
};

host::net::ClientOptions NetworkUtils::clientOptions;

bool NetworkUtils::IsConnected() { return connection && connection->IsConnected(); }

void NetworkUtils::Disconnect() {
    // A client still connecting is closed as well: a cancel leaves nothing half-open.
    if (connection) {
        connection->RemoveAllEventListeners();
        connection->Disconnect();
    }
    connection.reset();
    connectedRoom.reset();
    localPlayerID = -1;
    localPlayerName = "Player";
}

}  // namespace game
