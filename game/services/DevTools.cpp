/*
 * Turns key presses into developer actions: wiping the saved data, writing a store picture,
 * stopping and restarting time. Awake settles the picture folder, Update polls the keys, and
 * ScreenShotsManager works out the size and path and counts the pictures. The debug text and the
 * stopwatch's start live in file-wide state, so all callers share one log and one running
 * measurement.
 */
#include "game/services/DevTools.h"

#include <filesystem>

#include "host/core/Log.h"
#include "host/core/Time.h"
#include "host/input/Input.h"
#include "host/prefs/Prefs.h"
#include "host/render/Renderer.h"

namespace game {

namespace fs = std::filesystem;

StoreShot StoreShotFor(Resolutions r, Orientation o) {
    const bool portrait = o == Orientation::Portrait;
    switch (r) {
        case Resolutions::Icon: return {1024, 1024, "Icon"};
        case Resolutions::Icon512: return {512, 512, "Icon512"};
        case Resolutions::Icon312x390: return {312, 390, "Icon312x390"};
        case Resolutions::Feature: return {1024, 500, "Feature"};
        case Resolutions::Android: return portrait ? StoreShot{1600, 2560, "Android"} : StoreShot{2560, 1600, "Android"};
        case Resolutions::iPhone: return portrait ? StoreShot{1242, 2208, "5.5 Inch"} : StoreShot{2208, 1242, "5.5 Inch"};
        case Resolutions::iPad: return portrait ? StoreShot{2048, 2732, "iPad Pro"} : StoreShot{2732, 2048, "iPad Pro"};
    }
    // Only a number outside the enum gets here, and it is treated as the icon.
    return {1024, 1024, "Icon"};
}

std::string ScreenShotsManager::NextPath() const {
    StoreShot s = StoreShotFor(resolution, orienation);
    // With iPhone, portrait and number 0 this gives "5.5 Inch/Screenshot_0.png" under `folder`.
    return (fs::path(folder) / s.folder / ("Screenshot_" + std::to_string(screenShotsNumber) + ".png")).string();
}

std::string ScreenShotsManager::Capture() {
    StoreShot s = StoreShotFor(resolution, orienation);
    const std::string path = NextPath();
    std::error_code ec;
    // The error_code form does not throw; `ec` is not read, so success is judged by the capture's
    // result alone.
    fs::create_directories(fs::path(path).parent_path(), ec);
    if (!host::Renderer::Capture(s.width, s.height, path, isTransparent)) {
        host::Log::Line("Screenshot_" + std::to_string(screenShotsNumber) + " not taken (no drawing)");
        return "";
    }
    host::Log::Line("Screenshot_" + std::to_string(screenShotsNumber) + "  was taken");
    // Counted after a success only: a failed capture leaves the number, and the next try uses the
    // same path.
    ++screenShotsNumber;
    return path;
}

namespace {
struct DebugState {
    std::string text, old_msg;
    int counter = 1;
};
DebugState& D() {
    static DebugState d;
    return d;
}
std::chrono::steady_clock::time_point g_started;
}  // namespace

// Folds a run of equal messages into one line: "x" three times reads "-> x", then "-> x (2)", then
// "-> x (3)". Only the message just before is compared, so x, y, x makes three lines. The host log
// still gets each repeat.
void DebugCanvas::Log(const std::string& msg) {
    if (!debug) return;
    DebugState& d = D();
    if (msg == d.old_msg) {
        ++d.counter;
        if (d.counter == 2) {
            d.text += " (2)";
        } else {
            const std::string was = "(" + std::to_string(d.counter - 1) + ")";
            // Searched from the end, because an earlier line may carry the same count; the third
            // repeat must turn the last "(2)" into "(3)", not the first.
            size_t at = d.text.rfind(was);
            if (at != std::string::npos) d.text.replace(at, was.size(), "(" + std::to_string(d.counter) + ")");
        }
    } else {
        d.text += "\n-> " + msg;
        d.old_msg = msg;
        d.counter = 1;
    }
    host::Log::Line(msg);
}

// Forgets the last message and its count too, so the next message starts a fresh line even if it
// equals the one logged before.
void DebugCanvas::ClearText() { D() = DebugState{}; }
const std::string& DebugCanvas::text() { return D().text; }

void Global_Functions::DeletePlayerPrefs() {
    host::Prefs::DeleteAll();
    host::Prefs::Save();
    host::Log::Line("Playerprefs Deleted");
}

void Global_Functions::StartExecutionTime() { g_started = std::chrono::steady_clock::now(); }

void Global_Functions::EndExecutionTime() {
    // The steady clock is not moved by changes of the system time. The cast cuts off fractions, so
    // 1.9 ms is logged as 1.
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - g_started);
    host::Log::Line("Execution Time " + std::to_string(ms.count()) + " ms");
}

void DevTools::Awake() {
    std::string store = host::Prefs::Path();
    // Without a save file on disk there is no folder to sit beside, so the pictures go to
    // "Screenshots" relative to the working directory.
    shots.folder = (store.empty() || store == host::Prefs::kMemoryOnly) ? "Screenshots"
                                                                         : (fs::path(store).parent_path() / "Screenshots").string();
    DebugCanvas::debug = true;
    host::Log::Line("Developer tools on: Delete wipes the saved data, F12 takes a store picture, P pauses");
}

void DevTools::Update() {
    if (host::Input::GetKeyDown(host::KeyCode::Delete)) Global_Functions::DeletePlayerPrefs();
    if (host::Input::GetKeyDown(host::KeyCode::F12)) shots.Capture();
    // Resuming sets the scale to 1, whatever it was before the pause: 0.5 becomes 0, then 1.
    if (host::Input::GetKeyDown(host::KeyCode::P)) host::Time::SetTimeScale(host::Time::timeScale() > 0 ? 0.0f : 1.0f);
}

}  // namespace game
