// The scripted input driver: its script format, taps and drags through the interface as a
// finger would, the back key, waits, expectations, and a failure that names the line.
#include <gtest/gtest.h>

#include "../host_ui/UiKit.h"
#include "host/core/Application.h"
#include "host/platform/Loop.h"
#include "host/platform/ScriptDriver.h"
#include "host/render/Camera.h"
#include "host/ui/Layout.h"

using namespace host;
using namespace uikit;

namespace {

// Counts the frames in which the back key reads as just pressed. That edge lasts one frame, so one
// press held over several frames still adds only 1.
class BackCounter : public Component {
public:
    int backs = 0;
    void Update() override {
        if (Input::backKeyDown()) ++backs;
    }
};

// An 800x600 scene with a button, a label and a full-screen cover, driven by Play. The pointers
// are borrowed from objects living in the world and nothing here deletes them. MakeCanvas is given
// no world, yet the canvas lands in this one, so the World member has to exist before the
// constructor body runs.
struct DriverScene {
    World world;
    Button* play = nullptr;
    Text* status = nullptr;
    GameObject* panel = nullptr;
    GameObject* cover = nullptr;
    int clicks = 0;
    BackCounter* back = nullptr;
    DriverScene() {
        Application::SetHeadless(true);
        // Screen and Input are static and outlive a test, so size, safe area and held input are
        // all set afresh. The positions expected further down are worked out from 800x600.
        Screen::SetSize(800, 600);
        Screen::ClearSafeArea();
        Input::Reset();
        GameObject& canvas = MakeCanvas("Canvas");
        // Anchors from (0, 0) to (1, 1) with no extra size: the panel fills the canvas whatever
        // size the screen takes.
        panel = &MakeRect(canvas, "Panel", {0, 0}, {1, 1}, {0, 0}, {0, 0});
        // Anchored to the middle with size 200x80, so on this screen it covers x 300 to 500 and y
        // 260 to 340, around (400, 300).
        GameObject& b = MakeRect(*panel, "play_Btn", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 80});
        b.AddComponent<Image>();
        play = &b.AddComponent<Button>();
        // The listener captures this, so a scene must stay where it was built. It reads status
        // only on a click, which is why status may be assigned further down.
        play->onClick.AddListener([this] {
            ++clicks;
            status->text = "played " + std::to_string(clicks);
        });
        GameObject& s = MakeRect(*panel, "status_Txt", {0.5f, 1}, {0.5f, 1}, {0, -40}, {300, 40});
        status = &s.AddComponent<Text>();
        status->raycastTarget = false;
        // Made after the panel and as its sibling, so it lies in front of the button once active.
        // It starts inactive to leave the button reachable.
        cover = &MakeRect(canvas, "Cover", {0, 0}, {1, 1}, {0, 0}, {0, 0});
        cover->AddComponent<Image>();
        cover->SetActive(false);
        back = &world.CreateObject("Back").AddComponent<BackCounter>();
        HeadlessLoop::Run(world, 1, 1.0f / 60.0f);
    }
    // Parses and runs a script on this scene. The name t.txt is what failure messages begin with,
    // and the empty print keeps the run quiet. Clicks, screen size and safe area carry over from
    // one call to the next.
    ScriptResult Play(const std::string& text) {
        InputScript s;
        std::string error;
        EXPECT_TRUE(InputScript::Parse(text, "t.txt", s, error)) << error;
        ScriptRunOptions o;
        o.print = [](const std::string&) {};
        return RunInputScript(world, s, o);
    }
};

}  // namespace

TEST(InputScriptFormat, BadLinesAreRefusedWithTheirLineBeforeAnythingRuns) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"tap a\ntapp b", "s.txt:2: unknown command 'tapp'"},
        {"# note\n\nwait soon", "s.txt:3: wait: 'soon' is not a number"},
        {"wait -1", "s.txt:1: wait: '-1' is negative"},
        {"tap", "s.txt:1: tap: wrong number of arguments"},
        {"size 12by4", "s.txt:1: size: '12by4' is not a size like 1280x720"},
        {"drag a 1 x", "s.txt:1: drag: 'x' is not a number"},
        {"pinch a", "s.txt:1: pinch: wrong number of arguments"},
        {"drag-at -0.5 0 1 1", "s.txt:1: drag-at: '-0.5' is negative"},
        {"wheel up", "s.txt:1: wheel: 'up' is not a number"},
    };
    for (const auto& c : cases) {
        InputScript s;
        std::string error;
        EXPECT_FALSE(InputScript::Parse(c.text, "s.txt", s, error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
    InputScript s;
    std::string error;
    ASSERT_TRUE(InputScript::Parse("  expect-text status_Txt played 2 times  \r\n# c\nback", "s.txt", s, error));
    ASSERT_EQ(s.commands.size(), 2u);
    EXPECT_EQ(s.commands[0].rest, "played 2 times");
    EXPECT_EQ(s.commands[1].line, 3);
    // Parsing into the same script replaces its old commands; index 0 is now the quoted one.
    ASSERT_TRUE(InputScript::Parse("expect-text \"List/Image 0\" Level 1", "s.txt", s, error));
    EXPECT_EQ(s.commands[0].args[0], "List/Image 0") << "a quoted name keeps its blanks";
    EXPECT_EQ(s.commands[0].rest, "Level 1");
}

TEST(InputScriptRun, TapsReachControlsThroughTheInterfaceAndChecksReadTheScreen) {
    // A bare name and a path reach the same button, so two taps make two clicks and the label
    // reads "played 2".
    DriverScene sc;
    ScriptResult r = sc.Play("tap play_Btn\ntap Panel/play_Btn\nexpect-text status_Txt played 2\nexpect-shown play_Btn\n"
                             "back\nwait 0.5\nexpect-hidden Cover\n");
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_EQ(sc.clicks, 2);
    EXPECT_EQ(sc.back->backs, 1);
    // A lower bound: two frames for each of the two taps, two for back, and 30 for half a second
    // at 60 frames a second, 36 in all.
    EXPECT_GE(r.frames, 4 + 2 + 30);
}

TEST(InputScriptRun, AFailingLineStopsTheScriptAndSaysWhy) {
    DriverScene sc;
    // With the cover up, the first case must be refused rather than press the button through it.
    sc.cover->SetActive(true);
    const struct {
        const char* script;
        const char* message;
    } cases[] = {
        {"tap play_Btn", "t.txt:1: tap play_Btn: it is covered by \"Cover\""},
        {"wait 0.1\nexpect-text status_Txt played", "t.txt:2: expect-text status_Txt played: the text is \"\", not containing \"played\""},
        {"tap nothing_Btn", "t.txt:1: tap nothing_Btn: no shown object of that name"},
        {"wait-gone Cover 0.2\ntap play_Btn", "t.txt:1: wait-gone Cover 0.2: still shown"},
        {"expect-hidden Cover", "t.txt:1: expect-hidden Cover: it is shown"},
    };
    for (const auto& c : cases) {
        ScriptResult r = sc.Play(c.script);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, c.message);
    }
    EXPECT_EQ(sc.clicks, 0);
    // A switched-off canvas hides everything below it from the driver, as from the player.
    sc.cover->SetActive(false);
    // Only the Canvas component is switched off; the button's own object stays active, yet it must
    // count as hidden.
    sc.world.Find("Canvas")->GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_EQ(sc.Play("expect-hidden play_Btn\n").ok, true);
}

// The safe area is given as x, y, width, height from the bottom left. Wide, 560 high leaves 40
// free at the top and the button spans 460 to 560. Upright, the area starts at y 100 and the
// button, centred 50 above that edge, spans 100 to 200.
TEST(InputScriptRun, TheScreenTurnsAndLayoutsFollowTheSafeArea) {
    DriverScene sc;
    GameObject& safe = MakeRect(*sc.panel, "Safe", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    safe.AddComponent<SafeArea>();
    GameObject& corner = MakeRect(safe, "corner_Btn", {1, 1}, {1, 1}, {-50, -50}, {100, 100});
    corner.AddComponent<Image>();
    corner.AddComponent<Button>();
    auto& portrait = corner.AddComponent<PortraitLayout>();
    // Both anchors at the bottom middle, so the upright button is centred at half of 600, x 300.
    portrait.anchorMin = portrait.anchorMax = {0.5f, 0};
    portrait.anchoredPosition = {0, 50};
    portrait.sizeDelta = {100, 100};
    ScriptResult r = sc.Play("safe-area 0 0 800 560\ntap corner_Btn\nsize 600x1300\nsafe-area 0 100 600 1100\ntap corner_Btn\n");
    ASSERT_TRUE(r.ok) << r.message;
    Vector3 c[4];
    corner.GetComponent<RectTransform>()->GetWorldCorners(c);
    EXPECT_FLOAT_EQ(c[0].y, 100) << "upright: above the home bar, at the bottom of the safe area";
    EXPECT_FLOAT_EQ((c[0].x + c[2].x) / 2, 300);
    // The same scene is turned back, which shows that the upright placement is undone and not
    // merely applied once.
    ASSERT_TRUE(sc.Play("size 800x600\nsafe-area 0 0 800 560\n").ok);
    corner.GetComponent<RectTransform>()->GetWorldCorners(c);
    EXPECT_FLOAT_EQ(c[2].y, 560) << "wide again: back in its corner, below the notch";
    Screen::ClearSafeArea();
}

namespace {
// What the fingers and the wheel did, frame by frame.
class InputLog : public Component {
public:
    // Copies, because the event list is emptied when the next frame begins.
    std::vector<PointerEvent> downs, ups;
    int mostHeld = 0;
    float wheel = 0.0f;
    void Update() override {
        for (const PointerEvent& e : Input::pointerEvents()) {
            if (e.phase == PointerPhase::Down) downs.push_back(e);
            if (e.phase == PointerPhase::Up) ups.push_back(e);
        }
        // The size is cast so that both arguments of std::max are int.
        mostHeld = std::max(mostHeld, static_cast<int>(Input::pointersDown().size()));
        wheel += Input::mouseScrollDelta().y;
    }
};
}  // namespace

TEST(InputScriptRun, PinchWheelDragAnywhereAndTapASceneObject) {
    DriverScene sc;
    auto& log = sc.world.CreateObject("Log").AddComponent<InputLog>();
    // A camera at the origin looking along +z; a scene object straight ahead, one behind it.
    GameObject& cam = sc.world.CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.AddComponent<Camera>();
    sc.world.CreateObject("Ahead").transform().SetPosition({0, 0, 10});
    sc.world.CreateObject("Behind").transform().SetPosition({0, 0, -10});

    // Fingers go down in script order: 0 and 1 are the pinch, 2 the drag, 3 the tap on the scene
    // object. The wheel lines add none, and 3 - 1 leaves the 2 checked below.
    ScriptResult r = sc.Play("pinch play_Btn 2\nwheel 3\nwheel -1\ndrag-at 0.25 0.75 40 -20\ntap-world Ahead\n");
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(log.mostHeld, 2) << "a pinch holds two fingers at once";
    ASSERT_EQ(log.downs.size(), 4u);
    ASSERT_EQ(log.ups.size(), 4u);
    // The pinch: across the button's centre (400, 300), 120 apart, spread to 240.
    EXPECT_EQ(log.downs[0].position, Vector2(340, 300));
    EXPECT_EQ(log.downs[1].position, Vector2(460, 300));
    // Both fingers lift outside the button, which ends at x 300 and 500, so the pinch does not
    // click it.
    EXPECT_EQ(log.ups[0].position, Vector2(280, 300));
    EXPECT_EQ(log.ups[1].position, Vector2(520, 300));
    EXPECT_FLOAT_EQ(log.wheel, 2.0f);
    // Anywhere on the screen: a quarter across, three quarters up, then moved.
    EXPECT_EQ(log.downs[2].position, Vector2(200, 450));
    // 0.25 of 800 and 0.75 of 600 start the drag at (200, 450); adding (40, -20) ends it here.
    EXPECT_EQ(log.ups[2].position, Vector2(240, 430));
    // The scene object ahead is in the middle of the picture.
    EXPECT_NEAR(log.downs[3].position.x, 400.0f, 0.5f);
    EXPECT_NEAR(log.downs[3].position.y, 300.0f, 0.5f);
    EXPECT_EQ(sc.clicks, 1) << "the pinch's fingers lift off the button; the tap lands on what is in front of the object";

    // The camera looks along +z, so an object at z -10 has no place on the screen to tap, and the
    // script fails instead of guessing one.
    ScriptResult behind = sc.Play("tap-world Behind\n");
    EXPECT_FALSE(behind.ok);
    EXPECT_EQ(behind.message, "t.txt:1: tap-world Behind: it is not in sight");
}
