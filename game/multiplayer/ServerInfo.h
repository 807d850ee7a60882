#pragma once
// The game server's endpoints. TCP and UDP use the same host within each endpoint; the
// browser build reaches the same server over a WebSocket on Port_WS of the TCP host.
#include <cstdint>
#include <string>

namespace game {

struct ServerInfo {
    struct Server {
        std::string Host_TCP;
        int Port_TCP = 0;
        std::string Host_UDP;
        int Port_UDP = 0;
        int Port_WS = 0;
    };

    // The production and test host names are settings of the release; the loopback endpoint
    // is the developer's own skirmora-server with its default ports.
    Server SERVER_USA{"play.skirmora.invalid", 11011, "play.skirmora.invalid", 11082, 11012};
    Server SERVER_EU{"play.skirmora.invalid", 11011, "play.skirmora.invalid", 11082, 11012};
    Server SERVER_LOCAL{"127.0.0.1", 9933, "127.0.0.1", 9933, 9934};
    Server SERVER_TEST{"test.skirmora.invalid", 11093, "test.skirmora.invalid", 11094, 11095};
};

}  // namespace game
