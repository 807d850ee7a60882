#pragma once
// The live online connection, held for the whole game: the client object, the joined room and
// the local player's server id and name.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "host/net/Client.h"

namespace game {

struct NetworkUtils {
    static std::shared_ptr<host::net::Client> connection;
    static std::optional<host::net::Room> connectedRoom;
    static int localPlayerID;             // -1 when not connected
    static std::string localPlayerName;   // "Player" when not connected
    // The battle seed of the room, once the opponent is announced (0 before).
    static uint64_t battleSeed;
    // The opponent's server id as announced (-1 before): the lower id plays the blue side of
    // the shared battle.
    static int opponentPlayerID;
    // The stream is a WebSocket (the browser build, or a desktop trying the browser's path):
    // connections go to the endpoint's Port_WS and there is no UDP socket.
    static bool useWebSocket;
    // Makes each new client's transport: by default TCP with UDP, or the WebSocket when
    // useWebSocket is set; tests put a scripted one here.
    static std::function<std::unique_ptr<host::net::Transport>()> makeTransport;
    // Keep-alive and UDP retry timings of each new client.
    static host::net::ClientOptions clientOptions;

    static bool IsConnected();
    // Listeners first, so a disconnect the game asks for raises no connection-lost handling.
    static void Disconnect();
};

}  // namespace game
