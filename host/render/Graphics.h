#pragma once
// Which drawing backend the game uses, as programs choose it. The default draws with GL into
// the window (or the page's canvas) and, for pictures without a window, into an off-screen
// context; the null backend draws nothing, for runs that never show or save a picture.
#include <string>

namespace host {

struct Graphics {
    // Makes pictures possible without a window (an off-screen context). False, with the
    // reason in `why`, when none can be made (or the null backend is in use).
    static bool EnsureContext(std::string& why);
    // The context's version and renderer, "" without one.
    static std::string Describe();
    static void UseNull();
    static void UseDefault();
    // "gl" or "null".
    static const char* backendName();
};

}  // namespace host
