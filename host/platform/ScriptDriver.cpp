/*
 * Turns a text script into commands and acts them out on a world frame by frame. Parsing checks
 * verbs, argument counts and numbers up front, so the runner converts arguments without testing
 * them again and relies on commands that came through Parse. Commands that give input put it into
 * Input and then step the world so that it is seen. Objects are looked up by name afresh for each
 * command, among the shown ones only. The first failure ends the run and is recorded in the
 * result.
 */
#include "host/platform/ScriptDriver.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "host/core/GameObject.h"
#include "host/core/Resources.h"
#include "host/core/Transform.h"
#include "host/input/Input.h"
#include "host/render/Camera.h"
#include "host/render/Graphics.h"
#include "host/render/Renderer.h"
#include "host/ui/Canvas.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"
#include "host/ui/UiSystem.h"

namespace host {

namespace {

// The bounds count the words after the verb. 99 stands for free text of any sensible length.
struct Verb {
    const char* name;
    int minArgs, maxArgs;
};
// Each verb here needs its branch in Runner::Do, which indexes the arguments on the strength of
// these minimums.
const Verb kVerbs[] = {
    {"tap", 1, 1},          {"drag", 3, 4},          {"back", 0, 0},          {"wait", 1, 1},
    {"wait-for", 1, 2},     {"wait-gone", 1, 2},     {"expect-shown", 1, 1},  {"expect-hidden", 1, 1},
    {"expect-text", 2, 99}, {"screenshot", 1, 1},    {"size", 1, 1},          {"safe-area", 4, 4},
    {"say", 0, 99},         {"wheel", 1, 1},         {"pinch", 2, 3},         {"drag-at", 4, 5},
    {"tap-world", 1, 2},
};

// The whole word must be consumed, so "1.5s" and an empty word fail, as do "inf", "nan" and an
// overflowing "1e999". `out` is written even when the result is false.
bool Number(const std::string& s, double& out) {
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return !s.empty() && end && *end == '\0' && std::isfinite(out);
}

// The trailing %c catches leftovers: "1280x720" converts two fields and passes, "1280x720p"
// converts three and fails.
bool ParseSize(const std::string& s, int& w, int& h) {
    char tail = 0;
    return std::sscanf(s.c_str(), "%dx%d%c", &w, &h, &tail) == 2 && w > 0 && h > 0 && w <= 16384 && h <= 16384;
}

// The arguments that must be numbers, checked at parse time so a typo fails before anything runs.
bool CheckNumbers(const ScriptCommand& c, std::string& why) {
    // Checks the arguments from index `from` up to but not including `to`. Optional ones that were
    // left out are skipped, so a range may reach past the end.
    auto need = [&](size_t from, size_t to) {
        for (size_t i = from; i < to && i < c.args.size(); ++i) {
            double v;
            if (!Number(c.args[i], v)) {
                why = "'" + c.args[i] + "' is not a number";
                return false;
            }
            // For drag-at only the movement may be negative, since its first two arguments are
            // fractions of the screen: "drag-at 0.5 0.2 -100 0" passes, "drag-at -0.5 0.2 100 0"
            // does not.
            bool signedArg = c.verb == "drag" || c.verb == "safe-area" || c.verb == "wheel" || (c.verb == "drag-at" && i >= 2);
            if (v < 0 && !signedArg) {
                why = "'" + c.args[i] + "' is negative";
                return false;
            }
        }
        return true;
    };
    // Argument 0 is the element's name, so the numbers start at 1.
    if (c.verb == "drag" || c.verb == "pinch") return need(1, 4);
    if (c.verb == "wheel") return need(0, 1);
    if (c.verb == "drag-at") return need(0, 5);
    if (c.verb == "tap-world") return need(1, 2);
    if (c.verb == "wait") return need(0, 1);
    if (c.verb == "wait-for" || c.verb == "wait-gone") return need(1, 2);
    if (c.verb == "safe-area") return need(0, 4);
    if (c.verb == "size") {
        int w, h;
        if (!ParseSize(c.args[0], w, h)) {
            why = "'" + c.args[0] + "' is not a size like 1280x720";
            return false;
        }
    }
    return true;
}

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

// Keeps references to the world, the script and the options, which must outlive it. Results and
// faults pile up in members, so one Runner serves one run.
class Runner {
public:
    Runner(World& w, const InputScript& s, const ScriptRunOptions& o) : world_(w), script_(s), options_(o) {}

    ScriptResult Run() {
        for (const ScriptCommand& c : script_.commands) {
            // Checked before each command, so a quit during the last one is no failure, while any
            // command left over makes it one.
            if (world_.quitRequested()) {
                Fail(c, "the game quit before this line");
                break;
            }
            if (!Do(c)) break;
            // A fault from the caller's check fails the command even though the command itself
            // succeeded. When the command fails on its own, its own message is the one reported.
            if (!fault_.empty()) {
                Fail(c, fault_);
                break;
            }
        }
        return result_;
    }

private:
    void Print(const std::string& s) {
        if (options_.print)
            options_.print(s);
        else
            std::printf("%s\n", s.c_str());
    }
    // Returns false so that a command can end with `return Fail(...)`. The arguments are joined as
    // parsed, without their quotes.
    bool Fail(const ScriptCommand& c, const std::string& why) {
        result_.ok = false;
        result_.line = c.line;
        std::string cmd = c.verb;
        for (const std::string& a : c.args) cmd += " " + a;
        result_.message = script_.source + ":" + std::to_string(c.line) + ": " + cmd + ": " + why;
        return false;
    }
    // Input::BeginFrame comes after the world's frame, so what a command put into Input beforehand
    // is still there when the world reads it.
    void Frame() {
        world_.MakeCurrent();
        world_.Frame(options_.dt);
        ++result_.frames;
        Input::BeginFrame();
        // The first fault is kept; once there is one, the check is not asked again.
        if (options_.check && fault_.empty()) fault_ = options_.check();
    }
    // Rounds up to whole frames, at least one even for zero seconds. The margin absorbs float
    // error: with dt 0.01f, 0.2 seconds divide to slightly more than 20, which would otherwise
    // round up to 21.
    long FramesFor(double seconds) const {
        return std::max(1L, static_cast<long>(std::ceil(seconds / options_.dt - 1e-6)));
    }

    // The centre of a shown element in screen pixels, when a finger there reaches it.
    bool Reachable(const ScriptCommand& c, GameObject*& g, Vector2& at) {
        std::string why;
        g = ReachableElement(world_, c.args[0], at, why);
        return g ? true : Fail(c, why);
    }

    // Where a shown object of the scene (not of the interface) is on the screen, HEIGHT above its
    // position, seen through the main camera.
    bool OnScreen(const ScriptCommand& c, Vector2& at) {
        GameObject* g = FindShownObject(world_, c.args[0]);
        if (!g) return Fail(c, "no shown object of that name");
        double height = 0;
        if (c.args.size() > 1) Number(c.args[1], height);
        Camera* cam = Camera::main();
        if (!cam) return Fail(c, "no camera shows the scene");
        float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
        Vector3 p = cam->WorldToScreenPoint(g->transform().position() + Vector3(0, static_cast<float>(height), 0), w, h);
        // A point behind the camera can still project inside the screen's rectangle, so the depth
        // is tested as well.
        if (p.z <= 0 || p.x < 0 || p.y < 0 || p.x > w || p.y > h) return Fail(c, "it is not in sight");
        at = Vector2(p.x, p.y);
        return true;
    }

    // True when the command succeeded. False means that Fail has already stored the reason in
    // result_.
    bool Do(const ScriptCommand& c) {
        const std::string& v = c.verb;
        if (v == "tap" || v == "drag" || v == "drag-at" || v == "tap-world") {
            GameObject* g = nullptr;
            Vector2 at;
            Vector2 move;
            double seconds = 0.2;
            // Index of DX among the arguments: 1 after a name, 2 after the two fractions of
            // drag-at.
            size_t moveArg = 1;
            if (v == "drag-at") {
                double fx, fy;
                Number(c.args[0], fx);
                Number(c.args[1], fy);
                // Fractions become pixels: 0.5 on a screen 1280 wide is 640.
                at = Vector2(static_cast<float>(fx) * static_cast<float>(Screen::width()),
                             static_cast<float>(fy) * static_cast<float>(Screen::height()));
                moveArg = 2;
            } else if (v == "tap-world") {
                if (!OnScreen(c, at)) return false;
            } else if (!Reachable(c, g, at)) {
                return false;
            }
            if (v == "drag" || v == "drag-at") {
                double dx, dy;
                Number(c.args[moveArg], dx);
                Number(c.args[moveArg + 1], dy);
                move = Vector2(static_cast<float>(dx), static_cast<float>(dy));
                if (c.args.size() > moveArg + 2) Number(c.args[moveArg + 2], seconds);
            }
            // The press gets a frame of its own, so the world sees the finger go down at the
            // starting point before it moves or lifts.
            Input::PointerDown(kFinger, at);
            Frame();
            if (v == "drag") {
                long n = FramesFor(seconds);
                for (long i = 1; i <= n; ++i) {
                    // Each position is worked out from the start instead of added up, so the last
                    // step lands on the target without drift. DX 120 over 0.2 seconds at 1/60
                    // gives 12 steps of 10 pixels.
                    Input::PointerMove(kFinger, at + move * (static_cast<float>(i) / static_cast<float>(n)));
                    Frame();
                }
            }
            Input::PointerUp(kFinger, at + move);
            Frame();
            return true;
        }
        if (v == "pinch") {
            // Two fingers 120 pixels apart across the element's centre, spread (or closed) to
            // FACTOR times that, then lifted.
            GameObject* g;
            Vector2 at;
            if (!Reachable(c, g, at)) return false;
            double factor = 1, seconds = 0.3;
            Number(c.args[1], factor);
            if (c.args.size() > 2) Number(c.args[2], seconds);
            const Vector2 half(60.0f, 0.0f);
            Input::PointerDown(kFinger, at - half);
            Input::PointerDown(kFinger + 1, at + half);
            Frame();
            long n = FramesFor(seconds);
            // Outlives the loop so that the fingers lift where they last moved to.
            Vector2 spread = half;
            for (long i = 1; i <= n; ++i) {
                // Runs evenly from 1 to the factor. With factor 2 over 18 frames, frame 9 has k =
                // 1.5 and the fingers 180 pixels apart, and frame 18 has them 240 apart. Factor 0
                // closes both onto the centre.
                float k = 1.0f + (static_cast<float>(factor) - 1.0f) * static_cast<float>(i) / static_cast<float>(n);
                spread = half * k;
                Input::PointerMove(kFinger, at - spread);
                Input::PointerMove(kFinger + 1, at + spread);
                Frame();
            }
            Input::PointerUp(kFinger, at - spread);
            Input::PointerUp(kFinger + 1, at + spread);
            Frame();
            return true;
        }
        if (v == "wheel") {
            double notches;
            Number(c.args[0], notches);
            Input::AddScroll(Vector2(0.0f, static_cast<float>(notches)));
            Frame();
            return true;
        }
        // Press and release take a frame each, so the world sees both and the key is not left held
        // down.
        if (v == "back") {
            Input::SetKey(KeyCode::Escape, true);
            Frame();
            Input::SetKey(KeyCode::Escape, false);
            Frame();
            return true;
        }
        if (v == "wait") {
            double s;
            Number(c.args[0], s);
            // A quit ends the wait early but still counts as success; Run then reports it on the
            // next command, if there is one.
            for (long i = 0, n = FramesFor(s); i < n && !world_.quitRequested(); ++i) Frame();
            return true;
        }
        if (v == "wait-for" || v == "wait-gone") {
            double s = 30;
            if (c.args.size() > 1) Number(c.args[1], s);
            bool wantShown = v == "wait-for";
            // The name is tested before each frame and once more after the last, so a condition
            // that already holds costs no frame, and 30 seconds at 1/60 allow 1800 frames. It is
            // also tested before the quit check, so an object that appears in the quitting frame
            // still counts.
            for (long i = 0, n = FramesFor(s);; ++i) {
                if ((FindShownObject(world_, c.args[0]) != nullptr) == wantShown) return true;
                if (i >= n) return Fail(c, wantShown ? "still not shown" : "still shown");
                if (world_.quitRequested()) return Fail(c, "the game quit while waiting");
                Frame();
            }
        }
        if (v == "expect-shown") return FindShownObject(world_, c.args[0]) ? true : Fail(c, "it is not shown");
        // An object that does not exist counts as hidden too.
        if (v == "expect-hidden") return FindShownObject(world_, c.args[0]) ? Fail(c, "it is shown") : true;
        if (v == "expect-text") {
            GameObject* g = FindShownObject(world_, c.args[0]);
            if (!g) return Fail(c, "no shown object of that name");
            Text* t = g->GetComponent<Text>();
            if (!t) {
                // Reached only when the object has no Text of its own, as with a button whose
                // label is a child.
                std::vector<Text*> below = g->GetComponentsInChildren<Text>();
                if (!below.empty()) t = below.front();
            }
            if (!t) return Fail(c, "it shows no text");
            if (t->text.find(c.rest) == std::string::npos)
                return Fail(c, "the text is " + Quote(t->text) + ", not containing " + Quote(c.rest));
            return true;
        }
        if (v == "screenshot") return Shot(c);
        if (v == "size") {
            int w, h;
            ParseSize(c.args[0], w, h);
            Screen::SetSize(w, h);
            // Lets the world run once at the new size before the next command looks at it.
            Frame();
            return true;
        }
        if (v == "safe-area") {
            double x, y, w, h;
            Number(c.args[0], x);
            Number(c.args[1], y);
            Number(c.args[2], w);
            Number(c.args[3], h);
            Screen::SetSafeArea(Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                                     static_cast<float>(h)));
            Frame();
            return true;
        }
        if (v == "say") {
            // `rest` begins at the second argument, so the first is put back in front, with a
            // single blank between them. A bare "say" prints an empty line.
            Print(c.rest.empty() && !c.args.empty() ? c.args[0] : (c.args.empty() ? "" : c.args[0] + " " + c.rest));
            return true;
        }
        return Fail(c, "unknown command");
    }

    bool Shot(const ScriptCommand& c) {
        const std::string& name = c.args[0];
        // Comes before the tests for a folder and a context, so a bad name fails even in a run
        // that takes no pictures.
        if (name.find("..") != std::string::npos || name.find('/') != std::string::npos) {
            return Fail(c, "a screenshot is named by a plain file name inside the shots folder");
        }
        if (options_.shotsDir.empty()) return true;
        std::string why;
        // A missing graphics context is not a failure, so the same script also runs on a machine
        // without one; the notice is printed once per run.
        if (!Graphics::EnsureContext(why)) {
            if (!warnedNoContext_) Print("screenshots skipped: no graphics context (" + why + ")");
            warnedNoContext_ = true;
            return true;
        }
        std::string path = options_.shotsDir + "/" + name;
        if (!Renderer::Capture(Screen::width(), Screen::height(), path)) return Fail(c, "the picture could not be written");
        result_.shots.push_back(path);
        return true;
    }

    // The pointer id of the first finger. A pinch also uses the next id.
    static constexpr int kFinger = 0;
    World& world_;
    const InputScript& script_;
    const ScriptRunOptions& options_;
    ScriptResult result_;
    bool warnedNoContext_ = false;
    // Set by Frame and read by Run after the command, because a single command may step many
    // frames.
    std::string fault_;
};

// Fills two parallel lists: each word, and the offset in the line where it starts, counting an
// opening quote. The offsets let Parse cut out free text with its blanks intact.
void SplitWords(const std::string& line, std::vector<std::string>& words, std::vector<size_t>& starts) {
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i >= line.size()) break;
        size_t s = i;
        if (line[i] == '"') {
            // A quoted word: a name with blanks ("Image 0").
            size_t close = line.find('"', i + 1);
            // Without a closing quote the word is read as an ordinary one and keeps its quote
            // mark. Quotes count only at the start of a word, so a path with blanks is quoted as a
            // whole.
            if (close != std::string::npos) {
                words.push_back(line.substr(i + 1, close - i - 1));
                starts.push_back(s);
                i = close + 1;
                continue;
            }
        }
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        words.push_back(line.substr(s, i - s));
        starts.push_back(s);
    }
}

}  // namespace

// `out` is cleared first. After a failure it still holds the commands read before the bad line, so
// use it only when the result is true.
bool InputScript::Parse(std::string_view text, std::string_view source, InputScript& out, std::string& error) {
    out = InputScript();
    out.source = std::string(source);
    std::istringstream in{std::string(text)};
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        // getline leaves the carriage return of a Windows line ending, which would otherwise stick
        // to the last word.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> words;
        std::vector<size_t> starts;
        SplitWords(line, words, starts);
        if (words.empty() || words[0][0] == '#') continue;
        ScriptCommand c;
        c.line = n;
        c.verb = words[0];
        c.args.assign(words.begin() + 1, words.end());
        if (words.size() > 2) {
            // words[0] is the verb, so starts[2] is where the second argument begins. The text is
            // taken raw: runs of blanks and quote marks inside it stay, and only blanks at the end
            // are trimmed.
            c.rest = line.substr(starts[2]);
            while (!c.rest.empty() && (c.rest.back() == ' ' || c.rest.back() == '\t')) c.rest.pop_back();
        }
        const Verb* verb = nullptr;
        for (const Verb& v : kVerbs)
            if (c.verb == v.name) verb = &v;
        auto where = out.source + ":" + std::to_string(n) + ": ";
        if (!verb) {
            error = where + "unknown command '" + c.verb + "'";
            return false;
        }
        int na = static_cast<int>(c.args.size());
        if (na < verb->minArgs || na > verb->maxArgs) {
            error = where + c.verb + ": wrong number of arguments";
            return false;
        }
        std::string why;
        // Must follow the count check, because it reads argument 0 of "size" without testing that
        // it is there.
        if (!CheckNumbers(c, why)) {
            error = where + c.verb + ": " + why;
            return false;
        }
        out.commands.push_back(std::move(c));
    }
    return true;
}

bool InputScript::Load(const std::string& path, InputScript& out, std::string& error) {
    // Only a regular file of script size: a FIFO would wait for a writer for ever, a device
    // such as /dev/zero would be read until memory runs out.
    std::string text, why;
    if (!ReadRegularFile(path, kMaxScriptBytes, text, why)) {
        error = "the script " + Echo(path) + " " + why;
        return false;
    }
    return Parse(text, path, out, error);
}

bool IsShown(const GameObject& g) {
    if (!g.activeInHierarchy() || g.destroyed()) return false;
    // A disabled canvas leaves its objects active, so the active flag is not enough; every
    // ancestor is searched, and one disabled canvas at any level hides the object.
    for (const Transform* t = &g.transform(); t; t = t->parent())
        for (const auto& c : t->gameObject().components())
            if (auto* cv = dynamic_cast<const Canvas*>(c.get()); cv && !cv->enabled()) return false;
    return true;
}

GameObject* ReachableElement(World& world, std::string_view nameOrPath, Vector2& at, std::string& why) {
    GameObject* g = FindShownObject(world, nameOrPath);
    if (!g) {
        why = "no shown object of that name";
        return nullptr;
    }
    RectTransform* rt = g->GetComponent<RectTransform>();
    if (!rt) {
        why = "it is not an interface element";
        return nullptr;
    }
    UiSystem& ui = world.System<UiSystem>();
    // Brings the layout up to date first, so that the corners and the hit test below agree with
    // changes made since the last frame.
    ui.Layout();
    Vector3 corners[4];
    rt->GetWorldCorners(corners);
    // Halfway between two opposite corners: (100, 50) and (300, 110) give (200, 80).
    at = Vector2((corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f);
    std::vector<RaycastResult> hits;
    ui.RaycastAll(at, hits);
    if (hits.empty()) {
        why = "nothing there receives touches (hidden, faded out or not interactable)";
        return nullptr;
    }
    // Climbs from the front-most hit to its ancestors, so a label inside a button counts as the
    // button, while an element lying over it from elsewhere counts as a cover.
    for (Transform* t = &hits.front().gameObject->transform(); t; t = t->parent())
        if (&t->gameObject() == g) return g;
    why = "it is covered by " + Quote(hits.front().gameObject->name);
    return nullptr;
}

GameObject* FindShownObject(World& world, std::string_view nameOrPath) {
    std::string_view head = nameOrPath, tail;
    // Split at the first slash only: the head is matched against object names anywhere in the
    // world, and the rest is a path looked up below that object.
    if (size_t slash = nameOrPath.find('/'); slash != std::string_view::npos) {
        head = nameOrPath.substr(0, slash);
        tail = nameOrPath.substr(slash + 1);
    }
    GameObject* found = nullptr;
    world.ForEachObject([&](GameObject& g) {
        // Once something is found, the remaining objects are passed over, so the first match in
        // the world's order wins.
        if (found || g.name != head) return;
        GameObject* target = &g;
        if (!tail.empty()) {
            Transform* t = g.transform().Find(tail);
            target = t ? &t->gameObject() : nullptr;
        }
        // A hidden match or a missing path does not end the search, so a hidden object cannot mask
        // a shown one of the same name.
        if (target && IsShown(*target)) found = target;
    });
    return found;
}

// The frames run and the pictures written are filled in on failure too, up to the command that
// failed.
ScriptResult RunInputScript(World& world, const InputScript& script, const ScriptRunOptions& options) {
    Runner r(world, script, options);
    return r.Run();
}

}  // namespace host
