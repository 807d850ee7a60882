#pragma once
// The developer log: plain text lines, no levels. Subscribers (an on-screen console, a test)
// see every line; by default lines also go to standard error.
#include <functional>
#include <string>
#include <string_view>

namespace host {

struct Log {
    using Subscriber = std::function<void(std::string_view line)>;

    static void Line(std::string_view line);
    // Returns an id for Unsubscribe.
    static int Subscribe(Subscriber s);
    static void Unsubscribe(int id);
    // Whether lines are echoed to standard error (on by default; SKIRMORA_QUIET=1 turns it off).
    static void SetEcho(bool on);
};

}  // namespace host
