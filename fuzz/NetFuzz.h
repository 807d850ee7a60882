#pragma once
// What the network fuzz targets share: a zone with scripted links, so decoded messages go on
// into the server's rules (membership, ranges, rate) as a hostile client's would.
#include <memory>
#include <string>
#include <vector>

#include "host/net/Wire.h"
#include "server/Zone.h"

namespace fuzz {

struct NullLink : server::Link {
    size_t sent = 0;
    bool closed = false;
    void Send(const host::net::Message& m) override {
        std::string out;
        // Whatever the zone sends must encode: it only ever sends what it checked.
        if (!host::net::EncodePayload(m, out)) __builtin_trap();
        ++sent;
    }
    void Close(const std::string&) override { closed = true; }
    std::string Address() const override { return "127.0.0.1"; }
};

// A zone with two players logged in, validated, in one room and announced.
struct PairedZone {
    server::Config config;
    std::unique_ptr<server::Zone> zone;
    std::shared_ptr<NullLink> a = std::make_shared<NullLink>(), b = std::make_shared<NullLink>();
    int ida = 0, idb = 0;

    PairedZone() {
        config.logLevel = "quiet";
        zone = std::make_unique<server::Zone>(config, server::MakeLocalDirectory(), [](const std::string&) {}, 1);
        ida = zone->OnOpen(a, 0);
        idb = zone->OnOpen(b, 0);
        for (int id : {ida, idb}) {
            host::net::Message m;
            m.kind = host::net::MsgKind::Login;
            m.a = "Vorlane";
            zone->OnMessage(id, m, 0);
            m = host::net::Message();
            m.kind = host::net::MsgKind::ExtRequest;
            m.a = "CLIENT.VALIDATE";
            m.params.PutUtfString("STORE", "google");
            m.params.PutUtfString("VERSION", "1.0");
            zone->OnMessage(id, m, 0);
            m = host::net::Message();
            m.kind = host::net::MsgKind::JoinRoom;
            m.a = "Room_1";
            zone->OnMessage(id, m, 0);
            m = host::net::Message();
            m.kind = host::net::MsgKind::ExtRequest;
            m.a = "CLIENT.JOINED";
            m.toRoom = true;
            m.roomId = 1;
            m.params.PutUtfString("NAME", "P");
            zone->OnMessage(id, m, 0);
        }
    }
};

// Decodes a payload; a decoded message must encode again to the same bytes.
inline bool DecodeChecked(const uint8_t* data, size_t size, host::net::Message& m) {
    std::string error;
    if (!host::net::DecodePayload(data, size, m, error)) {
        if (error.empty()) __builtin_trap();
        return false;
    }
    std::string again;
    if (!host::net::EncodePayload(m, again)) __builtin_trap();
    if (again.size() != size || again.compare(0, size, reinterpret_cast<const char*>(data), size) != 0)
        __builtin_trap();
    return true;
}

}  // namespace fuzz
