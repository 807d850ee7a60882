// The shop as a player uses it: a won level's coins spent on a troop kind that the set-up
// screen then offers, kept across a restart; the buy rules at the edges of the balance; and the
// analytics file the flow leaves in the save folder.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GameKit.h"
#include "game/armies/ArmyKinds.h"
#include "game/persistence/PlayerPrefs_Players.h"
#include "game/screens/SetUpScreen.h"
#include "game/services/Analytics.h"
#include "game/services/Constant.h"
#include "game/shop/Shop_Manager.h"

using gamekit::FlowTest;
using gamekit::Cell;
using gamekit::Game;
using gamekit::PlaceByTaps;
using gamekit::ZoomTo;

namespace {

namespace fs = std::filesystem;

constexpr const char* kToShop =
    "tap shop_Btn\n"
    "wait-for Shop_Gui/Safe/back_Btn 5\n"
    "wait 0.4\n";

// The entry of the shop list named `kind`, and its place.
int EntryIndex(Game& g, const std::string& kind) {
    auto& list = g.ui().shop_Manager->Entries();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].columnName == kind) return static_cast<int>(i);
    return -1;
}

std::string Next(int times) {
    std::string s;
    for (int i = 0; i < times; ++i) s += "tap next_Btn\n";
    return s;
}

bool KindLocked(Game& g, game::Army army) {
    for (const auto& k : g.ui().gameObject().GetComponent<game::SetUpScreen>()->kinds)
        if (k.army == army) return k.locked;
    return true;
}

std::vector<std::string> Lines(const fs::path& file) {
    std::vector<std::string> out;
    std::ifstream in(file);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// A store in a real file, so a restart reads what the last run saved.
class ShopFlow : public FlowTest {
protected:
    void SetUp() override {
        dir = gamekit::FreshTestDir("skirmora_shop_");
        host::Prefs::SetPath((dir / "prefs.db").string());
        host::Prefs::DeleteAll();
        host::Prefs::Save();
        game::analytics::SetPath("");
        game::analytics::ClearRecent();
    }
    void TearDown() override {
        host::Prefs::SetPath(host::Prefs::kMemoryOnly);
        fs::remove_all(dir);
    }
    fs::path dir;
};

}  // namespace

// Level 1 won -> 20 coins -> the shop -> a kind bought -> placeable on level 2 -> restart: kept.
TEST_F(ShopFlow, AWonLevelPaysForAKindThatTheSetUpScreenOffersAtOnceAndAfterARestart) {
    const std::string bought = "DualSwords";  // not among level 2's own kinds
    int price = 0, at = -1;
    {
        Game g;
        ASSERT_TRUE(g.Play(std::string(Game::kToMainMenu) + "tap playLevels_Btn\nwait-for startGame_Btn 3\nwait 0.3\n"));
        EXPECT_EQ(host::Prefs::GetInt("Consumables"), 250) << "the first-run grant";
        game::Level_Manager& lm = *g.ui().level_Manager;
        const std::string taps = PlaceByTaps(lm.LevelsFiles[0].proof.army);
        ASSERT_TRUE(g.Play(taps +
                           "tap startGame_Btn\n"
                           "wait-for pause_Btn 3\n"
                           "wait-for GameOver_Gui/Panel/menu_Btn 120\n"
                           "wait 2.5\n"
                           "expect-text result_Txt Victory\n"
                           "expect-text consumablesReward_Txt +20\n"
                           "expect-text GameOver_Gui/Panel/Coins/consumables_Txt Coins 270\n"));
        EXPECT_EQ(host::Prefs::GetInt("Consumables"), 270);

        at = EntryIndex(g, bought);
        ASSERT_GE(at, 0);
        price = g.ui().shop_Manager->Entries()[static_cast<size_t>(at)].price;
        ASSERT_LE(price, 270);
        ASSERT_TRUE(g.Play("tap GameOver_Gui/Panel/menu_Btn\nwait 0.5\n" + std::string(kToShop) + Next(at) +
                           "expect-text name_Txt Dual Swords\nexpect-text price_Txt " + std::to_string(price) +
                           "\ntap buy_Btn\nexpect-hidden buyPanel\nexpect-shown unlocked_Txt\n"
                           "expect-text Shop_Gui/Safe/Coins/consumables_Txt " + std::to_string(270 - price) + "\n"));
        EXPECT_EQ(host::Prefs::GetString(bought), "unlocked");
        // The set-up screen offers it at once: picked and placed by taps on level 2.
        ASSERT_TRUE(g.Play("tap Shop_Gui/Safe/back_Btn\nwait 0.8\ntap playLevels_Btn\nwait-for startGame_Btn 3\n"
                           "wait 0.3\nexpect-text level_Txt Level 2\n"
                           "tap kind_" + bought + "\n" + ZoomTo("PlayerPanel", "FrontTop") + "tap " + Cell("FrontTop", 7, 0) + "\n"));
        EXPECT_FALSE(KindLocked(g, game::Army::DualSwords));
        EXPECT_EQ(lm.armyValue, game::Army::DualSwords);
        EXPECT_EQ(lm.ButtonsPlayerValues[static_cast<size_t>(game::CellIndex(game::QuadID::FrontTop, 7, 0, lm.sides))]
                      .armyValue,
                  game::Army::DualSwords);
        // A kind neither bought nor listed by the level stays locked.
        EXPECT_TRUE(KindLocked(g, game::Army::Ninja));
    }
    host::Prefs::Reload();  // what the next start reads from the file
    Game again;
    ASSERT_TRUE(again.Play(std::string(Game::kAgainToMainMenu) +
                           "expect-text Main_Gui/Safe/Coins/consumables_Txt " + std::to_string(270 - price) + "\n" +
                           kToShop + Next(at) + "expect-shown unlocked_Txt\nexpect-hidden buyPanel\n"
                           "tap Shop_Gui/Safe/back_Btn\nwait 0.8\ntap playCustom_Btn\nwait-for startGame_Btn 3\nwait 0.3\n"));
    EXPECT_FALSE(KindLocked(again, game::Army::DualSwords)) << "the sandbox offers it too";
    EXPECT_TRUE(KindLocked(again, game::Army::Ninja));

    // The analytics file in the save folder holds the first achievement (earned as the win is
    // saved), the level's win and the purchase, one JSON object a line.
    std::vector<std::string> lines = Lines(dir / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("\"event\":\"Achievement_Unlocked\""), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("\"achievement_id\":\"vorlane_achievement_level_1\""), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("\"event\":\"Unique_Level_Won\""), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find("\"level_id\":\"ID_Level 0\""), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("\"event\":\"Shop_Unlock\""), std::string::npos) << lines[2];
    EXPECT_NE(lines[2].find("\"kind\":\"" + bought + "\""), std::string::npos) << lines[2];
}

// The analytics file never grows past its cap: a line that would take it past moves it aside
// (replacing the older one) and starts a new one, each line whole.
TEST(Analytics, AFullFileIsRotatedAndNoLineIsSplit) {
    const fs::path dir = gamekit::FreshTestDir("skirmora_analytics_");
    const fs::path file = dir / "analytics.jsonl";
    game::analytics::SetPath(file.string());
    const uintmax_t cap = game::analytics::MaxBytes();
    game::analytics::SetMaxBytes(300);
    for (int i = 0; i < 12; ++i) game::analytics::Send_LevelWon("Level " + std::to_string(i));
    game::analytics::SetMaxBytes(cap);
    game::analytics::SetPath("");
    const std::vector<std::string> now = Lines(file), older = Lines(dir / "analytics.1.jsonl");
    ASSERT_FALSE(now.empty());
    ASSERT_FALSE(older.empty());
    EXPECT_LE(fs::file_size(file), 300u);
    EXPECT_LE(fs::file_size(dir / "analytics.1.jsonl"), 300u);
    EXPECT_NE(now.back().find("\"level_id\":\"ID_Level 11\""), std::string::npos) << now.back();
    for (const auto* lines : {&now, &older})
        for (const std::string& l : *lines) EXPECT_EQ(l.substr(0, 26), "{\"event\":\"Unique_Level_Won") << l;
    fs::remove_all(dir);
}
