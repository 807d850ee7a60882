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
    c.aids = {{90, game::BattleAid::SummonIceDragon}, {600, game::BattleAid::MassExtinction}};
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
    EXPECT_EQ(back.aids, Sample().aids);
    // A code of the first version (no aids) still plays: the same armies, no aids.
    ASSERT_TRUE(game::BattleCode::Decode("SKB1-Au_Nq4lnRSMBAgAGuBxdAQABxzehUos", back, error)) << error;
    EXPECT_EQ(back.seed, Sample().seed);
    EXPECT_EQ(back.player.size(), 2u);
    EXPECT_TRUE(back.aids.empty());
    game::BattleCode badAid = Sample();
    badAid.aids[0].aid = static_cast<game::BattleAid>(game::kBattleAidCount);
    game::BattleCode backwards = Sample();
    std::swap(backwards.aids[0], backwards.aids[1]);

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
        {"SKB3" + text.substr(4), "another version of the game (code version 3", "code.bad.version"},
        {flipped, "damaged", "code.bad.damaged"},
        {text.substr(0, text.size() - 3), "damaged", "code.bad.damaged"},
        {text + "AAAA", "damaged", "code.bad.damaged"},
        {text.substr(0, 10) + "!" + text.substr(11), "a character that no code has", "code.bad.damaged"},
        {badAid.Encode(), "an aid this game does not have", "code.bad.unknown"},
        {backwards.Encode(), "an aid this game does not have", "code.bad.unknown"},
    };
    for (const auto& r : refused) {
        error.clear();
        std::string key;
        EXPECT_FALSE(game::BattleCode::Decode(r.text, back, error, &key)) << r.text;
        EXPECT_NE(error.find(r.says), std::string::npos) << r.text << ": " << error;
        EXPECT_EQ(key, r.key) << r.text;
    }
}

namespace {
// The code a share text carries.
std::string CodeOf(const std::string& shareText) {
    const std::string mark = "Battle code: ";
    const size_t at = shareText.find(mark);
    return at == std::string::npos ? std::string() : shareText.substr(at + mark.size());
}

// The code's battle replayed in a fresh field must be the battle the game played, bit for bit.
void ExpectReplaysAs(const std::string& code, const game::BattleRecord& played) {
    game::BattleCode c;
    std::string error;
    ASSERT_TRUE(game::BattleCode::Decode(code, c, error)) << code << ": " << error;
    game::BattleRecord replay;
    ASSERT_TRUE(game::PlayBattleCode(c, game::BattleSettings{}, replay, error)) << error;
    EXPECT_TRUE(replay.gameOver);
    EXPECT_EQ(replay.result, played.result);
    EXPECT_EQ(replay.frames, played.frames);
    EXPECT_EQ(replay.playerDeaths, played.playerDeaths);
    EXPECT_EQ(replay.enemyDeaths, played.enemyDeaths);
    EXPECT_EQ(replay.stateHash, played.stateHash) << "in the game:\n" << played.ToJsonLine() << "\nreplayed:\n"
                                                   << replay.ToJsonLine();
}
}  // namespace

// Campaign battles played through the screens, taken from the share text and replayed from
// their codes: the first battle of a run, then the next level in the same world (after a fade
// of its own and a battle before it), given a summon and herd immunity while it runs.
TEST_F(FlowTest, ABattleCodeFromTheShareTextReplaysTheBattleThatWasPlayed) {
    Game g;
    ASSERT_TRUE(g.Play(std::string(Game::kToMainMenu) + Game::kToBattle +
                       "wait-for GameOver_Gui/Panel/menu_Btn 120\nwait 2.5\ntap GameOver_Gui/Panel/share_Btn\n"));
    ASSERT_EQ(g.ui().battleRecords.size(), 1u);
    const std::string first = CodeOf(g.ui().lastShareText);
    EXPECT_NE(g.ui().lastShareText.find("I just passed level 1 on Skirmora!"), std::string::npos);
    ASSERT_EQ(first, g.ui().lastBattleCode);
    ExpectReplaysAs(first, g.ui().battleRecords[0]);

    ASSERT_TRUE(g.Play("tap GameOver_Gui/Panel/restart_Btn\nwait-for startGame_Btn 3\nwait 0.3\n"
                       "tap quickArmy_Btn\ntap startGame_Btn\nwait-for summon_Btn 3\nwait 0.5\n"
                       "tap summon_Btn\nwait 1.5\ntap herd_Btn\n"
                       "wait-for GameOver_Gui/Panel/menu_Btn 200\nwait 2.5\n"));
    ASSERT_EQ(g.ui().battleRecords.size(), 2u);
    game::BattleCode c;
    std::string error;
    ASSERT_TRUE(game::BattleCode::Decode(g.ui().lastBattleCode, c, error)) << error;
    ASSERT_EQ(c.aids.size(), 2u) << "the summon and the herd immunity";
    EXPECT_EQ(c.aids[0].aid, game::BattleAid::SummonFireDragon);
    EXPECT_EQ(c.aids[1].aid, game::BattleAid::HerdImmunity);
    EXPECT_LT(c.aids[0].frame, c.aids[1].frame);
    ExpectReplaysAs(g.ui().lastBattleCode, g.ui().battleRecords[1]);
    EXPECT_NE(g.ui().lastBattleCode, first);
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
