// skirmora-server: the online game server. Wiring only: settings, log, listeners, run.
//
//   skirmora-server [--config FILE] [--host ADDR] [--tcp-port N] [--udp-port N] [--ws-port N]
//                   [--zone NAME] [--min-version V] [--maintenance true|false]
//                   [--setup-seconds S] [--grid-sides N] [--max-clients N] [--io-threads N] [--login-timeout S] [--idle-timeout S]
//                   [--room-timeout S] [--rate-limit N] [--rate-burst N] [--outbound-cap BYTES]
//                   [--log-level quiet|info|debug] [--redis HOST:PORT] [--redis-password P]
//
// With --redis, several such processes share one pairing queue and room directory there
// (server/Redis.h); the password is better kept in the --config file than on the command line.
// Prints "listening tcp=N udp=N ws=N" on standard output once it serves; SIGTERM closes every
// connection with a parting kick and exits 0. Bad settings exit with code 2.
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "server/Config.h"
#include "server/Net.h"

int main(int argc, char** argv) {
    server::Config config;
    std::string error;
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!config.ParseArgs(args, error)) {
        std::fprintf(stderr, "skirmora-server: %s\n", error.c_str());
        return 2;
    }
    auto log = [](const std::string& line) {
        std::time_t t = std::time(nullptr);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&t));
        std::fprintf(stderr, "%s %s\n", stamp, line.c_str());
    };
    server::Server srv(config, log);
    if (!srv.Open(error)) {
        std::fprintf(stderr, "skirmora-server: %s\n", error.c_str());
        return 2;
    }
    std::printf("listening tcp=%u udp=%u ws=%u\n", srv.tcpPort(), srv.udpPort(), srv.wsPort());
    std::fflush(stdout);
    log("zone " + config.zone + " serving on " + config.host);
    srv.Run();
    log("stopped");
    return 0;
}
