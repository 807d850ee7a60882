// Stream frames: any bytes, cut anywhere, give whole payloads that decode (and encode back to
// the same bytes) or a refusal; a bad length poisons the reader for good.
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
    if (size == 0) return 0;
    // The first byte picks how the stream is cut into reads.
    size_t chunk = 1 + data[0] % 64;
    host::net::FrameReader reader;
    std::string payload;
    for (size_t at = 1; at < size; at += chunk) {
        size_t n = at + chunk <= size ? chunk : size - at;
        reader.Feed(data + at, n);
        while (reader.Next(payload)) {
            if (payload.empty() || payload.size() > host::net::kMaxPayload) __builtin_trap();
            host::net::Message m;
            fuzz::DecodeChecked(reinterpret_cast<const uint8_t*>(payload.data()), payload.size(), m);
        }
        if (reader.buffered() > size) __builtin_trap();
    }
    return 0;
}
