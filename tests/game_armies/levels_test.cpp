// The campaign: the target level and the lock rule, stepping, the authoring capture, the level
// files (a bad one is refused with file, field and reason), the authored campaign's shape, and a
// sample of its stored proofs replayed.
#include <gtest/gtest.h>

#include "ArmyFixture.h"
#include "game/armies/ArmyBattleScene.h"
#include "game/armies/LevelFile.h"
#include "game/armies/LevelProver.h"
#include "game/armies/SetUpPress.h"
#include "host/core/Resources.h"

namespace armies_test {

// Checks the campaign from its level rules down to its stored files. The first fixture makes small
// invented levels and drives the manager through saved progress, stepping, authoring and the start
// check. The file tests parse text with one field spoiled at a time and test an army against a
// level's limits. The authored fixture builds the real scene once for its tests and reads the
// levels from it, and the last replay test plays stored armies again with their stored seeds.
class Campaign : public ArmyScene {
protected:
    // Receives the level index each time the manager reports a new budget, so a test can tell
    // which level a budget was computed for.
    std::vector<int> budgetsShown;

    // `count` levels of gold 100 x number and slots = number; every third is a boss level.
    void Levels(int count) {
        for (int i = 0; i < count; ++i) {
            LevelValues v;
            v.availableGold = 100 * (i + 1);
            v.availableArmy = i + 1;
            // Indexes 2, 5 and 8 are boss levels.
            v.isBossLevel = i % 3 == 2;
            lm->LevelsValues.push_back(v);
        }
        lm->onAvailableValues = [this] { budgetsShown.push_back(lm->levelIndex); };
    }
};

TEST_F(Campaign, OpensOnTheFirstUncompletedLevel) {
    // The number of won levels is also the index of the next one, so 3 won opens index 3. Values
    // outside the range, such as -2 or 12 with ten levels, fall back to index 0.
    struct Case {
        int completed;
        int expected;
    } cases[] = {{0, 0}, {3, 3}, {9, 9}, {-2, 0}, {12, 0}};
    Levels(10);
    Start();
    for (const Case& c : cases) {
        // Progress is read from the preferences when the target is set, so the value has to be
        // stored before the call.
        host::Prefs::SetInt("LevelsCompleted", c.completed);
        lm->SetTargetLevel();
        EXPECT_EQ(lm->levelIndex, c.expected) << c.completed;
    }
    // All won: back to the level started last, which before any start is the last one.
    host::Prefs::SetInt("LevelsCompleted", 10);
    lm->SetTargetLevel();
    EXPECT_EQ(lm->levelIndex, 9);
    lm->lastPlayedLevelIndex = 6;
    lm->SetTargetLevel();
    EXPECT_EQ(lm->levelIndex, 6);
}

TEST_F(Campaign, LockRuleOpensExactlyTheWonLevelsAndTheNext) {
    Levels(10);
    Start();
    host::Prefs::SetInt("LevelsCompleted", 3);
    // With three levels won, indexes 0 to 2 are open for replay and index 3 is the next one; 4 to
    // 9 are locked.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(lm->IsLevelUnlocked(i), i <= 3) << i;
}

TEST_F(Campaign, SteppingStopsAtBothEndsAndRestoresTheFullBudget) {
    Levels(3);
    Start();
    EXPECT_EQ(lm->levelIndex, 0);
    lm->PreviousLevel();
    EXPECT_EQ(lm->levelIndex, 0);
    lm->NextLevel();
    // Level index 1 brings 200 gold and 2 slots; the sums below add a further 300 gold and 3 slots
    // to them.
    lm->GetAvailableValues();
    EXPECT_EQ(lm->availableGold, 200 + 300);
    EXPECT_EQ(lm->maxArmy, 2 + 3);
    lm->NextLevel();
    // The index is already 2, the last of three, so this step has no effect.
    lm->NextLevel();
    EXPECT_EQ(lm->levelIndex, 2);
    EXPECT_TRUE(lm->IsLastLevel());
    EXPECT_TRUE(lm->CurrentLevel()->isBossLevel);
    // Every budget computation lets the screen update its lock overlay.
    EXPECT_EQ(budgetsShown.back(), 1);
}

TEST_F(Campaign, AuthoringCapturesTheEnemyGridInGridOrder) {
    Levels(1);
    Start();
    // Place writes into existing cells, so the grid must be filled before it is used.
    lm->EnsureGridCells();
    // The troops are placed out of order on purpose. The capture walks the cells, so BackTop comes
    // before FrontTop, and within a quad column 0 row 4 comes before column 3 row 0.
    Place(lm->ButtonsEnemyValues, QuadID::FrontTop, 2, 1, Army::Knight);
    Place(lm->ButtonsEnemyValues, QuadID::BackTop, 0, 4, Army::Bow);
    Place(lm->ButtonsEnemyValues, QuadID::BackTop, 3, 0, Army::Mage);
    LevelSetUp* setUp = lm->CreateLevelSetUp();
    ASSERT_NE(setUp, nullptr);
    EXPECT_EQ(setUp->gameObject().name, "Enemy Army");
    std::vector<EnemyArmySetUp> expected = {{Army::Bow, QuadID::BackTop, 0, 4},
                                            {Army::Mage, QuadID::BackTop, 3, 0},
                                            {Army::Knight, QuadID::FrontTop, 2, 1}};
    EXPECT_EQ(setUp->ArmySetUp, expected);
}

TEST_F(Campaign, LevelSetUpsAreNamedForTheLanguageAndOrdered) {
    Levels(3);
    Start();
    host::GameObject& parent = world.CreateObject("Levels");
    for (int i = 2; i >= 0; --i) {  // created out of order
        host::GameObject& g = world.CreateObject("x", &parent.transform());
        // SetLevels reaches the objects through these pointers, so each level needs its component
        // before the call.
        lm->LevelsValues[static_cast<size_t>(i)].levelSetUp = &g.AddComponent<LevelSetUp>();
    }
    host::Prefs::SetString("lang", "en");
    SetLevelsInfo::SetLevels(lm->LevelsValues);
    EXPECT_EQ(lm->LevelsValues[2].levelSetUp->gameObject().name, "Level 2 - Boss");
    // The objects were made from level 2 down to 0, so child 0 being level 0 shows that the
    // siblings were put in level order.
    EXPECT_EQ(parent.transform().GetChild(0)->gameObject().name, "Level 0");
    host::Prefs::SetString("lang", "zh");
    SetLevelsInfo::SetLevels(lm->LevelsValues);
    EXPECT_EQ(lm->LevelsValues[2].levelSetUp->gameObject().name, "关卡 2 - 首领");
    host::Prefs::SetString("lang", "fr");
    SetLevelsInfo::SetLevels(lm->LevelsValues);
    // For a language without its own text the names read as they did after the pass in Chinese.
    EXPECT_EQ(lm->LevelsValues[1].levelSetUp->gameObject().name, "关卡 1");
}

TEST(LevelFiles, BadFieldIsRefusedWithFileFieldAndReason) {
    const std::string good =
        R"({"availableGold": 500, "availableArmy": 5, "design": "Icy", "isBossLevel": false, "bossReward": 0,
            "kinds": ["Boxer", "Axe"], "enemy": [{"kind": "Axe", "quad": "FrontTop", "column": 0, "row": 3}]})";
    LevelFile level;
    std::string error;
    // The argument 8 is the number of cells per side; it sets the range 0..7 for columns that a
    // case below runs into.
    ASSERT_TRUE(LevelFile::Parse(good, "Levels/Level_007", 8, level, error)) << error;
    EXPECT_EQ(level.design, LevelDesign::Icy);
    EXPECT_EQ(level.enemy.size(), 1u);
    EXPECT_FALSE(level.proof.present);

    // Each case swaps one piece of the good text for a spoiled one, so the error can come from
    // that change alone. The last case echoes 60 characters of the typed name, 4 at the front and
    // 56 times x, and then three dots.
    struct Case {
        std::string from, to, error;
    } cases[] = {
        {"\"availableGold\": 500", "\"availableGold\": -5", "availableGold: -5 is outside 0..10000000"},
        {"\"availableArmy\": 5", "\"availableArmy\": \"5\"", "availableArmy: must be a whole number"},
        {"\"design\": \"Icy\", ", "", "design: missing"},
        {"\"Icy\"", "\"Moon\"", "design: must be Ruins, Icy or Lava"},
        {"[\"Boxer\", \"Axe\"]", "[\"Boxer\", \"Dragon\"]", "kinds[1]: no troop kind \"Dragon\""},
        {"[\"Boxer\", \"Axe\"]", "[\"Boxer\", \"Mage\"]", "kinds[1]: bosses are always available and are not listed"},
        {"\"column\": 0", "\"column\": 8", "enemy[0].column: 8 is outside 0..7"},
        {"\"quad\": \"FrontTop\"", "\"quad\": \"Middle\"", "enemy[0].quad: must be BackTop, BackBottom, FrontTop or FrontBottom"},
        {"\"row\": 3}]", "\"row\": 3}, {\"kind\": \"Axe\", \"quad\": \"FrontTop\", \"column\": 0, \"row\": 3}]",
         "enemy[1]: cell already taken"},
        {"\"enemy\": [{\"kind\": \"Axe\", \"quad\": \"FrontTop\", \"column\": 0, \"row\": 3}]", "\"enemy\": []",
         "enemy: an enemy army needs at least one troop"},
        {"\"bossReward\": 0,", "\"bossReward\": 0, \"proof\": {\"seed\": 1, \"army\": []},",
         "proof.margin: must be a number"},
        {"{\"availableGold\"", "[{\"availableGold\"", "line 2, column 110: not JSON"},
        {"\"bossReward\": 0,", "\"bossReward\": 0, \"bossReward\": 5,", "/bossReward: the key appears twice"},
        // A number beyond 64 bits does not wrap into the range, and typed text is echoed short
        // and without control codes.
        {"\"availableGold\": 500", "\"availableGold\": 18446744073709551615",
         "availableGold: 18446744073709551615 is outside 0..10000000"},
        {"[\"Boxer\", \"Axe\"]", "[\"Boxer\", \"\\u001b[2J" + std::string(100, 'x') + "\"]",
         "kinds[1]: no troop kind \"?[2J" + std::string(56, 'x') + "...\""},
    };
    for (const Case& c : cases) {
        std::string text = good;
        size_t at = text.find(c.from);
        // A piece that no longer occurs in the good text must stop the test here, as replacing at
        // npos would throw.
        ASSERT_NE(at, std::string::npos) << c.from;
        text.replace(at, c.from.size(), c.to);
        EXPECT_FALSE(LevelFile::Parse(text, "Levels/Level_007", 8, level, error)) << c.error;
        // Compares just the start of the message, so a longer explanation may follow the reason.
        EXPECT_EQ(error.substr(0, ("Levels/Level_007: " + c.error).size()), "Levels/Level_007: " + c.error);
    }
}

TEST(LevelFiles, ArmyCheckNamesWhatTheGameWouldRefuse) {
    LevelFile level;
    // The limits are chosen so that a case breaks the rule it names: three troops at 100 each just
    // fit the gold and the slots, and caps of 2 are passed by a third Axe.
    level.availableGold = 300;
    level.availableArmy = 3;
    level.kinds = {Army::Boxer, Army::Axe};
    // Both lists are indexed by the kind's place in AllArmyKinds, not by its enum value.
    std::vector<int> prices(kArmyKindCount, 100), caps(kArmyKindCount, 2);
    // Column 7 is the last one on a grid of 8, and the row is what sets two troops apart.
    auto at = [](Army k, int row) { return EnemyArmySetUp{k, QuadID::FrontTop, 7, row}; };
    // An empty reason means the army is accepted. The four-troop army also costs 400 of 300 gold,
    // yet the slots are what gets reported, so they are checked before the gold.
    struct Case {
        std::vector<EnemyArmySetUp> army;
        std::string why;
    } cases[] = {
        {{at(Army::Boxer, 0), at(Army::Axe, 1)}, ""},
        {{at(Army::Boxer, 0), at(Army::Axe, 1), at(Army::Axe, 2), at(Army::Boxer, 3)}, "4 troops for 3 slots"},
        {{at(Army::Knight, 0)}, "Knight is not unlocked by this level"},
        {{at(Army::Axe, 0), at(Army::Axe, 1), at(Army::Axe, 2)}, "Axe over its cap of 2"},
        {{at(Army::Axe, 0), at(Army::Axe, 0)}, "a cell taken twice"},
        {{}, "no troop placed"},
    };
    for (const Case& c : cases) EXPECT_EQ(CheckLevelArmy(level, c.army, 8, prices, caps), c.why);
    // With Boxer at 250 and Axe at 100 the two cost 350, over the budget of 300, though slots,
    // caps and kinds still fit.
    prices[static_cast<size_t>(FindArmyKind(Army::Boxer)->index)] = 250;
    EXPECT_EQ(CheckLevelArmy(level, {at(Army::Boxer, 0), at(Army::Axe, 1)}, 8, prices, caps),
              "350 gold for a budget of 300");
}

// The authored campaign as the game loads it.
class AuthoredCampaign : public ::testing::Test {
protected:
    // Builds the scene once for the whole suite. The preferences are switched to memory before
    // that, so stored progress on the machine does not reach the scene and is not changed by it.
    static void SetUpTestSuite() {
        host::Prefs::SetPath(host::Prefs::kMemoryOnly);
        scene_ = new ArmyBattleScene();
        std::string error;
        ASSERT_TRUE(scene_->Build(ArmySceneOptions{}, error)) << error;
    }
    static void TearDownTestSuite() {
        // The suite owns the scene through a raw pointer, so it is freed here and cleared.
        delete scene_;
        scene_ = nullptr;
    }
    static ArmyBattleScene* scene_;
};
// A static member that is not inline needs this one definition outside the class.
ArmyBattleScene* AuthoredCampaign::scene_ = nullptr;

TEST_F(AuthoredCampaign, HoldsAtLeast140LevelsWithBossesLooksAndUnlocksInTurn) {
    Level_Manager& lm = scene_->manager();
    ASSERT_GE(lm.LevelsValues.size(), 140u);
    // The loop reads both lists with the same index, so their sizes must match before it begins.
    ASSERT_EQ(lm.LevelsFiles.size(), lm.LevelsValues.size());
    size_t kinds = 0;
    for (size_t i = 0; i < lm.LevelsValues.size(); ++i) {
        const LevelValues& v = lm.LevelsValues[i];
        const LevelFile& f = lm.LevelsFiles[i];
        SCOPED_TRACE(f.file);
        // Levels 10, 20, 30 and so on are boss levels, which are indexes 9, 19 and 29.
        EXPECT_EQ(v.isBossLevel, (i + 1) % 10 == 0);
        if (v.isBossLevel) {
            EXPECT_GT(v.bossReward, 0);
            bool boss = false;
            // One boss among the enemy troops is enough; ordinary troops may stand beside it.
            for (const EnemyArmySetUp& p : f.enemy) boss = boss || IsBoss(p.armyValue);
            EXPECT_TRUE(boss);
        }
        ASSERT_NE(v.levelSetUp, nullptr);
        // The set-up in the scene must hold the same troops in the same order as the file it was
        // made from.
        EXPECT_EQ(v.levelSetUp->ArmySetUp, f.enemy);
        // Kinds only ever open up, a few at a time; the looks change every ten levels.
        EXPECT_GE(f.kinds.size(), kinds);
        // The first level may open up to three kinds, and each later one at most one more than the
        // level before it.
        EXPECT_LE(f.kinds.size(), kinds + (i == 0 ? 3 : 1));
        kinds = f.kinds.size();
        if (i > 0) {
            // Checked both ways: the look must change at indexes 10, 20 and so on, and must not
            // change in between.
            EXPECT_EQ(v.design != lm.LevelsValues[i - 1].design, i % 10 == 0);
            EXPECT_GE(v.availableGold, lm.LevelsValues[i - 1].availableGold);
        }
    }
    // After the loop this is the count of the last level, by which every troop kind has to be
    // open.
    EXPECT_EQ(kinds, static_cast<size_t>(kTroopKindCount));
}

TEST_F(AuthoredCampaign, EveryProofFitsItsLevel) {
    Level_Manager& lm = scene_->manager();
    std::vector<int> prices, caps;
    // Filled in the order of AllArmyKinds, because CheckLevelArmy looks prices and caps up by that
    // index.
    for (int k = 0; k < kArmyKindCount; ++k) {
        prices.push_back(lm.ReturnArmyInspector(AllArmyKinds()[k].army)->price);
        caps.push_back(lm.ReturnArmyInspector(AllArmyKinds()[k].army)->counterMax);
    }
    for (const LevelFile& f : lm.LevelsFiles) {
        ASSERT_TRUE(f.proof.present) << f.file;
        // The stored army has to keep to the same gold, slots, kinds, caps and cells as a
        // player's; an empty reason means it does.
        EXPECT_EQ(CheckLevelArmy(f, f.proof.army, lm.sides, prices, caps), "") << f.file;
        EXPECT_GT(f.proof.margin, 0.0) << f.file;
    }
}

// Replaying every proof is tools/content/levels.py replay; a spread sample here.
TEST(LevelProofs, SampleWinsWithItsStoredMargin) {
    host::Prefs::SetPath(host::Prefs::kMemoryOnly);
    // Indexes count from zero, so these are levels 1, 10, 73 and 140.
    for (int index : {0, 9, 72, 139}) {
        LevelProof proof;
        {
            // The scene lives just for this block. The proof is copied out first, so it outlasts
            // the scene, which is gone before the battle is played.
            ArmyBattleScene scene;
            std::string error;
            ASSERT_TRUE(scene.Build(ArmySceneOptions{}, error)) << error;
            ASSERT_GT(scene.manager().LevelsFiles.size(), static_cast<size_t>(index));
            proof = scene.manager().LevelsFiles[static_cast<size_t>(index)].proof;
        }
        LevelBattleOptions options;
        // The margin can be repeated only with the seed the proof was stored with.
        options.seed = proof.seed;
        std::string error;
        LevelBattle b = PlayLevelArmy(index, proof.army, options, error);
        ASSERT_EQ(error, "");
        EXPECT_EQ(b.why, "") << "level " << index + 1;
        EXPECT_TRUE(b.won()) << "level " << index + 1;
        // The tolerance lets a stored 0.25 match anything from 0.2495 to 0.2505.
        EXPECT_NEAR(b.margin, proof.margin, 5e-4) << "level " << index + 1;
    }
}

}  // namespace armies_test

namespace armies_test {

TEST_F(Campaign, StartCheckRefusesEmptySidesAndLockedLevels) {
    Levels(5);
    Start();
    lm->EnsureGridCells();
    host::Prefs::SetInt("LevelsCompleted", 1);
    // One level won puts the target on index 1, the last one open.
    lm->SetTargetLevel();
    EXPECT_STREQ(CheckCanStartGame(*lm).message.c_str(), kNoTroopsMessage);
    Place(lm->ButtonsPlayerValues, QuadID::FrontTop, 0, 0, Army::Knight);
    StartCheck ok = CheckCanStartGame(*lm);
    EXPECT_EQ(ok.decision, StartDecision::Start);
    // The check is more than a test: a campaign start that is allowed also records the level as
    // the one played last.
    EXPECT_EQ(lm->lastPlayedLevelIndex, 1);
    // Stepped onto a locked level: back to the first open one.
    lm->NextLevel();
    // Two steps lead to index 3, past the open levels 0 and 1. The Knight is still on the grid, so
    // the refusal comes from the lock and not from an empty side.
    lm->NextLevel();
    StartCheck locked = CheckCanStartGame(*lm);
    EXPECT_EQ(locked.decision, StartDecision::Locked);
    EXPECT_STREQ(locked.message.c_str(), kLockedLevelMessage);
    EXPECT_EQ(lm->levelIndex, 1);

    // In custom mode both sides need troops, and the message names the empty one, or is the
    // general one when both are empty. Online just the player's own side counts, so a troop on the
    // enemy grid does not help.
    struct Case {
        GameMode mode;
        bool player, enemy;
        StartDecision decision;
        const char* message;
    } cases[] = {
        {GameMode::Custom, true, true, StartDecision::Start, ""},
        {GameMode::Custom, false, false, StartDecision::Refuse, kNoTroopsMessage},
        {GameMode::Custom, true, false, StartDecision::Refuse, kRedNoTroopsMessage},
        {GameMode::Custom, false, true, StartDecision::Refuse, kBlueNoTroopsMessage},
        {GameMode::Multiplayer, true, false, StartDecision::OnlineReady, ""},
        {GameMode::Multiplayer, false, true, StartDecision::Refuse, kNoTroopsMessage},
    };
    for (const Case& c : cases) {
        // Troops stay on the grid from one case to the next, so both sides are cleared before the
        // case places its own.
        lm->ResetPlayerButtons();
        lm->ResetEnemyButtons();
        lm->gameMode = c.mode;
        if (c.player) Place(lm->ButtonsPlayerValues, QuadID::BackTop, 1, 1, Army::Bow);
        if (c.enemy) Place(lm->ButtonsEnemyValues, QuadID::BackTop, 1, 1, Army::Bow);
        StartCheck r = CheckCanStartGame(*lm);
        EXPECT_EQ(r.decision, c.decision) << c.message;
        EXPECT_EQ(r.message, c.message);
    }
}

TEST(LevelLabels, NumberFromOneInTheTwoLanguages) {
    std::string label = "unchanged";
    EXPECT_TRUE(LevelLabel(0, "en", label));
    EXPECT_EQ(label, "Level 1");
    EXPECT_TRUE(LevelLabel(11, "zh", label));
    EXPECT_EQ(label, "关卡 12");
    // For an unknown language the call returns false and leaves the label alone, so the text from
    // the call before is still there.
    EXPECT_FALSE(LevelLabel(3, "fr", label));
    EXPECT_EQ(label, "关卡 12");
}

}  // namespace armies_test
