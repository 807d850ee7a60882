// Saved progress and settings: first-run creation, the read and write rules, dates, and the
// troop unlock states.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "game/persistence/DateTime.h"
#include "game/persistence/FirstSave_SetUp.h"
#include "game/persistence/PlayerPrefs_Players.h"
#include "game/persistence/PlayerPrefs_Saves.h"
#include "game/persistence/PlayerPrefs_Settings.h"
#include "game/persistence/RegisterTypes.h"
#include "host/core/Host.h"
#include "host/core/Template.h"
#include "host/prefs/Prefs.h"

using namespace game::persistence;
using host::Prefs;

namespace {

// The part of the main scene that first-run creation needs: the troop list with three
// entries and their set-up toggles, each with its lock overlay.
const char* kMain = R"({"name": "Main", "children": [
  {"name": "FirstSave", "components": [{"type": "FirstSave_SetUp", "fields": {"playerPrefs_Players": "Players"}}]},
  {"name": "Players", "components": [{"type": "PlayerPrefs_Players", "fields": {"Players_SetUp": [
      {"columnName": "Knight", "status": "unlocked", "price": 0, "bossToggle": "Toggles/Knight"},
      {"columnName": "Ninja", "status": "locked", "price": 900, "bossToggle": "Toggles/Ninja"},
      {"columnName": "Guard", "status": "locked", "price": 5000, "bossToggle": "Toggles/Guard"}]}}]},
  {"name": "Toggles", "children": [
      {"name": "Knight", "children": [{"name": "Lock_Panel"}]},
      {"name": "Ninja", "children": [{"name": "Lock_Panel"}]},
      {"name": "Guard", "children": [{"name": "Lock_Panel"}]}]}]})";

// Records what the toggle hook was last told, by toggle name. It stands outside the fixture so
// that the hook needs no capture.
std::map<std::string, bool> g_interactable;

// Collects log lines for as long as it lives.
struct LogCapture {
    // Declared before the id, because subscribing happens while the id is initialised and a line
    // may arrive from then on.
    std::vector<std::string> lines;
    int id;
    // The callback keeps this object's address, so an object of this type must stay where it was
    // created.
    LogCapture() : id(host::Log::Subscribe([this](std::string_view l) { lines.emplace_back(l); })) {}
    ~LogCapture() { host::Log::Unsubscribe(id); }
};

class SavedState : public ::testing::Test {
protected:
    void SetUp() override {
        // The component types have to be known before the scene below is built from its JSON
        // names.
        RegisterTypes();
        g_interactable.clear();
        PlayersSetUp::setToggleInteractable = [](host::GameObject* t, bool on) { g_interactable[t->name] = on; };
        // Named after the test and this process: runs of several checkouts at once never share it.
        dir = std::filesystem::temp_directory_path() /
              ("skirmora_saved_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
               std::to_string(static_cast<long>(getpid())));
        // Removes what a broken-off run may have left, so that each test begins with no saved
        // keys.
        std::filesystem::remove_all(dir);
        Prefs::SetPath((dir / "prefs.db").string());
        std::string err;
        main = host::Template::FromJson(kMain, "Main", &err);
        ASSERT_TRUE(main) << err;
    }
    void TearDown() override {
        PlayersSetUp::setToggleInteractable = nullptr;
        // The store is pointed at memory before its folder is deleted, so that a later save does
        // not write there again.
        Prefs::SetPath(Prefs::kMemoryOnly);
        std::filesystem::remove_all(dir);
    }
    // One start of the main scene.
    PlayerPrefs_Players& Start() {
        // Each call adds another copy of the scene and leaves the earlier one in the world.
        // Calling it twice in a test stands for two launches over the same saved data.
        host::GameObject* g = host::Instantiate(*main);
        return *g->transform().Find("Players")->gameObject().GetComponent<PlayerPrefs_Players>();
    }
    std::filesystem::path dir;
    std::shared_ptr<host::Template> main;
    host::World world;
};

TEST_F(SavedState, FirstRunCreatesExactlyTheKeysOnceAndSavesThem) {
    LogCapture log;
    Start();
    // The order matters too: settings first, then saves, then troops.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"PlayerPrefs Settings Created", "PlayerPrefs Saves Created",
                                                   "PlayerPrefs Players Created"}));
    // Drops the values held in memory, so the checks below see what reached the file.
    Prefs::Reload();  // what was saved, as the next run reads it
    // The list is complete, with one key for each troop in the scene. TermsAccepted is absent:
    // first-run creation does not write it.
    EXPECT_EQ(Prefs::Keys(),
              (std::vector<std::string>{"CanShowRatePopUp", "Consumables", "DailyReferenceTime", "DailyWinsMultiplayer",
                                        "FacebookReward", "Guard", "Knight", "LevelsCompleted", "MultiplayerWins",
                                        "MusicSetUp", "Ninja", "RunOnlyOnce", "SoundSetUp", "TwitterReward",
                                        "UserName"}));
    for (const char* flag : {"SoundSetUp", "MusicSetUp", "CanShowRatePopUp", "RunOnlyOnce", "FacebookReward", "TwitterReward"})
        EXPECT_EQ(Prefs::GetInt(flag), 1) << flag;
    for (const char* zero : {"Consumables", "LevelsCompleted", "MultiplayerWins", "DailyWinsMultiplayer"})
        EXPECT_EQ(Prefs::GetInt(zero), 0) << zero;
    // An empty string could also come from a missing key, so presence is checked separately.
    EXPECT_TRUE(Prefs::HasKey("UserName"));
    EXPECT_EQ(Prefs::GetString("UserName"), "");
    EXPECT_EQ(Prefs::GetString("DailyReferenceTime"), "01/01/2000 00:00:00");
    EXPECT_EQ(Prefs::GetString("Knight"), "unlocked");
    EXPECT_EQ(Prefs::GetString("Ninja"), "locked");

    log.lines.clear();
    // The count is taken after the first launch, so any save made by the second would show.
    long saves = Prefs::saveCount();
    Start();
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(Prefs::saveCount(), saves);
}

TEST_F(SavedState, MissingKeyIsAddedAloneWithoutLogOrSave) {
    Start();
    Prefs::SetInt("Consumables", 77);
    // Looks like progress saved before this key existed: everything else is there, with 77 as a
    // value that a repeated first run would reset.
    Prefs::DeleteKey("DailyWinsMultiplayer");
    Prefs::Save();
    // The key list is taken without the deleted key, so the final size must be one larger.
    std::vector<std::string> before = Prefs::Keys();
    LogCapture log;
    long saves = Prefs::saveCount();
    Start();
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(Prefs::saveCount(), saves);
    EXPECT_EQ(Prefs::GetInt("DailyWinsMultiplayer"), 0);
    // Zero is also what a missing key may read as, so this check proves that the key was really
    // added.
    EXPECT_TRUE(Prefs::HasKey("DailyWinsMultiplayer"));
    EXPECT_EQ(Prefs::GetInt("Consumables"), 77);
    EXPECT_EQ(Prefs::Keys().size(), before.size() + 1);
}

TEST_F(SavedState, CountsAndFlagsFollowTheirRules) {
    Prefs::SetInt("LevelsCompleted", 5);
    // The level count only rises: 3 is below the stored 5 and is ignored, while 6 replaces it.
    PlayerPrefs_Saves::SaveLevelsCompleted(3);
    EXPECT_EQ(PlayerPrefs_Saves::LoadLevelsCompleted(), 5);
    PlayerPrefs_Saves::SaveLevelsCompleted(6);
    EXPECT_EQ(PlayerPrefs_Saves::LoadLevelsCompleted(), 6);

    Prefs::SetInt("Consumables", 100);
    // The argument is added to the balance, not stored in its place: 100 - 120 = -20. The balance
    // may go below zero.
    PlayerPrefs_Saves::SaveConsumables(-120);
    EXPECT_EQ(PlayerPrefs_Saves::LoadConsumables(), -20);
    // The balance stops at the ends of its 32-bit range instead of wrapping to the other sign.
    Prefs::SetInt("Consumables", 2147483000);
    // The sum would be 2147488000, which is 4353 past the largest 32-bit value, so it stops at
    // 2147483647.
    PlayerPrefs_Saves::SaveConsumables(5000);
    EXPECT_EQ(PlayerPrefs_Saves::LoadConsumables(), 2147483647);
    Prefs::SetInt("Consumables", -2147483000);
    PlayerPrefs_Saves::SaveConsumables(-5000);
    // Written as a subtraction because 2147483648 does not fit an int, so the smallest value
    // cannot be written as one int literal.
    EXPECT_EQ(PlayerPrefs_Saves::LoadConsumables(), -2147483647 - 1);

    long saves = Prefs::saveCount();
    PlayerPrefs_Saves::SaveMultiplayerWins();
    EXPECT_EQ(PlayerPrefs_Saves::LoadMultiplayerWins(), 1);
    EXPECT_EQ(Prefs::saveCount(), saves + 1);  // the one write that saves by itself

    // Pairs the write and read functions of one flag, so that the same rule is checked for all
    // seven.
    struct Flag {
        void (*save)(int);
        bool (*load)();
    };
    const Flag flags[] = {
        {PlayerPrefs_Settings::SaveSoundSetUp, PlayerPrefs_Settings::LoadSoundSetUp},
        {PlayerPrefs_Settings::SaveMusicSetUp, PlayerPrefs_Settings::LoadMusicSetUp},
        {PlayerPrefs_Settings::SaveCanShowRatePopUp, PlayerPrefs_Settings::LoadShowRatePopUp},
        {PlayerPrefs_Saves::SaveRunOnlyOnce, PlayerPrefs_Saves::LoadRunOnlyOnce},
        {PlayerPrefs_Saves::SaveFacebookReward, PlayerPrefs_Saves::LoadFacebookReward},
        {PlayerPrefs_Saves::SaveTwitterReward, PlayerPrefs_Saves::LoadTwitterReward},
        {PlayerPrefs_Saves::SaveTermsAccepted, PlayerPrefs_Saves::LoadTermsAccepted},
    };
    for (const Flag& f : flags) {
        f.save(1);
        EXPECT_TRUE(f.load());
        // A flag is true for exactly 1; other non-zero numbers read as false.
        f.save(2);
        EXPECT_FALSE(f.load());
        f.save(0);
        EXPECT_FALSE(f.load());
    }
}

TEST_F(SavedState, DatesReadBackAndUnreadableOnesGiveTheFirstRunValue) {
    // A leap day late in the evening exercises the calendar and every field of the time.
    const DateTime leap{2024, 2, 29, 23, 59, 58};
    PlayerPrefs_Saves::SaveDailyReferenceTime(leap);
    EXPECT_EQ(PlayerPrefs_Saves::LoadDailyReferenceTime(), "02/29/2024 23:59:58");
    EXPECT_EQ(PlayerPrefs_Saves::ReadDailyReferenceTime(), leap);
    // Converting to seconds and back must lose nothing, even across the leap day.
    EXPECT_EQ(DateTime::FromSeconds(leap.ToSeconds()), leap);
    const DateTime day1{2000, 1, 1, 0, 0, 0}, day2{2000, 1, 2, 0, 0, 0};
    EXPECT_EQ(day2.ToSeconds() - day1.ToSeconds(), 86400);
    // The format is strict. Refused are an empty text, another field order or separator, 29
    // February in a year without one, month 13, hour 24, trailing text, and numbers without their
    // leading zeros.
    for (const char* bad : {"", "2024-02-29 23:59:58", "29.02.2024 23:59:58", "02/29/2023 00:00:00",
                            "13/01/2000 00:00:00", "01/01/2000 24:00:00", "01/01/2000 00:00:00 PM", "1/1/2000 0:00:00"}) {
        Prefs::SetString("DailyReferenceTime", bad);
        // A bad date gives the first-run date instead of an error, so the caller gets a usable
        // value.
        EXPECT_EQ(PlayerPrefs_Saves::ReadDailyReferenceTime(), PlayerPrefs_Saves::FirstDailyReferenceTime()) << bad;
    }
}

TEST_F(SavedState, TroopStatesLoadOntoTheirTogglesAndBossesAreAlwaysUnlocked) {
    Prefs::SetString("Knight", "Unlocked");  // any other text than "unlocked" is locked
    Prefs::SetString("Ninja", "unlocked");
    Prefs::SetString("Guard", "locked");
    // The states are stored before the launch, so the scene finds them and they replace those
    // written in its troop list.
    PlayerPrefs_Players& p = Start();
    ASSERT_EQ(p.Players_SetUp.size(), 3u);
    const PlayersSetUp& knight = p.Players_SetUp[0];
    const PlayersSetUp& ninja = p.Players_SetUp[1];
    PlayersSetUp& guard = p.Players_SetUp[2];
    EXPECT_EQ(knight.status, "Unlocked");
    EXPECT_EQ(ninja.status, "unlocked");
    // The index is the entry's place in the troop list, counted from zero.
    EXPECT_EQ(guard.Index(), 2);
    // The toggle can be pressed only for the exact text "unlocked"; the capital letter leaves
    // Knight locked even though its status text is kept as read.
    EXPECT_EQ(g_interactable, (std::map<std::string, bool>{{"Knight", false}, {"Ninja", true}, {"Guard", false}}));
    ASSERT_TRUE(knight.lock_Panel && ninja.lock_Panel);
    // The lock overlay is the reverse of the toggle: shown while the troop is locked.
    EXPECT_TRUE(knight.lock_Panel->activeSelf());
    EXPECT_FALSE(ninja.lock_Panel->activeSelf());

    // Changes the entry, its toggle and its overlay for this launch; the saved state stays
    // "locked", as the check on the stored key shows.
    p.UnlockBosses();
    EXPECT_EQ(guard.status, "unlocked");
    EXPECT_TRUE(g_interactable["Guard"]);
    EXPECT_FALSE(guard.lock_Panel->activeSelf());
    EXPECT_EQ(Prefs::GetString("Guard"), "locked");
    // Knight is not among the bosses, so the call leaves it alone.
    EXPECT_EQ(knight.status, "Unlocked");

    // Works on the saved key by troop name, without needing a scene object.
    PlayerPrefs_Players::UnLockPlayer("Knight");
    EXPECT_EQ(Prefs::GetString("Knight"), "unlocked");
}

}  // namespace
