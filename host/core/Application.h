#pragma once
// Application-wide notices and requests, as game code uses them. The platform's loop (a
// window, the browser page or headless) says whether anything is shown.

namespace host {

struct Application {
    static void Quit();
    // True when no display is used (tests, the headless runner, CI).
    static bool isHeadless();
    static void SetHeadless(bool headless);
};

}  // namespace host
