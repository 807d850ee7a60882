// The headless battle runner: army files, and whole battles replaying exactly.
#include <gtest/gtest.h>

#include <filesystem>

#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "game/battle/BattleSession.h"
#include "game/battle/GameController.h"
#include "host/core/Resources.h"

using namespace game;

namespace {

// Army text goes through ArmyFile::Parse, or ArmyFile::Load when it sits on disk, and the wording
// of each refusal is checked. Armies that parse are handed to BattleSession::Setup, which applies
// a second set of checks: field bounds, unit templates and placement form. Only after Setup
// succeeds does RunToEnd play the battle and return a BattleRecord, whose JSON line is compared
// between runs. The content root is shared by the whole process, so the test that swaps it must
// put it back.
std::string ReadContent(const std::string& path) {
    std::ifstream in(host::Resources::ContentRoot() + "/" + path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Elapsed real time differs between two runs of the same battle, so it is cut off before lines are
// compared. Everything from that key to the end goes, which loses nothing else only while the key
// comes last. A line without the key comes back whole.
std::string WithoutWallTime(std::string line) {
    size_t at = line.find(", \"wall_ms\"");
    return at == std::string::npos ? line : line.substr(0, at);
}

// Builds an army of n knights on the same spot. The separator is skipped for k = 0, so n = 2 gives
// two objects with one comma and n = 0 gives an empty list.
std::string Units(size_t n) {
    std::string s = "{\"enemy\": [], \"player\": [";
    for (size_t k = 0; k < n; ++k) s += std::string(k ? ", " : "") + "{\"kind\": \"Knight\", \"x\": -5, \"z\": 0}";
    return s + "]}";
}

// The unit becomes the first and only entry of the player list, which is why the expected errors
// below point to /player/0.
std::string Player(const std::string& unit) { return "{\"enemy\": [], \"player\": [" + unit + "]}"; }

TEST(ArmyFileText, BadFilesAreRefusedWithThePlaceAndTheReason) {
    struct Case {
        std::string text;
        std::string error;  // the whole line, or its start when it ends in "..."
    };
    // Left open on purpose: each row adds its own fields and the closing brace.
    const std::string knight = "{\"kind\": \"Knight\", ";
    // Some numbers behind the rows: the first text is 12 characters long, so the error sits at
    // column 13, just past its end. 1e39 fits a double but not the range, while 1e999 overflows
    // the double itself and fails in the JSON parser. 4294967296 is 2^32 and would become 0 in 32
    // bits. The echoed kind is 14 characters plus 46 letters, cut at 60. Seventeen brackets put
    // the innermost list under sixteen indices. The last text is 1048576 spaces plus 2 characters.
    const Case cases[] = {
        {"{\"player\": [", "army file: line 1, column 13: not JSON (syntax error..."},
        {"[]", "army file: /: expected an object with \"player\" and \"enemy\" lists"},
        {"{\"player\": []}", "army file: /: missing \"enemy\" list"},
        {"{\"player\": [], \"enemy\": [], \"extra\": 1}", "army file: /extra: unknown field; expected \"player\" and \"enemy\""},
        {"{\"player\": [], \"player\": [], \"enemy\": []}", "army file: /player: the key appears twice in its object"},
        {"{\"player\": {}, \"enemy\": []}", "army file: /player: expected a list of units"},
        {Player("{\"kind\": \"Dragonfly\", \"x\": 0, \"z\": 0}"), "army file: /player/0/kind: unknown kind \"Dragonfly\""},
        {Player("{\"kind\": \"None\", \"x\": 0, \"z\": 0}"), "army file: /player/0/kind: unknown kind \"None\""},
        // An unknown kind is echoed short and without its terminal escape codes.
        {Player("{\"kind\": \"\\u001b[2J\\u001b]0;pwned\\u0007" + std::string(200, 'A') + "\", \"x\": 0, \"z\": 0}"),
         "army file: /player/0/kind: unknown kind \"?[2J?]0;pwned?" + std::string(46, 'A') + "...\""},
        {Player(knight + "\"x\": 0}"), "army file: /player/0: \"x\" and \"z\" must both be given"},
        {Player(knight + "\"x\": 0, \"z\": 0, \"row\": 1}"), "army file: /player/0: give either \"x\" and \"z\" or..."},
        {"{\"player\": [], \"enemy\": [{\"kind\": \"Knight\", \"x\": \"1\", \"z\": 0}]}",
         "army file: /enemy/0/x: expected a number from -10000 to 10000"},
        {Player(knight + "\"x\": 1e39, \"z\": 0}"), "army file: /player/0/x: expected a number from..."},
        {Player(knight + "\"x\": 0, \"z\": 1e999}"), "army file: /player/0/z: number overflow parsing '1e999'"},
        {Player(knight + "\"quad\": \"Middle\", \"column\": 0, \"row\": 0}"),
         "army file: /player/0/quad: expected BackTop, BackBottom, FrontTop or FrontBottom"},
        // Cells that would wrap to small ones.
        {Player(knight + "\"quad\": \"FrontTop\", \"column\": 4294967296, \"row\": 0}"),
         "army file: /player/0/column: expected a whole number from 0 to 1000"},
        {Player(knight + "\"quad\": \"FrontTop\", \"column\": 0, \"row\": 9223372036854775808}"),
         "army file: /player/0/row: expected a whole number from 0 to 1000"},
        {Player(knight + "\"quad\": \"FrontTop\", \"column\": -1, \"row\": 0}"), "army file: /player/0/column: expected..."},
        {Player(knight + "\"quad\": \"FrontTop\", \"column\": 1.5, \"row\": 0}"), "army file: /player/0/column: expected..."},
        {Player(knight + "\"x\": 0, \"z\": 0, \"hp\": 5}"), "army file: /player/0/hp: unknown field; expected kind, x and z..."},
        {Units(2001), "army file: /player: 2001 units, more than the 2000 a side may have"},
        {std::string(17, '[') + std::string(17, ']'), "army file: /0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0: nested more than 16..."},
        {std::string(1u << 20, ' ') + "{}", "army file: 1048578 bytes, more than the 1048576..."},
    };
    for (const Case& c : cases) {
        // Both are new for each row, so a message left by an earlier row cannot satisfy a later
        // one.
        ArmyFile army;
        std::string error;
        // Only the first 80 characters are printed on failure, since the last row is over a
        // million bytes long.
        EXPECT_FALSE(ArmyFile::Parse(c.text, army, error)) << c.text.substr(0, 80);
        // The size test comes first because size() - 3 is unsigned and would wrap on a shorter
        // text. The row with the echoed kind ends in a quote after its dots, so it is compared
        // whole.
        const bool prefix = c.error.size() > 3 && c.error.compare(c.error.size() - 3, 3, "...") == 0;
        // rfind with position 0 looks at the start of the text only: 0 means the message begins
        // with the expected part.
        if (prefix)
            EXPECT_EQ(error.rfind(c.error.substr(0, c.error.size() - 3), 0), 0u) << error;
        else
            EXPECT_EQ(error, c.error);
        // Errors stay on one line whatever the input held.
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
    // The accepted side of the limit: 2000 units pass where 2001 were refused above.
    ArmyFile army;
    std::string error;
    EXPECT_TRUE(ArmyFile::Parse(Units(2000), army, error)) << error;
}

TEST(ArmyFileText, OnlyRegularFilesAreReadAndTheFileIsNamed) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running side by side out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("skirmora_army_files_" + std::to_string(::getpid()));
    // A leftover from an earlier process with the same id would make mkfifo fail because the path
    // exists.
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Opening a pipe for reading normally blocks until someone writes, so a Load that opened it
    // before checking its type could hang here. /dev/zero is the opposite case, a read that never
    // ends.
    ASSERT_EQ(::mkfifo((dir / "fifo.json").c_str(), 0600), 0);
    // The temporary stream closes at the end of the statement, so the text is on disk before Load
    // reads it.
    std::ofstream(dir / "bad.json") << "{\"player\": [], \"enemy\": [{\"kind\": \"Knight\"}]}";
    struct Case {
        std::string path, error;
    };
    // Trouble with the path itself reads "army file" and then the path. Trouble in the content
    // puts the path where Parse writes "army file".
    const Case cases[] = {
        {"/dev/zero", "army file /dev/zero is not a regular file"},
        {(dir / "fifo.json").string(), "army file " + (dir / "fifo.json").string() + " is not a regular file"},
        {dir.string(), "army file " + dir.string() + " is a folder, not a file"},
        {(dir / "none.json").string(), "army file " + (dir / "none.json").string() + " cannot be opened (No such file or directory)"},
        {(dir / "bad.json").string(), (dir / "bad.json").string() + ": /enemy/0: give either \"x\" and \"z\" or \"quad\", \"column\" and \"row\""},
    };
    for (const Case& c : cases) {
        ArmyFile army;
        std::string error;
        EXPECT_FALSE(ArmyFile::Load(c.path, army, error));
        EXPECT_EQ(error, c.error);
    }
    fs::remove_all(dir);
}

TEST(Runner, UnitsOutsideTheBattlefieldAreRefused) {
    // One unit is far out in x, the other a single step past the z edge of 40. Both lie within the
    // -10000 to 10000 that Parse allows, so the refusal has to come from Setup.
    for (const char* unit : {"{\"kind\": \"Knight\", \"x\": -5000, \"z\": 0}", "{\"kind\": \"Knight\", \"x\": 0, \"z\": 41}"}) {
        ArmyFile army;
        std::string error;
        ASSERT_TRUE(ArmyFile::Parse(std::string("{\"player\": [{\"kind\": \"Knight\", \"x\": -5, \"z\": 0}], \"enemy\": [") +
                                        unit + "]}",
                                    army, error))
            << error;
        BattleSession session;
        EXPECT_FALSE(session.Setup(army, BattleSettings{}, error));
        EXPECT_EQ(error.rfind("army file: /enemy/0: position ", 0), 0u) << error;
        EXPECT_NE(error.find("is outside the battlefield (x -60 to 60, z -40 to 40)"), std::string::npos) << error;
    }
}

TEST(Runner, KindWithoutATemplateIsRefusedBeforeAnythingRuns) {
    // The game's content without the ice dragon's template.
    namespace fs = std::filesystem;
    const std::string root = host::Resources::ContentRoot();
    const fs::path tmp = fs::temp_directory_path() / "skirmora_runner_missing_kind";
    fs::remove_all(tmp);
    // Units is a real folder with a link for each entry, because linking it whole would bring the
    // ice dragon back.
    fs::create_directories(tmp / "Units");
    // The link targets are made absolute because a relative one would be resolved from the link's
    // folder, not from the working directory.
    for (const auto& e : fs::directory_iterator(root))
        if (e.path().filename() != "Units") fs::create_directory_symlink(fs::absolute(e.path()), tmp / e.path().filename());
    for (const auto& e : fs::directory_iterator(fs::path(root) / "Units"))
        if (e.path().filename() != "IceDragon.json") {
            if (e.is_directory())
                fs::create_directory_symlink(fs::absolute(e.path()), tmp / "Units" / e.path().filename());
            else
                fs::create_symlink(fs::absolute(e.path()), tmp / "Units" / e.path().filename());
        }
    // Unloading comes before the switch so that a template loaded by an earlier test does not
    // stand in for the absent one.
    host::Resources::UnloadAll();
    host::Resources::SetContentRoot(tmp.string());
    struct Restore {
        std::string root;
        fs::path tmp;
        // Runs on every way out, including the return inside a failed ASSERT, so later tests find
        // the real content again. The session is declared later and so is destroyed first, while
        // the temporary root is still set.
        ~Restore() {
            host::Resources::UnloadAll();
            host::Resources::SetContentRoot(root);
            // The error_code overload reports failure without throwing, which a destructor must
            // not do. remove_all deletes the links themselves and does not follow them into the
            // real content.
            std::error_code ec;
            fs::remove_all(tmp, ec);
        }
    } restore{root, tmp};
    ArmyFile army;
    std::string error;
    // Parse knows the kind by name and accepts it; the template is looked for only in Setup.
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
    // Cell placement is valid army text, so Parse succeeds, yet Setup takes no such unit and names
    // the army manager in its error.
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
        // A new session for each run, so the second battle inherits nothing from the first.
        BattleSession runner;
        ASSERT_TRUE(runner.Setup(army, BattleSettings{}, error)) << error;
        BattleRecord r = runner.RunToEnd();
        ASSERT_TRUE(r.gameOver) << r.ToJsonLine();
        // At least one side must be wiped out, so a draw with survivors on both sides fails here.
        EXPECT_TRUE(r.playerAlive == 0 || r.enemyAlive == 0) << r.ToJsonLine();
        // Each unit is counted exactly once, as dead or as alive.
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
    // Too short for anyone to fall: the record still shows all 20 players, no game over and a null
    // end time. One second equals 60 frames.
    options.maxSeconds = 1.0;
    ASSERT_TRUE(runner.Setup(army, options, error));
    BattleRecord r = runner.RunToEnd();
    EXPECT_FALSE(r.gameOver);
    EXPECT_EQ(r.ToJsonLine().rfind("{\"result\": \"None\", \"game_over_at\": null, \"player_alive\": 20", 0), 0u);
    EXPECT_EQ(r.frames, 60);
}

}  // namespace
