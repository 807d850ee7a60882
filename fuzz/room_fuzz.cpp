// Room messages: a sequence of frames from one player of a paired room (any kinds, any
// fields) and UDP datagrams; the zone relays only checked set-up messages, never crashes, and
// the other player hears only what it may.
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
    fuzz::PairedZone z;
    host::net::FrameReader reader;
    reader.Feed(data, size);
    std::string payload;
    double now = 0;
    int frames = 0;
    while (reader.Next(payload)) {
        const auto* p = reinterpret_cast<const uint8_t*>(payload.data());
        // A payload starting with 0xFF is a datagram to the zone's UDP channel instead.
        if (p[0] == 0xFF) {
            z.zone->OnDatagram("127.0.0.1", 4000, p + 1, payload.size() - 1);
            continue;
        }
        host::net::Message m;
        if (!fuzz::DecodeChecked(p, payload.size(), m)) continue;
        now += 0.01;
        z.zone->OnMessage(++frames % 5 == 0 ? z.idb : z.ida, m, now);
        z.zone->Tick(now);
    }
    z.zone->OnClosed(z.ida, "done");
    z.zone->OnClosed(z.idb, "done");
    if (z.zone->ConnectionCount() != 0) __builtin_trap();
    return 0;
}
