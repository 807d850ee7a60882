#pragma once
// The scripted input driver: plays a script of input into a world, frame by frame, as a
// player would, and checks what the screen shows. Tests and headless play drive whole flows
// with it. It knows objects only by name and the interface only as the host draws it.
//
// A script is plain text, one command a line; blank lines and lines starting with '#' are
// skipped. An object is named by its name ("play_Btn"), or by a path below a named object
// ("Pause_Gui/menu_Btn") when the name alone is not unique; the first object that is shown
// (active, and no switched-off canvas on it or above it) wins. A name with blanks is written
// in double quotes ("scrollView/Image 0").
//
//   tap NAME                  press and release a finger on the centre of the element; it
//                             must be the front-most thing that receives touches there
//   drag NAME DX DY [SECONDS] press on it, move by (DX, DY) pixels over SECONDS (0.2), release
//   drag-at FX FY DX DY [SECONDS]  the same from the point FX, FY of the screen (fractions of
//                             its width and height from the bottom left), whatever is there
//   tap-world NAME [HEIGHT]   tap where a shown object of the scene is seen through the main
//                             camera, HEIGHT above its position (fails when out of sight)
//   pinch NAME FACTOR [SECONDS]  two fingers across the centre of the element, 120 pixels
//                             apart, spread to FACTOR times that over SECONDS (0.3), lifted
//   wheel NOTCHES             the mouse wheel turned by NOTCHES (up is positive)
//   back                      the device's back key (Escape)
//   wait SECONDS              let that many seconds of frames pass (frames, not game time,
//                             so a paused game still waits)
//   wait-for NAME [SECONDS]   frames until NAME is shown (fails after SECONDS, default 30)
//   wait-gone NAME [SECONDS]  frames until NAME is not shown
//   expect-shown NAME         NAME is shown now
//   expect-hidden NAME        NAME is not shown now
//   expect-text NAME TEXT     the text on NAME (or the first text below it) contains TEXT
//   screenshot FILE           a picture of the screen into the shots folder (skipped, with a
//                             line, when there is no shots folder or no graphics context)
//   size WxH                  the screen becomes W x H pixels (turn the phone)
//   safe-area X Y W H         the part of the screen not under a notch, in pixels
//   say TEXT                  print TEXT
//
// A command that fails stops the script; the result names the script, the line and why.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/World.h"
#include "host/math/Vector2.h"

namespace host {

struct ScriptCommand {
    int line = 0;            // 1-based line in the script
    std::string verb;
    std::vector<std::string> args;
    std::string rest;        // everything after the first argument (expect-text, say)
};

struct InputScript {
    std::string source;  // the file name, for messages
    std::vector<ScriptCommand> commands;

    // False with `error` ("demo.txt:4: unknown command 'tapp'") on a line that is not a
    // command or has the wrong arguments; nothing runs then.
    static bool Parse(std::string_view text, std::string_view source, InputScript& out, std::string& error);
    // From a file: only a regular file of at most kMaxScriptBytes ("the script x.txt is not a
    // regular file" otherwise).
    static bool Load(const std::string& path, InputScript& out, std::string& error);
    static constexpr size_t kMaxScriptBytes = size_t{1} << 20;
};

struct ScriptRunOptions {
    float dt = 1.0f / 60.0f;
    std::string shotsDir;                              // empty: screenshots are skipped
    std::function<void(const std::string&)> print;     // progress lines (null: stdout)
    // Asked after every frame: a non-empty answer (a fault the game reports, such as a screen
    // that failed to load) fails the running line with it.
    std::function<std::string()> check;
};

struct ScriptResult {
    bool ok = true;
    int line = 0;           // the failing line
    std::string message;    // "demo.txt:7: expect-text title_Txt \"Level 2\": the text is \"Level 1\""
    std::vector<std::string> shots;  // pictures written
    long frames = 0;
};

ScriptResult RunInputScript(World& world, const InputScript& script, const ScriptRunOptions& options = {});

// A shown interface element and its centre in screen pixels (from the bottom left), when a
// finger there reaches it; null with `why` otherwise. The driver's taps go there.
GameObject* ReachableElement(World& world, std::string_view nameOrPath, Vector2& at, std::string& why);
// An object shown on screen, found as the driver finds it (null when none is shown).
GameObject* FindShownObject(World& world, std::string_view nameOrPath);
// Active, and no switched-off canvas on it or above it.
bool IsShown(const GameObject& g);

}  // namespace host
