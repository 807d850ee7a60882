#pragma once
// The server's settings: defaults, then a config file (key = value lines, '#' comments), then
// command-line flags (--key value or --key=value), each later source overriding the earlier.
#include <cstdint>
#include <string>
#include <vector>

namespace server {

struct Config {
    std::string host = "127.0.0.1";  // address the listeners bind; 0.0.0.0 for a public server
    uint16_t tcpPort = 9933;         // 0 picks a free port (printed on the "listening" line)
    uint16_t udpPort = 9933;
    uint16_t wsPort = 9934;
    std::string zone = "Vorlane";
    std::string minVersion = "1.0";  // older clients are told to update (code 1)
    bool maintenance = false;        // every validation answers "server down" (code 0)
    int setupSeconds = 80;           // the set-up countdown sent as SERVER.TIME
    int gridSides = 8;               // columns and rows of a placement quad, as the game's grid
    int maxClients = 5000;
    int ioThreads = 4;               // threads for the connections' sockets, beside the zone's
    double loginTimeout = 10.0;      // seconds from connecting to a login
    double idleTimeout = 30.0;       // seconds without any message (clients ping every 5 s)
    double roomTimeout = 120.0;      // seconds a room may last before it is closed
    int rateLimit = 40;              // messages per second allowed per connection...
    int rateBurst = 80;              // ...with this many at once
    size_t outboundCap = 64 * 1024;  // bytes queued to a slow reader before it is dropped
    std::string logLevel = "info";   // quiet, info or debug
    // host:port of a Redis whose pairing queue and room directory several server processes
    // share; empty keeps everything in this process.
    std::string redis;
    std::string redisPassword;       // when that Redis asks for one (never logged)

    // Reads a config file into this; false with `error` naming the line.
    bool LoadFile(const std::string& path, std::string& error);
    // Applies one setting by name; false with `error` for an unknown key or a bad value.
    bool Set(const std::string& key, const std::string& value, std::string& error);
    // Parses argv (after the program name): --config FILE first, then flags over it.
    bool ParseArgs(const std::vector<std::string>& args, std::string& error);
};

}  // namespace server
