#pragma once
// What every fuzz target shares: a quiet log and the real content folder, so a template that
// embeds another or names a sound finds it.
#include <cstdlib>

#include "host/core/Log.h"

namespace fuzz {

inline void QuietHost() {
    host::Log::SetEcho(false);
    ::setenv("SKIRMORA_PREFS", ":memory:", 0);
}

}  // namespace fuzz
