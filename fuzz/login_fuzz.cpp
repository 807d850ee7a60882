// Logins: any login body decodes or is refused, and whatever decodes goes through the zone's
// login as a new connection's first message.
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
    std::string payload(1, static_cast<char>(host::net::MsgKind::Login));
    payload.append(reinterpret_cast<const char*>(data), size);
    host::net::Message m;
    if (!fuzz::DecodeChecked(reinterpret_cast<const uint8_t*>(payload.data()), payload.size(), m)) return 0;
    static server::Config config = [] {
        server::Config c;
        c.logLevel = "quiet";
        return c;
    }();
    server::Zone zone(config, server::MakeLocalDirectory(), [](const std::string&) {}, 1);
    auto link = std::make_shared<fuzz::NullLink>();
    int id = zone.OnOpen(link, 0);
    zone.OnMessage(id, m, 0);
    zone.OnMessage(id, m, 0);  // a second login is refused, never a second identity
    zone.OnClosed(id, "done");
    return 0;
}
