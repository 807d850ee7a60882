/*
 * Sends each line to standard error, if echo is on, and then to the subscribers in the order they
 * joined. All calls share one LogState, built on first use, which is also when the environment
 * variable is read.
 */
#include "host/core/Log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace host {
namespace {
struct LogState {
    std::vector<std::pair<int, Log::Subscriber>> subscribers;
    int nextId = 1;
    bool echo = true;
    bool dispatching = false;
    LogState() {
        const char* q = std::getenv("SKIRMORA_QUIET");
        echo = !(q && std::strcmp(q, "1") == 0);
    }
};
LogState& State() {
    static LogState s;
    return s;
}
}  // namespace

void Log::Line(std::string_view line) {
    LogState& s = State();
    if (s.echo) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    // The nested line has been echoed by now, but no subscriber receives it.
    if (s.dispatching) return;  // a subscriber that logs must not recurse forever
    s.dispatching = true;
    for (size_t i = 0; i < s.subscribers.size(); ++i) s.subscribers[i].second(line);
    s.dispatching = false;
}

int Log::Subscribe(Subscriber sub) {
    LogState& s = State();
    s.subscribers.emplace_back(s.nextId, std::move(sub));
    // Ids count upwards and are not reused, so an old id cannot remove a later subscriber.
    return s.nextId++;
}

void Log::Unsubscribe(int id) {
    auto& v = State().subscribers;
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i].first == id) {
            v.erase(v.begin() + static_cast<long>(i));
            return;
        }
}

void Log::SetEcho(bool on) { State().echo = on; }

}  // namespace host
