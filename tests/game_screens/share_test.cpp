// Sharing and the channel: what a battle code carries survives the text, a bad or foreign code
// is refused with a reason, a code made after a battle replays as one identical battle, and the
// channel's own buttons show only where the channel has the service.
#include "GameKit.h"
#include "game/services/BattleCode.h"
#include "game/services/ButtonMgr.h"
#include "host/ui/Ui.h"

using gamekit::FlowTest;
using gamekit::Game;

namespace {
game::BattleCode Sample() {
    game::BattleCode c;
    c.seed = 0x0123456789ABCDEFull;
    c.look = game::LevelDesign::Icy;
    c.player = {{game::Army::Knight, game::QuadID::FrontTop, 7, 0}, {game::Army::FireDragon, game::QuadID::BackBottom, 3, 5}};
    c.enemy = {{game::Army::Bow, game::QuadID::FrontBottom, 0, 7}};
    return c;
}
}  // namespace

TEST(BattleCode, CarriesArmiesLookAndSeedAndRefusesWhatIsNotAWholeCodeOfThisVersion) {
    const std::string text = Sample().Encode();
    game::BattleCode back;
    std::string error;
    ASSERT_TRUE(game::BattleCode::Decode("  " + text + "\n", back, error)) << error;  // pasted with blanks
    EXPECT_EQ(back.seed, Sample().seed);
    EXPECT_EQ(back.look, game::LevelDesign::Icy);
    ASSERT_EQ(back.player.size(), 2u);
    EXPECT_EQ(back.player[1].armyValue, game::Army::FireDragon);
    EXPECT_EQ(back.player[1].quadID, game::QuadID::BackBottom);
    EXPECT_EQ(back.player[1].column, 3);
    EXPECT_EQ(back.player[1].row, 5);
    ASSERT_EQ(back.enemy.size(), 1u);
    EXPECT_EQ(back.enemy[0].row, 7);

    std::string flipped = text;
    flipped[text.size() / 2] = flipped[text.size() / 2] == 'A' ? 'B' : 'A';
    const struct {
        std::string text;
        const char* says;
        const char* key;  // the interface text the screens show for it
    } refused[] = {
        {"", "not a battle code", "code.bad.notcode"},
        {"hello", "not a battle code", "code.bad.notcode"},
        {"SKB-AAAA", "no version", "code.bad.notcode"},
        {"SKB2" + text.substr(4), "another version of the game (code version 2", "code.bad.version"},
        {flipped, "damaged", "code.bad.damaged"},
        {text.substr(0, text.size() - 3), "damaged", "code.bad.damaged"},
        {text + "AAAA", "damaged", "code.bad.damaged"},
        {text.substr(0, 10) + "!" + text.substr(11), "a character that no code has", "code.bad.damaged"},
    };
    for (const auto& r : refused) {
        error.clear();
        std::string key;
        EXPECT_FALSE(game::BattleCode::Decode(r.text, back, error, &key)) << r.text;
        EXPECT_NE(error.find(r.says), std::string::npos) << r.text << ": " << error;
        EXPECT_EQ(key, r.key) << r.text;
    }
}

// Level 1 played with the quick army; its code then replays to the same result and state hash
// every time.
TEST_F(FlowTest, ABattleCodeMadeAfterABattleReplaysAsTheSameBattle) {
    Game g;
    ASSERT_TRUE(g.Play(std::string(Game::kToMainMenu) + Game::kToBattle + "wait-for GameOver_Gui/Panel/menu_Btn 120\n"));
    const std::string code = g.ui().lastBattleCode;
    game::BattleCode c;
    std::string error;
    ASSERT_TRUE(game::BattleCode::Decode(code, c, error)) << code << ": " << error;
    EXPECT_FALSE(c.player.empty());
    EXPECT_EQ(c.enemy.size(), g.ui().level_Manager->LevelsFiles[0].enemy.size());
    game::BattleSettings s;
    game::BattleRecord first, second;
    ASSERT_TRUE(game::PlayBattleCode(c, s, first, error)) << error;
    ASSERT_TRUE(game::PlayBattleCode(c, s, second, error)) << error;
    EXPECT_TRUE(first.gameOver);
    EXPECT_EQ(first.stateHash, second.stateHash);
    EXPECT_EQ(first.result, second.result);
    EXPECT_EQ(first.playerAlive + first.playerDeaths, static_cast<int>(c.player.size()));
    // The share text carries the code.
    ASSERT_TRUE(g.Play("wait 2.5\ntap GameOver_Gui/Panel/share_Btn\n"));
    EXPECT_NE(g.ui().lastShareText.find(code), std::string::npos) << g.ui().lastShareText;
    EXPECT_NE(g.ui().lastShareText.find("I just passed level 1 on Skirmora!"), std::string::npos);
}

// Channel buttons show only where the channel has the service.
TEST(ChannelButtons, ShowOnlyWhereTheChannelHasTheService) {
    using game::BTN;
    const struct {
        BTN name;
        const char* channel;
        bool reward;
        int age;
        bool shown;
    } cases[] = {
        {BTN::MOREGAME, "oppo", false, 18, true},    {BTN::KEFU, "oppo", false, 18, true},
        {BTN::MOREGAME, "none", false, 18, false},   {BTN::MOREGAME, "overseas", false, 18, false},
        {BTN::YINSI, "overseas", false, 18, false},  {BTN::AGE, "overseas", false, 18, false},
        {BTN::YINSI, "none", false, 18, false},      {BTN::YINSI, "vivo", false, 18, true},
        {BTN::REWARD, "none", false, 18, false},     {BTN::REWARD, "xiaomi", true, 18, true},
        {BTN::LANG, "hw", false, 18, true},          {BTN::AgeBt, "hw", false, 18, false},
        {BTN::AgeBt, "hwiaa", false, 12, true},      {BTN::EXIT, "none", false, 18, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(game::ChannelShowsButton(c.name, c.channel, c.reward, c.age), c.shown)
            << static_cast<int>(c.name) << " on " << c.channel;
}

TEST_F(FlowTest, TheMoreGamesButtonShowsOnlyOnAChannelThatHasThePage) {
    for (const char* channel : {"overseas", "oppo"}) {
        host::Prefs::DeleteAll();
        Game g(channel);
        ASSERT_TRUE(g.Play(Game::kToMainMenu));
        EXPECT_EQ(g.ui().main_Gui.crossPromotion_Btn->gameObject().activeSelf(), std::string(channel) == "oppo")
            << channel;
    }
}

// The sandbox's code box: a pasted code's armies stand on both grids and their battle starts; a
// damaged one is refused with its reason and nothing changes.
TEST_F(FlowTest, TheSandboxCodeBoxStartsTheCodesBattleAndRefusesADamagedCode) {
    Game g;
    ASSERT_TRUE(g.Play(std::string(Game::kToMainMenu) + "tap playCustom_Btn\nwait-for startGame_Btn 3\nwait 0.3\n"
                       "tap code_Btn\nexpect-shown code_Field\n"));
    auto* field = g.world().Find("code_Field")->GetComponent<host::InputField>();
    ASSERT_NE(field, nullptr);
    game::BattleCode c;
    c.seed = 7;
    c.look = game::LevelDesign::Lava;
    c.player = {{game::Army::Knight, game::QuadID::FrontTop, 7, 0}, {game::Army::Knight, game::QuadID::FrontTop, 7, 1}};
    c.enemy = {{game::Army::Boxer, game::QuadID::FrontTop, 0, 0}};
    field->SetText(c.Encode().substr(0, 12));
    ASSERT_TRUE(g.Play("tap codeWatch_Btn\nwait 0.3\nexpect-text toastMessage_Txt damaged\n"));
    // The refusal is said in the player's language.
    game::LocalizationManager::GetInstance().setLang("zh");
    ASSERT_TRUE(g.Play("wait-gone Toast 5\ntap codeWatch_Btn\nwait 0.3\nexpect-text toastMessage_Txt 已损坏\n"));
    game::LocalizationManager::GetInstance().setLang("en");
    EXPECT_EQ(g.ui().whichGuiIsOpen, game::WhichGuiIsOpen::SetUpArmy_Gui);
    EXPECT_EQ(g.ui().level_Manager->CountActiveArmyPlayer(), 0);
    field->SetText(c.Encode());
    ASSERT_TRUE(g.Play("tap codeWatch_Btn\nwait-for pause_Btn 3\nwait 0.3\n"));
    EXPECT_EQ(g.ui().gc->allPlayerBots, 2);
    EXPECT_EQ(g.ui().gc->allEnemyBots, 1);
    EXPECT_EQ(g.ui().level_Manager->customDesign, game::LevelDesign::Lava);
    EXPECT_EQ(g.ui().lastBattleCode, c.Encode()) << "shared again, the code is the same";
}
