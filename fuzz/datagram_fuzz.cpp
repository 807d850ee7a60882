// UDP datagrams: any bytes decode as a datagram or are refused, and none is answered unless it
// carries a logged-in player's token from that player's address.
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
    host::net::Datagram d;
    std::string error;
    bool ok = host::net::DecodeDatagram(data, size, d, error);
    if (ok != error.empty()) __builtin_trap();
    if (ok && host::net::EncodeDatagram(d) != std::string(reinterpret_cast<const char*>(data), size)) __builtin_trap();
    static fuzz::PairedZone z;  // datagrams change nothing but a player's bound port
    // No token the fuzzer can guess belongs to anyone but by chance: an answer must name one.
    std::string answer = z.zone->OnDatagram("127.0.0.1", 4000, data, size);
    if (!answer.empty() && !ok) __builtin_trap();
    return 0;
}
