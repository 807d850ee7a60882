#pragma once
// Developer tools, present only when the game is started with --dev (or built with
// SKIRMORA_DEV_TOOLS): never part of a player's flow.
//
//   Delete   wipes every saved key ("Playerprefs Deleted"); the next start is a first run
//   F12      a store picture of the screen at the chosen store size, numbered from 0, into
//            "<save folder>/Screenshots/<target folder>/Screenshot_N.png"
//   P        pauses and resumes time (time scale 0 / 1)
//
// DebugCanvas keeps an on-screen log (off unless `debug`): a repeated message counts its
// repeats on its line instead of adding lines.
#include <chrono>
#include <string>

#include "host/core/Component.h"

namespace game {

struct AspectRatio {
    int width = 0, height = 0;
    std::string name;
};

enum class Resolutions : int { Icon = 0, Icon512 = 1, Icon312x390 = 2, Feature = 3, Android = 4, iPhone = 5, iPad = 6 };
enum class Orientation : int { Portrait = 0, Landscape = 1 };

// The store picture sizes: pixel size and folder of each target.
struct StoreShot {
    int width = 0, height = 0;
    std::string folder;
};
StoreShot StoreShotFor(Resolutions resolution, Orientation orientation);

class ScreenShotsManager {
public:
    Resolutions resolution = Resolutions::Icon;
    Orientation orienation = Orientation::Portrait;
    bool isTransparent = false;
    int screenShotsNumber = 0;
    std::string folder;  // where the target folders go

    // Writes the next picture; its path, or empty when the drawing backend could not (headless).
    std::string Capture();
    // The path the next capture writes.
    std::string NextPath() const;
};

class DebugCanvas {
public:
    static inline bool debug = false;
    static void Log(const std::string& msg);
    static void ClearText();
    static const std::string& text();
};

struct Global_Functions {
    static void DeletePlayerPrefs();
    static void StartExecutionTime();
    static void EndExecutionTime();
    static void ClearLog() {}
};

class DevTools : public host::Component {
public:
    ScreenShotsManager shots;
    void Awake() override;
    void Update() override;
};

}  // namespace game
