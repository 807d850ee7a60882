// The set-up screen as a player uses it: picking kinds from the bar, tapping cells of the grid,
// removing and clearing, and the campaign's first level won with an army placed by hand.
#include "GameKit.h"
#include "game/armies/Level_Manager.h"
#include "game/screens/ScreenLayout.h"
#include "game/screens/SetUpScreen.h"
#include "game/sound/Audio_Manager.h"
#include "host/audio/AudioSource.h"
#include "host/ui/Ui.h"

using gamekit::FlowTest;
using gamekit::Cell;
using gamekit::Game;
using gamekit::PlaceByTaps;
using gamekit::ZoomTo;

namespace {
// A drag of a kind from the bar to the centre of a cell ("PlayerPanel/FrontTop/Button Column 0 Row 0").
std::string DragTo(Game& g, const char* kind, const std::string& cell) {
    auto centre = [&](const std::string& path) {
        host::Transform* t = g.ui().setUpArmy_Gui.thisCanvas->transform().Find(path);
        host::Vector3 c[4];
        t->gameObject().GetComponent<host::RectTransform>()->GetWorldCorners(c);
        return host::Vector2((c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2);
    };
    host::Vector2 d = centre("Safe/Board/" + cell) - centre("Safe/KindBar/Content/kind_" + std::string(kind));
    return "drag kind_" + std::string(kind) + " " + std::to_string(d.x) + " " + std::to_string(d.y) + "\n";
}

int Placed(game::Level_Manager& lm, game::Army kind) {
    int n = 0;
    for (const game::ButtonArmyValues& c : lm.ButtonsPlayerValues)
        if (c.IsOccupied() && c.armyValue == kind) ++n;
    return n;
}

constexpr const char* kToSetUp =
    "tap playLevels_Btn\n"
    "wait-for startGame_Btn 3\n"
    "wait 0.3\n";
}  // namespace

// Level 1's stored proof army, each troop placed by picking its kind and tapping its cell.
TEST_F(FlowTest, LevelOneWonWithItsProofPlacedByTapsOpensLevelTwoAlsoAfterARestart) {
    {
        Game g;
        ASSERT_TRUE(g.Play(std::string(Game::kToMainMenu) + kToSetUp));
        game::Level_Manager& lm = *g.ui().level_Manager;
        ASSERT_EQ(lm.ButtonsPlayerValues.size(), static_cast<size_t>(4 * lm.sides * lm.sides));
        ASSERT_FALSE(lm.LevelsFiles.empty());
        const game::LevelFile& level = lm.LevelsFiles[0];
        ASSERT_FALSE(level.proof.army.empty());
        const std::string taps = PlaceByTaps(level.proof.army);
        const int slots = lm.availableArmy;
        const std::string placed = std::to_string(level.proof.army.size());
        ASSERT_TRUE(g.Play(taps + "expect-text army_Txt Troops " + placed + " / " + std::to_string(slots) + "\n"));
        int onGrid = 0;
        for (const game::ButtonArmyValues& c : lm.ButtonsPlayerValues) onGrid += c.IsOccupied() ? 1 : 0;
        EXPECT_EQ(onGrid, static_cast<int>(level.proof.army.size()));
        EXPECT_EQ(lm.availableArmy, slots - onGrid);
        ASSERT_TRUE(g.Play("tap startGame_Btn\n"
                           "wait-for pause_Btn 3\n"
                           "wait-for GameOver_Gui/Panel/restart_Btn 120\n"
                           "wait 2.5\n"
                           "expect-text result_Txt Victory\n"
                           "tap GameOver_Gui/Panel/restart_Btn\n"
                           "wait-for startGame_Btn 3\n"
                           "wait 0.3\n"
                           "expect-text level_Txt Level 2\n"));
        EXPECT_EQ(host::Prefs::GetInt("LevelsCompleted"), 1);
        // The new level starts every kind's count afresh (the bar showed the last battle's).
        for (const game::SetUpScreen::KindEntry& k : g.ui().gameObject().GetComponent<game::SetUpScreen>()->kinds) {
            EXPECT_EQ(lm.ReturnArmyInspector(k.army)->counterPlayer, 0) << game::FindArmyKind(k.army)->name;
            EXPECT_EQ(k.counter->text, "") << game::FindArmyKind(k.army)->name;
        }
    }
    Game again;
    ASSERT_TRUE(again.Play(std::string(Game::kAgainToMainMenu) + kToSetUp +
                           "expect-text level_Txt Level 2\n"));
    EXPECT_TRUE(again.ui().level_Manager->IsLevelUnlocked(1));
}

TEST_F(FlowTest, TapsPlaceAndRemoveTroopsWithinTheGoldAndTheClearButtonGivesItBack) {
    Game g;
    ASSERT_TRUE(g.Play(std::string(Game::kToMainMenu) + kToSetUp));
    game::Level_Manager& lm = *g.ui().level_Manager;
    const int gold = lm.availableGold, slots = lm.availableArmy;
    const int price = lm.ReturnArmyInspector(game::Army::Boxer)->price;
    // The level's enemy shows on its grid in red.
    int enemies = 0;
    for (const game::ButtonArmyValues& c : lm.ButtonsEnemyValues) {
        if (!c.IsOccupied()) continue;
        ++enemies;
        host::Image* img = c.armyImage->GetComponent<host::Image>();
        ASSERT_TRUE(img && img->sprite);
        EXPECT_EQ(img->sprite->texture,
                  game::ScreenLayouts::TroopPortrait(game::FindArmyKind(c.armyValue)->name, true)->texture);
    }
    EXPECT_GT(enemies, 0);
    // The grid shows its four quads: the first press zooms onto one and places nothing.
    ASSERT_TRUE(g.Play("tap kind_Boxer\ntap " + Cell("BackTop", 0, 0) + "\nexpect-shown closeToggles_Btn\n"));
    EXPECT_EQ(Placed(lm, game::Army::Boxer), 0);
    ASSERT_TRUE(g.Play("tap " + Cell("BackTop", 0, 0) + "\ntap " + Cell("BackTop", 1, 0) + "\n" +
                       "expect-text gold_Txt " + std::to_string(gold - 2 * price) + "\n"));
    EXPECT_EQ(Placed(lm, game::Army::Boxer), 2);
    // The kind's entry shows how much of its cap is placed.
    ASSERT_TRUE(g.Play("wait 0.1\nexpect-text kind_Boxer/counter_Txt 2/" +
                       std::to_string(lm.ReturnArmyInspector(game::Army::Boxer)->counterMax) + "\n"));
    game::Audio_Manager& sound = *g.ui().audio_Manager;
    EXPECT_TRUE(sound.AddTroop_Audio->isPlaying());
    {
        // The count sits on its own, clear of the portrait (it covered the troop's head), in both orientations.
        for (auto size : {std::pair{1280, 720}, std::pair{720, 1560}}) {
            host::Screen::SetSize(size.first, size.second);
            ASSERT_TRUE(g.Play("wait 0.1\n"));
            host::Transform* entry = g.world().Find("kind_Boxer")->transform().Find("counter_Txt")->parent();
            host::Text& counter = *entry->Find("counter_Txt")->gameObject().GetComponent<host::Text>();
            const host::Rect portrait = gamekit::ScreenRectOf(entry->Find("Portrait")->gameObject());
            EXPECT_FALSE(gamekit::Overlap(gamekit::ScreenRectOf(counter.gameObject()), portrait));
            EXPECT_FALSE(gamekit::Overlap(gamekit::ScreenRectOf(entry->Find("price_Txt")->gameObject()), portrait));
            EXPECT_LE(counter.preferredWidth(), counter.gameObject().GetComponent<host::RectTransform>()->rect().width)
                << "\"" << counter.text << "\" overflows its strip";
        }
        host::Screen::SetSize(1280, 720);
    }
    // A tap on a placed cell takes the troop off and refunds it.
    ASSERT_TRUE(g.Play("tap " + Cell("BackTop", 0, 0) + "\nexpect-text gold_Txt " + std::to_string(gold - price) + "\n"));
    EXPECT_EQ(Placed(lm, game::Army::Boxer), 1);
    EXPECT_TRUE(sound.RemoveTroop_Audio->isPlaying());
    EXPECT_EQ(lm.availableArmy, slots - 1);
    // A kind the level does not offer stays locked and places nothing.
    const game::ArmyKind* locked = nullptr;
    for (const game::SetUpScreen::KindEntry& k : g.ui().gameObject().GetComponent<game::SetUpScreen>()->kinds)
        if (k.locked) locked = game::FindArmyKind(k.army);
    ASSERT_NE(locked, nullptr);
    ASSERT_TRUE(g.Play("expect-shown \"kind_" + std::string(locked->name) + "/Lock\"\n"));
    EXPECT_EQ(lm.armyValue, game::Army::Boxer);
    ASSERT_TRUE(g.Play("tap clear_Btn\nexpect-text gold_Txt " + std::to_string(gold) + "\n"));
    EXPECT_EQ(Placed(lm, game::Army::Boxer), 0);
    EXPECT_EQ(lm.availableArmy, slots);
    // The start check refuses an empty army.
    ASSERT_TRUE(g.Play("tap startGame_Btn\nwait 0.5\nexpect-shown startGame_Btn\n"));
    EXPECT_EQ(g.ui().whichGuiIsOpen, game::WhichGuiIsOpen::SetUpArmy_Gui);
}

// The top bar's pill is the level's gold left, named so (it read as the player's coins), and
// the campaign's bonus badges show the bonus gold and troops as already in the budget; the
// sandbox, with its own budgets, has no badges.
TEST_F(FlowTest, TheCampaignShowsItsGoldLeftAndItsBonusesTaken) {
    Game g;
    ASSERT_TRUE(g.Play(std::string(Game::kToMainMenu) + kToSetUp));
    game::Level_Manager& lm = *g.ui().level_Manager;
    ASSERT_TRUE(g.Play("expect-text goldLeft_Txt Gold left\nexpect-text gold_Txt " + std::to_string(lm.availableGold) +
                       "\nexpect-text bonusGold_Txt +" + std::to_string(lm.bonusGoldValue) +
                       "\nexpect-text bonusArmy_Txt +" + std::to_string(lm.bonusArmyValue) +
                       "\nexpect-shown bonusGold_Btn/Marker\nexpect-shown bonusArmy_Btn/Marker\n"));
    for (host::Button* b : {g.ui().setUpArmy_Gui.bonusGold_Btn, g.ui().setUpArmy_Gui.bonusArmy_Btn}) {
        const host::CanvasGroup& dim = *b->gameObject().GetComponent<host::CanvasGroup>();
        EXPECT_FALSE(dim.interactable) << b->gameObject().name;
        EXPECT_LT(dim.alpha, 1.0f) << b->gameObject().name;
    }
    ASSERT_TRUE(g.Play("tap SetUpArmy_Gui/Safe/TopBar/back_Btn\nwait-for playCustom_Btn 3\nwait 0.3\n"
                       "tap playCustom_Btn\nwait-for startGame_Btn 3\nwait 0.3\n"
                       "expect-hidden bonusGold_Btn\nexpect-hidden bonusArmy_Btn\n"));
}

// A notice (the start refused) stands clear of the set-up screen's controls in both
// orientations: it lay over the clear and level buttons.
TEST_F(FlowTest, ANoticeOnTheSetUpScreenCoversNoControl) {
    for (auto size : {std::pair{1280, 720}, std::pair{720, 1560}}) {
        SCOPED_TRACE(std::to_string(size.first) + "x" + std::to_string(size.second));
        host::Prefs::DeleteAll();
        Game g("overseas", size.first, size.second);
        ASSERT_TRUE(g.Play(std::string(Game::kToMainMenu) + kToSetUp + "tap startGame_Btn\nwait 0.5\nexpect-shown Toast\n"));
        const host::Rect toast = gamekit::ScreenRectOf(*g.world().Find("Toast"));
        for (const auto& c : gamekit::ShownControls(g.world()))
            EXPECT_FALSE(gamekit::Overlap(toast, c.second)) << "the notice covers " << c.first;
    }
}

// The sandbox: both grids take taps, each army is its own, and the battle starts only with both.
TEST_F(FlowTest, TheSandboxPlacesBothArmiesByTapsAndStartsWithBoth) {
    Game g;
    ASSERT_TRUE(g.Play(std::string(Game::kToMainMenu) + "tap playCustom_Btn\nwait-for startGame_Btn 3\nwait 0.3\n"));
    game::Level_Manager& lm = *g.ui().level_Manager;
    ASSERT_EQ(lm.gameMode, game::GameMode::Custom);
    ASSERT_TRUE(g.Play("tap kind_Boxer\n" + ZoomTo("PlayerPanel", "FrontTop") + "tap " + Cell("FrontTop", 7, 0) +
                       "\ntap startGame_Btn\nwait 0.5\n"));
    EXPECT_EQ(g.ui().whichGuiIsOpen, game::WhichGuiIsOpen::SetUpArmy_Gui) << "no red army yet";
    ASSERT_TRUE(g.Play(ZoomTo("EnemyPanel", "FrontTop") +
                       "tap \"EnemyPanel/FrontTop/Button Column 0 Row 0\"\n"
                       "tap \"EnemyPanel/FrontTop/Button Column 0 Row 1\"\n"));
    EXPECT_EQ(lm.CountActiveArmyPlayer(), 1);
    EXPECT_EQ(lm.CountActiveArmyEnemy(), 2);
    // Each army has its own budget, and both totals show.
    const int boxer = lm.ReturnArmyInspector(game::Army::Boxer)->price;
    ASSERT_TRUE(g.Play("expect-text armyBlueGold_Txt Blue " + std::to_string(boxer) + " / " +
                       std::to_string(lm.customAvailableGold) + "\nexpect-text armyRedGold_Txt Red " +
                       std::to_string(2 * boxer) + " / " + std::to_string(lm.customAvailableGold) + "\n"));
    lm.customAvailableGold = 2 * boxer;
    ASSERT_TRUE(g.Play("tap \"EnemyPanel/FrontTop/Button Column 0 Row 2\"\ntap " + Cell("FrontTop", 7, 1) + "\n"));
    EXPECT_EQ(lm.CountActiveArmyEnemy(), 2) << "the red army is at its budget";
    EXPECT_TRUE(g.ui().audio_Manager->FailAddTroop_Audio->isPlaying()) << "the refusal is heard";
    EXPECT_EQ(lm.CountActiveArmyPlayer(), 2) << "the blue army still had room";
    // The refusal's notice goes after about two seconds.
    ASSERT_TRUE(g.Play("wait 2.5\ntap startGame_Btn\nwait-for pause_Btn 3\nwait 0.3\n"));
    EXPECT_EQ(g.ui().whichGuiIsOpen, game::WhichGuiIsOpen::Game_Gui);
}

// The grid is laid out as the field is seen: in both orientations the player's front quads and
// front columns lie towards the enemy's grid, and in portrait the enemy's grid sits above.
TEST_F(FlowTest, TheGridsFaceEachOtherInBothOrientations) {
    const struct {
        int width, height;
    } sizes[] = {{1280, 720}, {720, 1560}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        host::Prefs::DeleteAll();
        Game g("overseas", size.width, size.height);
        ASSERT_TRUE(g.Play(std::string(Game::kToMainMenu) + kToSetUp));
        game::SetUpArmy_Gui& gui = g.ui().setUpArmy_Gui;
        auto at = [](host::GameObject* o) { return o->transform().position(); };
        auto find = [&](const char* path) { return &gui.playerPanel->transform().Find(path)->gameObject(); };
        const host::Vector3 enemy = at(gui.enemyPanel);
        auto towardsEnemy = [&](host::GameObject* a, host::GameObject* b) {
            return (at(a) - enemy).magnitude() < (at(b) - enemy).magnitude();
        };
        EXPECT_TRUE(towardsEnemy(find("FrontTop"), find("BackTop")));
        EXPECT_TRUE(towardsEnemy(find("FrontBottom"), find("BackBottom")));
        EXPECT_TRUE(towardsEnemy(find("FrontTop/Button Column 7 Row 0"), find("FrontTop/Button Column 0 Row 0")));
        const bool portrait = size.height > size.width;
        // A quad's front and back lie on the line between the two grids.
        const host::Vector3 front = at(find("FrontTop")), back = at(find("BackTop"));
        EXPECT_NEAR(portrait ? front.x : front.y, portrait ? back.x : back.y, 1.0f);
        // Zoomed, a quad's cell is at least twice as big as in the overview.
        auto width = [&](const char* path) { return find(path)->GetComponent<host::RectTransform>()->rect().width; };
        const float small = width("FrontTop/Button Column 0 Row 0");
        ASSERT_TRUE(g.Play(ZoomTo("PlayerPanel", "FrontTop")));
        EXPECT_GT(width("FrontTop/Button Column 0 Row 0"), 1.9f * small);
        EXPECT_FALSE(find("BackTop")->activeInHierarchy());
        ASSERT_TRUE(g.Play("tap closeToggles_Btn\n"));
        EXPECT_TRUE(find("BackTop")->activeInHierarchy());
    }
}

// The campaign's steps: they follow the level table, show a level not yet open under its lock,
// and give every level its own budget on an empty grid.
TEST_F(FlowTest, LevelStepsShowEachLevelAndLockTheOnesNotYetOpen) {
    host::Prefs::SetInt("LevelsCompleted", 1);
    Game g;
    ASSERT_TRUE(g.Play(std::string(Game::kToMainMenu) + kToSetUp + "expect-text level_Txt Level 2\n"));
    game::Level_Manager& lm = *g.ui().level_Manager;
    game::SetUpArmy_Gui& gui = g.ui().setUpArmy_Gui;
    EXPECT_TRUE(gui.previousLevel_Btn->interactable);
    EXPECT_FALSE(gui.LockedPanel->activeSelf());
    ASSERT_TRUE(g.Play("tap kind_Boxer\n" + ZoomTo("PlayerPanel", "BackTop") + "tap " + Cell("BackTop", 0, 0) + "\n"));
    ASSERT_EQ(lm.CountActiveArmyPlayer(), 1);
    ASSERT_TRUE(g.Play("tap nextLevel_Btn\nexpect-text level_Txt Level 3\nexpect-shown LockedPanel\n"));
    EXPECT_EQ(lm.CountActiveArmyPlayer(), 0) << "a step empties the grid";
    EXPECT_EQ(lm.availableGold, lm.LevelsFiles[2].availableGold + lm.bonusGoldValue);
    EXPECT_EQ(g.ui().gameObject().GetComponent<game::SetUpScreen>()->zoomedQuad(0), -1) << "and shows its four quads";
    // The lock takes the taps: nothing is zoomed or placed on a level not yet open.
    ASSERT_TRUE(g.Play("tap LockedPanel\n" + DragTo(g, "Boxer", "PlayerPanel/BackTop/Button Column 7 Row 0")));
    EXPECT_EQ(lm.CountActiveArmyPlayer(), 0);
    ASSERT_TRUE(g.Play("tap previousLevel_Btn\ntap previousLevel_Btn\nexpect-text level_Txt Level 1\n"));
    EXPECT_FALSE(gui.previousLevel_Btn->interactable) << "nothing before level 1";
    EXPECT_FALSE(gui.LockedPanel->activeSelf());
    EXPECT_EQ(lm.availableGold, lm.LevelsFiles[0].availableGold + lm.bonusGoldValue);
    ASSERT_TRUE(g.Play(DragTo(g, "Boxer", "PlayerPanel/BackTop/Button Column 7 Row 0")));
    EXPECT_EQ(lm.CountActiveArmyPlayer(), 1) << "the same drop on an open level places";
}

// A kind dragged up off the bar lands on the cell where it is let go, whether the grid shows one
// quad or all four; a drag along the bar only scrolls it.
TEST_F(FlowTest, AKindDraggedFromTheBarLandsOnTheCellItIsDroppedOn) {
    Game g;
    ASSERT_TRUE(g.Play(std::string(Game::kToMainMenu) + kToSetUp));
    game::Level_Manager& lm = *g.ui().level_Manager;
    auto dragTo = [&](const char* kind, const std::string& cell) { return DragTo(g, kind, cell); };
    const int gold = lm.availableGold;
    const int axe = lm.ReturnArmyInspector(game::Army::Axe)->price;
    ASSERT_TRUE(g.Play(dragTo("Axe", "PlayerPanel/FrontTop/Button Column 6 Row 2")));
    ASSERT_EQ(Placed(lm, game::Army::Axe), 1) << "dropped on the four quads' view";
    const game::ButtonArmyValues* at = nullptr;
    for (const game::ButtonArmyValues& c : lm.ButtonsPlayerValues)
        if (c.IsOccupied()) at = &c;
    EXPECT_EQ(at->quadID, game::QuadID::FrontTop);
    EXPECT_EQ(at->column, 6);
    EXPECT_EQ(at->row, 2);
    EXPECT_EQ(lm.availableGold, gold - axe);
    ASSERT_TRUE(g.Play(ZoomTo("PlayerPanel", "BackBottom") + dragTo("Axe", "PlayerPanel/BackBottom/Button Column 0 Row 7")));
    EXPECT_EQ(Placed(lm, game::Army::Axe), 2) << "and on a zoomed quad";
    // Across the bar: a scroll, nothing placed.
    ASSERT_TRUE(g.Play("drag kind_Axe -300 0\n"));
    EXPECT_EQ(Placed(lm, game::Army::Axe), 2);
}
