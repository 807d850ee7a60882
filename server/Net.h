#pragma once
// The server's sockets, on Boost.Asio and Boost.Beast: a TCP listener (length-prefixed
// frames), a WebSocket listener (one payload per binary message, for the browser build) and
// one UDP socket. Each connection is one session that owns its stream, runs one read loop and
// writes from a bounded queue; a reader that falls behind by more than the configured cap is
// dropped. The zone, the listeners and UDP run on one thread (Run's); the connections' sockets
// on `io-threads` threads beside it, which read, decode and write for the zone.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "server/Config.h"

namespace server {

class Zone;

class Server {
public:
    using LogFn = std::function<void(const std::string&)>;

    Server(const Config& config, LogFn log);
    ~Server();

    // Binds the listeners; false with `error` when a port is taken or the address is bad.
    bool Open(std::string& error);
    // The bound ports (useful when 0 was asked for).
    uint16_t tcpPort() const;
    uint16_t udpPort() const;
    uint16_t wsPort() const;
    // Serves until Stop (or SIGTERM / SIGINT, which call it): then every client gets a parting
    // kick, the listeners close and Run returns once the queues are flushed.
    void Run();
    void Stop();

    Zone& zone();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace server
