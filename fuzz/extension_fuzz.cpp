// Extension requests to the zone: any request body (command, room flag, typed parameters)
// decodes or is refused, and a decoded one goes through the zone's validation and pairing.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "NetFuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietHost();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > host::net::kMaxPayload) return 0;
    std::string payload(1, static_cast<char>(host::net::MsgKind::ExtRequest));
    payload.append(reinterpret_cast<const char*>(data), size);
    host::net::Message m;
    if (!fuzz::DecodeChecked(reinterpret_cast<const uint8_t*>(payload.data()), payload.size(), m)) return 0;
    server::Config config;
    config.logLevel = "quiet";
    server::Zone zone(config, server::MakeLocalDirectory(), [](const std::string&) {}, 1);
    auto link = std::make_shared<fuzz::NullLink>();
    int id = zone.OnOpen(link, 0);
    host::net::Message login;
    login.kind = host::net::MsgKind::Login;
    login.a = "Vorlane";
    zone.OnMessage(id, login, 0);
    zone.OnMessage(id, m, 0);
    zone.OnMessage(id, m, 0);
    zone.Tick(1.0);
    zone.OnClosed(id, "done");
    return 0;
}
