// The headless battle runner: army files, and whole battles replaying exactly.
#include <gtest/gtest.h>

#include <filesystem>

#include <fstream>
#include <sstream>
#include <string>

#include "game/battle/BattleSession.h"
#include "game/battle/GameController.h"
#include "host/core/Resources.h"

using namespace game;

namespace {

std::string ReadContent(const std::string& path) {
    std::ifstream in(host::Resources::ContentRoot() + "/" + path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string WithoutWallTime(std::string line) {
    size_t at = line.find(", \"wall_ms\"");
    return at == std::string::npos ? line : line.substr(0, at);
}

struct BadFile {
    const char* text;
    const char* mentions;
};

class BadArmyFile : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadArmyFile, IsRefusedWithALineNamingTheProblem) {
    ArmyFile army;
    std::string error;
    EXPECT_FALSE(ArmyFile::Parse(GetParam().text, army, error));
    EXPECT_NE(error.find(GetParam().mentions), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Battle, BadArmyFile,
    ::testing::Values(BadFile{"{\"player\": [", "not valid JSON"}, BadFile{"[]", "expected an object"},
                      BadFile{"{\"player\": []}", "missing \"enemy\""},
                      BadFile{"{\"player\": [], \"enemy\": [], \"extra\": 1}", "unknown field \"extra\""},
                      BadFile{"{\"player\": [{\"kind\": \"Dragonfly\", \"x\": 0, \"z\": 0}], \"enemy\": []}",
                              "unknown kind \"Dragonfly\""},
                      BadFile{"{\"player\": [{\"kind\": \"Knight\", \"x\": 0}], \"enemy\": []}", "\"x\" and \"z\""},
                      BadFile{"{\"player\": [], \"enemy\": [{\"kind\": \"Knight\", \"x\": \"1\", \"z\": 0}]}",
                              "enemy[0]"},
                      BadFile{"{\"player\": [{\"kind\": \"Knight\", \"quad\": \"Middle\", \"column\": 0, \"row\": 0}], "
                              "\"enemy\": []}",
                              "\"quad\""},
                      BadFile{"{\"player\": [{\"kind\": \"Knight\", \"x\": 0, \"z\": 0, \"hp\": 5}], \"enemy\": []}",
                              "unknown field \"hp\""}));

TEST(Runner, KindWithoutATemplateIsRefusedBeforeAnythingRuns) {
    // The game's content without the ice dragon's template.
    namespace fs = std::filesystem;
    const std::string root = host::Resources::ContentRoot();
    const fs::path tmp = fs::temp_directory_path() / "skirmora_runner_missing_kind";
    fs::remove_all(tmp);
    fs::create_directories(tmp / "Units");
    for (const auto& e : fs::directory_iterator(root))
        if (e.path().filename() != "Units") fs::create_directory_symlink(fs::absolute(e.path()), tmp / e.path().filename());
    for (const auto& e : fs::directory_iterator(fs::path(root) / "Units"))
        if (e.path().filename() != "IceDragon.json") {
            if (e.is_directory())
                fs::create_directory_symlink(fs::absolute(e.path()), tmp / "Units" / e.path().filename());
            else
                fs::create_symlink(fs::absolute(e.path()), tmp / "Units" / e.path().filename());
        }
    host::Resources::UnloadAll();
    host::Resources::SetContentRoot(tmp.string());
    struct Restore {
        std::string root;
        fs::path tmp;
        ~Restore() {
            host::Resources::UnloadAll();
            host::Resources::SetContentRoot(root);
            std::error_code ec;
            fs::remove_all(tmp, ec);
        }
    } restore{root, tmp};
    ArmyFile army;
    std::string error;
    ASSERT_TRUE(ArmyFile::Parse("{\"player\": [{\"kind\": \"Knight\", \"x\": -5, \"z\": 0}],"
                                " \"enemy\": [{\"kind\": \"IceDragon\", \"x\": 5, \"z\": 0}]}",
                                army, error));
    BattleSession runner;
    BattleSettings options;
    EXPECT_FALSE(runner.Setup(army, options, error));
    EXPECT_NE(error.find("IceDragon"), std::string::npos) << error;
}

TEST(Runner, GridPlacementIsLeftToTheArmyManager) {
    ArmyFile army;
    std::string error;
    ASSERT_TRUE(ArmyFile::Parse("{\"player\": [{\"kind\": \"Knight\", \"quad\": \"FrontTop\", \"column\": 1, \"row\": 2}],"
                                " \"enemy\": []}",
                                army, error));
    BattleSession runner;
    EXPECT_FALSE(runner.Setup(army, BattleSettings{}, error));
    EXPECT_NE(error.find("army manager"), std::string::npos) << error;
}

TEST(Runner, TwentyAgainstTwentyMeleeEndsAndReplaysExactly) {
    ArmyFile army;
    std::string error;
    ASSERT_TRUE(ArmyFile::Parse(ReadContent("Armies/Melee20v20.json"), army, error)) << error;
    ASSERT_EQ(army.player.size(), 20u);
    ASSERT_EQ(army.enemy.size(), 20u);
    std::string lines[2];
    for (std::string& line : lines) {
        BattleSession runner;
        ASSERT_TRUE(runner.Setup(army, BattleSettings{}, error)) << error;
        BattleRecord r = runner.RunToEnd();
        ASSERT_TRUE(r.gameOver) << r.ToJsonLine();
        EXPECT_TRUE(r.playerAlive == 0 || r.enemyAlive == 0) << r.ToJsonLine();
        EXPECT_EQ(r.playerDeaths + r.playerAlive, 20);
        EXPECT_EQ(r.enemyDeaths + r.enemyAlive, 20);
        line = r.ToJsonLine();
    }
    EXPECT_EQ(WithoutWallTime(lines[0]), WithoutWallTime(lines[1]));
}

TEST(Runner, TheLimitComesFirstAsNone) {
    ArmyFile army;
    std::string error;
    ASSERT_TRUE(ArmyFile::Parse(ReadContent("Armies/Melee20v20.json"), army, error));
    BattleSession runner;
    BattleSettings options;
    options.maxSeconds = 1.0;
    ASSERT_TRUE(runner.Setup(army, options, error));
    BattleRecord r = runner.RunToEnd();
    EXPECT_FALSE(r.gameOver);
    EXPECT_EQ(r.ToJsonLine().rfind("{\"result\": \"None\", \"game_over_at\": null, \"player_alive\": 20", 0), 0u);
    EXPECT_EQ(r.frames, 60);
}

}  // namespace
