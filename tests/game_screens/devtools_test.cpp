// The developer tools: the on-screen log's repeat counting, the store picture sizes and the
// wipe of the saved data (also from the Delete key with --dev).
#include "GameKit.h"
#include "game/services/DevTools.h"

using gamekit::FlowTest;
using gamekit::Game;

TEST(DevTools, TheLogCountsRepeatsOnTheirLineAndStaysEmptyWhileOff) {
    game::DebugCanvas::ClearText();
    game::DebugCanvas::debug = false;
    game::DebugCanvas::Log("connected");
    EXPECT_EQ(game::DebugCanvas::text(), "");
    game::DebugCanvas::debug = true;
    // Equal messages in a row share one line with a count after it: three give "joined room (3)",
    // while "left", logged once, gets none. Twelve pings take the count past one digit, so the old
    // number has to be replaced whole.
    for (int i = 0; i < 3; ++i) game::DebugCanvas::Log("joined room");
    game::DebugCanvas::Log("left");
    for (int i = 0; i < 12; ++i) game::DebugCanvas::Log("ping");
    EXPECT_EQ(game::DebugCanvas::text(), "\n-> joined room (3)\n-> left\n-> ping (12)");
    // The flag and the text are static and outlive this test, so both are put back for the tests
    // that run after it.
    game::DebugCanvas::debug = false;
    game::DebugCanvas::ClearText();
}

TEST(DevTools, StorePicturesHaveTheStoresSizesAndNumberedNames) {
    const struct {
        game::Resolutions r;
        game::Orientation o;
        int w, h;
        const char* folder;
    } cases[] = {
        {game::Resolutions::Icon, game::Orientation::Portrait, 1024, 1024, "Icon"},
        {game::Resolutions::Feature, game::Orientation::Landscape, 1024, 500, "Feature"},
        {game::Resolutions::Android, game::Orientation::Landscape, 2560, 1600, "Android"},
        {game::Resolutions::iPhone, game::Orientation::Portrait, 1242, 2208, "5.5 Inch"},
        {game::Resolutions::iPad, game::Orientation::Landscape, 2732, 2048, "iPad Pro"},
    };
    for (const auto& c : cases) {
        game::StoreShot s = game::StoreShotFor(c.r, c.o);
        EXPECT_EQ(s.width, c.w) << c.folder;
        EXPECT_EQ(s.height, c.h) << c.folder;
        EXPECT_EQ(s.folder, c.folder);
    }
    // With nothing but the base folder set, the rest of the path comes from the manager's starting
    // state: the Icon size and number 0.
    game::ScreenShotsManager m;
    m.folder = "shots";
    EXPECT_EQ(m.NextPath(), "shots/Icon/Screenshot_0.png");
}

TEST_F(FlowTest, WithDevToolsTheDeleteKeyWipesTheSavedDataForAFirstRun) {
    Game g;
    ASSERT_TRUE(g.Play(Game::kToMainMenu));
    EXPECT_EQ(g.ui().gameObject().GetComponent<game::DevTools>(), nullptr) << "not in a player's game";
    g.ui().gameObject().AddComponent<game::DevTools>();
    host::Prefs::SetInt("LevelsCompleted", 7);
    host::Input::SetKey(host::KeyCode::Delete, true);
    ASSERT_TRUE(g.Play("wait 0.1\n"));
    host::Input::SetKey(host::KeyCode::Delete, false);
    // The first key was set by this test, but Consumables came from the first-run grant on the way
    // to the menu, so its absence shows that the wipe reaches beyond one key.
    EXPECT_FALSE(host::Prefs::HasKey("LevelsCompleted"));
    EXPECT_FALSE(host::Prefs::HasKey("Consumables"));
    game::DebugCanvas::debug = false;
}
