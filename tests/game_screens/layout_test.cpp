// Screen layouts: a broken one is refused with its file and the name at fault, and every
// authored screen fits landscape 16:9 and an upright 9:19.5 phone, at 1x and 2x, in both
// languages: controls inside the safe area, apart from each other, labels inside their buttons.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "game/screens/MainScene.h"
#include "game/screens/ScreenLayout.h"
#include "game/screens/Screens.h"
#include "game/services/LocalizationManager.h"
#include "host/core/Resources.h"
#include "host/core/Template.h"
#include "host/core/World.h"
#include "host/input/Input.h"
#include "host/prefs/Prefs.h"
#include "host/ui/Ui.h"

namespace {

// A content folder of its own for the life of a test, with a text table of a single key. The
// constructor points the shared content root at it and the destructor undoes this, so the content
// can be broken at will without touching the game's own.
struct TempContent {
    std::filesystem::path root;
    TempContent() {
        // The process id keeps test programs that run at the same time out of each other's folder.
        root = std::filesystem::temp_directory_path() / ("skirmora-layouts-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "Ui");
        std::filesystem::create_directories(root / "My");
        Write("My/lang.txt", "ok=好=OK");
        host::Resources::SetContentRoot(root.string());
        // The manager is one shared instance that keeps its table. It is dropped after the root
        // has moved, so the next use reads the table from the new place; dropped before, it could
        // be filled from the old one.
        game::LocalizationManager::ResetInstance();
    }
    ~TempContent() {
        host::Resources::SetContentRoot("");
        game::LocalizationManager::ResetInstance();
        std::filesystem::remove_all(root);
    }
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before a loader opens it. It makes no folders: a path outside Ui and My needs its folder
    // created first.
    void Write(const std::string& path, const std::string& text) { std::ofstream(root / path) << text; }
};

// A root with the name and components of the main menu but an open list of children. The test
// closes it with "]}", which gives a layout that loads well and has no controls.
const char* kScreenHead =
    R"({"name": "Main_Gui", "components": [{"type": "RectTransform"}, {"type": "Canvas"}, {"type": "GraphicRaycaster"}, {"type": "CanvasGroup"}], "children": [)";

}  // namespace

TEST(ScreenLayouts, AFaultyLayoutIsRefusedNamingTheFileAndTheName) {
    host::World world;
    game::RegisterScreenTypes();
    TempContent content;
    const struct {
        const char* file;
        const char* text;
        const char* error;
    } cases[] = {
        {"Ui/Key", R"({"name": "A", "children": [{"name": "title_Txt", "components": [{"type": "Text"}, {"type": "LocalizationText", "fields": {"key": "menu.nope"}}]}]})",
         "Ui/Key.json: 'title_Txt' uses the text key 'menu.nope' that My/lang.txt lacks"},
        {"Ui/Broken", R"({"name": "A", "children": [ )", "Ui/Broken.json"},
        {"Ui/Picture", R"({"name": "A", "components": [{"type": "RectTransform"}, {"type": "Image", "fields": {"sprite": "Ui/Art/Nope"}}]})",
         "Ui/Art/Nope"},
        {"Ui/Missing", nullptr, "Ui/Missing.json: the layout is missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // The case without a text writes no file, which is how the missing layout comes about.
        if (c.text) content.Write(std::string(c.file) + ".json", c.text);
        std::vector<std::string> errors;
        game::ScreenLayouts::Load(c.file, nullptr, errors);
        // A new list for each case, so exactly one message must come from each fault, with no
        // others in its wake.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
    }
    // A record binding a layout that lacks one of its controls names the control.
    content.Write("Ui/Main.json", std::string(kScreenHead) + "]}");
    std::vector<std::string> errors;
    game::ScreenLoad s;
    s.file = "Ui/Main.json";
    s.errors = &errors;
    // This layout itself is sound and loads. The fault appears at Bind, which looks up the
    // record's controls and reports through the same list by way of `s.errors`, so the list has to
    // outlive `s`.
    s.root = game::ScreenLayouts::Load("Ui/Main", nullptr, errors);
    ASSERT_TRUE(s.root);
    game::Main_Gui main;
    main.Bind(s);
    ASSERT_FALSE(errors.empty());
    // Binding an empty screen may report more than one control, so just the first message is
    // compared.
    EXPECT_EQ(errors[0], "Ui/Main.json: Safe/Buttons/playLevels_Btn: no such object");
}

TEST(ScreenLayouts, EveryTroopHasAPortraitThatIsAPicture) {
    host::World world;
    for (const char* kind : {"Knight", "FireDragon", "NoSuchKind"})
        for (bool red : {false, true}) {
            // "NoSuchKind" stands for a troop without art of its own: it has to get a portrait
            // with a texture too, so a caller need not handle a null one.
            auto p = game::ScreenLayouts::TroopPortrait(kind, red);
            ASSERT_TRUE(p) << kind;
            EXPECT_TRUE(p->texture) << kind << ": a drawn picture, not a blank";
        }
    EXPECT_NE(game::ScreenLayouts::TroopPortrait("Knight", true)->texture,
              game::ScreenLayouts::TroopPortrait("Knight", false)->texture)
        << "each side in its own colours";
}

namespace {
// The rectangle on the screen, taken from two opposite corners after layout. Call it once the
// layout has run, or it measures old positions.
host::Rect ScreenRect(host::GameObject& g) {
    host::Vector3 c[4];
    g.GetComponent<host::RectTransform>()->GetWorldCorners(c);
    return host::Rect::MinMax(c[0].x, c[0].y, c[2].x, c[2].y);
}
// Half a pixel of slack takes up rounding: with the safe area starting at 0, a control at -0.4 is
// inside and one at -0.6 is not.
bool Inside(const host::Rect& inner, const host::Rect& outer) {
    return inner.xMin() >= outer.xMin() - 0.5f && inner.yMin() >= outer.yMin() - 0.5f &&
           inner.xMax() <= outer.xMax() + 0.5f && inner.yMax() <= outer.yMax() + 0.5f;
}
// The shared part must be more than half a pixel both ways, so neighbours that touch along an
// edge, with a shared width of 0, are apart.
bool Overlap(const host::Rect& a, const host::Rect& b) {
    host::Rect i = host::Rect::Intersect(a, b);
    return i.width > 0.5f && i.height > 0.5f;
}
// Walks the tree and leaves out a whole branch at an inactive object. The children of a control
// are visited too, so a control inside another is listed as well and would be reported as
// overlapping it.
void Collect(host::GameObject& g, std::vector<host::GameObject*>& controls) {
    if (!g.activeInHierarchy()) return;
    // A control made never to take a finger (the loading overlay's bar) is not one to tap.
    if (auto* c = g.GetComponent<host::Selectable>(); c && c->interactable) controls.push_back(&g);
    for (host::Transform* c : g.transform().children()) Collect(c->gameObject(), controls);
}
}  // namespace

TEST(ScreenLayouts, EveryScreenFitsBothOrientationsAtBothDensitiesInBothLanguages) {
    host::Prefs::SetPath(host::Prefs::kMemoryOnly);
    game::LocalizationManager::ResetInstance();
    const struct {
        int w, h;
        // The values are x, y, width and height. On the 1560 phone the area runs from 40 to 1480,
        // which leaves 40 pixels at one end and 80 at the other.
        host::Rect safe;  // a notch and a home bar on the upright phones
    } screens[] = {{1280, 720, {0, 0, 1280, 720}},
                   {2560, 1440, {0, 0, 2560, 1440}},
                   {720, 1560, {0, 40, 720, 1440}},
                   {1080, 2340, {0, 60, 1080, 2160}}};
    const char* layouts[] = {"Ui/Main",     "Ui/Settings", "Ui/SetUpArmy", "Ui/Game",    "Ui/Pause",
                             "Ui/GameOver", "Ui/Message",  "Ui/Popups",    "Ui/Shop",    "Ui/Loading",
                             "Ui/Health",   "Ui/LoadingScene", "Ui/LoadingShow", "Ui/AfterBattle",
                             "Ui/Achievements", "Ui/MultiplayerConnect", "Ui/CodeBox", "Ui/Aids"};
    size_t checked = 0, labels = 0;
    for (const auto& sc : screens)
        for (const char* lang : {"en", "zh"})
            for (const char* layout : layouts) {
                SCOPED_TRACE(std::string(layout) + " at " + std::to_string(sc.w) + "x" + std::to_string(sc.h) + " " + lang);
                // A new world for each of the 144 passes (4 screens, 2 languages, 18 layouts), so
                // nothing of one screen is left when the next is measured. Size, safe area and
                // language are set before the layout is loaded into it.
                host::World world;
                game::RegisterScreenTypes();
                host::Screen::SetSize(sc.w, sc.h);
                host::Screen::SetSafeArea(sc.safe);
                game::LocalizationManager::GetInstance().setLang(lang);
                std::vector<std::string> errors;
                // The art list comes before the layouts, whose images refer to its pictures.
                game::ScreenLayouts::RegisterArt(errors);
                host::GameObject* canvas = host::Instantiate(host::Template::LoadAsset("Ui/Canvas"));
                ASSERT_TRUE(canvas);
                // These three are loaded without a parent and stand on their own; the others hang
                // under the shared canvas, from which they take their size.
                bool full = std::string(layout) == "Ui/Health" || std::string(layout) == "Ui/LoadingScene" ||
                            std::string(layout) == "Ui/LoadingShow";
                host::GameObject* root = game::ScreenLayouts::Load(layout, full ? nullptr : &canvas->transform(), errors);
                ASSERT_TRUE(root);
                ASSERT_TRUE(errors.empty()) << errors[0];
                // Panels that may start hidden are switched on, since Collect passes over inactive
                // branches. Find gives null in the layouts that lack a panel, so one list serves
                // them all.
                for (const char* panel : {"RateInfo_Panel", "Toast", "versusPanel", "Safe/termsPanel", "loadingShow_Overlay",
                                          "Safe/Buttons/crossPromotion_Btn", "Safe/CodePanel", "Safe/DailyReward/infoPanel"})
                    if (host::Transform* t = root->transform().Find(panel)) t->gameObject().SetActive(true);
                // The online screen's searching box covers its panel while it shows: looked at
                // apart from what it covers.
                if (host::Transform* t = root->transform().Find("Safe/loadingPanel")) t->gameObject().SetActive(false);
                // No frame runs in this test, so the layout is worked out by hand here; the
                // rectangles read below depend on it.
                world.System<host::UiSystem>().Layout();
                std::vector<host::GameObject*> controls;
                Collect(*root, controls);
                checked += controls.size();
                for (size_t i = 0; i < controls.size(); ++i) {
                    host::Rect r = ScreenRect(*controls[i]);
                    EXPECT_TRUE(Inside(r, sc.safe)) << controls[i]->name << " reaches outside the safe area";
                    // The least size grows with the screen: 36 pixels at 1280x720, 72 at
                    // 2560x1440, and about 41 on the 720x1560 phone (36 * 2280 / 2000).
                    EXPECT_GE(std::min(r.width, r.height), 36.0f * (sc.w + sc.h) / 2000.0f)
                        << controls[i]->name << " is too small to tap";
                    for (size_t j = i + 1; j < controls.size(); ++j)
                        EXPECT_FALSE(Overlap(r, ScreenRect(*controls[j])))
                            << controls[i]->name << " overlaps " << controls[j]->name;
                    // The label fits its button in this language.
                    for (host::Text* t : controls[i]->GetComponentsInChildren<host::Text>()) {
                        // Empty labels have nothing to overflow, and for a text of several lines a
                        // single width says little, so both are left out of the count.
                        if (t->text.empty() || t->text.find('\n') != std::string::npos) continue;
                        ++labels;
                        // Both widths are in the label's own units, before the canvas scales it,
                        // so they compare directly at each density.
                        float room = t->gameObject().GetComponent<host::RectTransform>()->rect().width;
                        EXPECT_LE(t->preferredWidth(), room) << controls[i]->name << ": \"" << t->text << "\" overflows";
                    }
                }
            }
    // The 8 is four screens times two languages. The floor keeps the test from passing on nothing,
    // should Collect come back empty.
    EXPECT_GT(checked, 8u * 30u) << "every control of every screen was looked at";
    EXPECT_GT(labels, 8u * 25u);
    // Screen and language are shared by the whole test program, so the sizes of the last pass must
    // not reach the next test.
    host::Screen::ClearSafeArea();
    host::Screen::SetSize(1280, 720);
    game::LocalizationManager::ResetInstance();
}

TEST(ScreenLayouts, AnArtListWithABadBorderIsRefusedNamingThePicture) {
    // A border written as text or as a size no picture has used to abort the game on its
    // first screen; it is an error naming the picture now, like a missing picture.
    host::World world;
    TempContent content;
    std::filesystem::create_directories(content.root / "Ui" / "Art");
    // The picture of "Button" is really there, so its border is the one thing wrong with it;
    // "Gone" has no file at all.
    std::filesystem::copy_file(std::filesystem::path(SKIRMORA_CONTENT_DIR) / "Ui" / "Art" / "Button.png",
                               content.root / "Ui" / "Art" / "Button.png");
    std::vector<std::string> errors;
    EXPECT_FALSE(game::ScreenLayouts::RegisterArtList(R"({"sprites": {"Button": {"border": ["32", 32, 32, 32]}, "Gone": {}}})",
                                                      "Ui/Art/Sprites.json", errors));
    // Both faults are reported from one call: a bad border does not stop the reading of the list
    // before the next picture.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "Ui/Art/Sprites.json: the border of 'Ui/Art/Button' is not four sizes in pixels (left, bottom, right, top)");
    EXPECT_EQ(errors[1], "Ui/Art/Sprites.json: the picture 'Ui/Art/Gone' is missing");
}
