// The preference store: memory semantics, saves that survive being killed halfway, and files
// that cannot be read.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "host/core/Log.h"
#include "host/prefs/Prefs.h"

#include <sqlite3.h>

using namespace host;
namespace fs = std::filesystem;

namespace {

// Exercises a process-wide preference store through its public calls, giving each test its own
// database path under the temp folder. SetPath chooses the file and the next access loads it, gets
// and sets work on memory, Save writes to disk, and Reload throws memory away and reads the file
// again. Tests that need a damaged, locked or foreign file prepare it through plain streams or
// their own SQLite connection, then touch a key to start the load and watch the log for what it
// reported. Two tests fork writer processes, so the parent judges by the file alone what their
// saves left behind.
class PrefsFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("skirmora_prefs_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::error_code ec;
        // A folder left by an earlier run with the same process id and test name would otherwise
        // be loaded as saved values.
        fs::remove_all(dir, ec);
        // The "sub" folder is not created here, so the first Save has to make it.
        file = (dir / "sub" / "prefs.db").string();
        Prefs::SetPath(file);
    }
    void TearDown() override {
        // The store is static and outlives the fixture, so it is turned away from the file before
        // the folder goes.
        Prefs::SetPath(Prefs::kMemoryOnly);
        std::error_code ec;  // cleaning up never fails a test
        fs::remove_all(dir, ec);
    }
    fs::path dir;
    std::string file;
};

TEST_F(PrefsFile, ValuesLiveInMemoryUntilSavedAndAbsentKeysReadEmpty) {
    EXPECT_EQ(Prefs::GetInt("Consumables"), 0);
    EXPECT_EQ(Prefs::GetString("UserName"), "");
    EXPECT_FALSE(Prefs::HasKey("Consumables"));
    Prefs::SetInt("Consumables", -20);
    // The quote marks and semicolons would break, or rewrite, any statement built by pasting the
    // value into SQL text.
    Prefs::SetString("UserName", "O'Brien\"; DROP TABLE prefs; --");
    // GetString answers "" both for this key and for an absent one; HasKey is what tells them
    // apart.
    Prefs::SetString("Empty", "");
    EXPECT_TRUE(Prefs::HasKey("Empty"));
    EXPECT_EQ(Prefs::GetInt("UserName"), 0);     // the other kind reads as absent
    EXPECT_EQ(Prefs::GetString("Consumables"), "");
    Prefs::Reload();                              // never saved: gone
    EXPECT_FALSE(Prefs::HasKey("Consumables"));
    EXPECT_FALSE(fs::exists(file));

    // Reload dropped the first set of values, so they are entered again before the save that
    // should keep them.
    Prefs::SetInt("Consumables", -20);
    Prefs::SetString("UserName", "O'Brien\"; DROP TABLE prefs; --");
    Prefs::SetString("Empty", "");
    Prefs::SetInt("Gone", 1);
    ASSERT_TRUE(Prefs::Save());
    // A deletion is a memory change like any other: without a Save, the Reload below brings the
    // key back, just as it drops "Unsaved".
    Prefs::DeleteKey("Gone");
    Prefs::SetInt("Unsaved", 3);
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetInt("Consumables"), -20);
    EXPECT_EQ(Prefs::GetString("UserName"), "O'Brien\"; DROP TABLE prefs; --");
    EXPECT_TRUE(Prefs::HasKey("Empty"));
    EXPECT_TRUE(Prefs::HasKey("Gone"));
    EXPECT_FALSE(Prefs::HasKey("Unsaved"));

    Prefs::DeleteKey("Gone");
    ASSERT_TRUE(Prefs::Save());
    Prefs::Reload();
    // The vectors are compared in order, so this also requires Keys() to come back sorted.
    EXPECT_EQ(Prefs::Keys(), (std::vector<std::string>{"Consumables", "Empty", "UserName"}));
    Prefs::DeleteAll();
    ASSERT_TRUE(Prefs::Save());
    Prefs::Reload();
    EXPECT_TRUE(Prefs::Keys().empty());
}

// A writer process saves generation after generation, each writing every key with the
// generation's number, and reports each save that returned. It is killed at a random moment;
// the store must then open, hold one generation in full, and not be older than the last
// reported save.
TEST_F(PrefsFile, SaveKilledAtAnyMomentKeepsOneWholeSave) {
    constexpr int kKeys = 40;
    // The fixed seed repeats the delays, though where the writer stands when the signal lands
    // still depends on scheduling.
    std::mt19937 rng(1234);
    std::uniform_int_distribution<int> delayUs(0, 30000);
    int lastGen = 0;
    for (int round = 0; round < 100; ++round) {
        Prefs::SetPath(file);  // no open connection is handed to the child
        int pipefd[2];
        ASSERT_EQ(::pipe(pipefd), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(pipefd[0]);
            Prefs::SetPath(file);
            // Numbering continues from the file: an empty store starts at 1, one holding 12
            // continues with 13. Generations therefore keep rising across rounds, which the
            // parent's comparisons with lastGen rely on.
            for (int gen = Prefs::GetInt("gen") + 1;; ++gen) {
                Prefs::SetInt("gen", gen);
                for (int k = 0; k < kKeys; ++k) {
                    Prefs::SetInt("k" + std::to_string(k), gen);
                    // Lengths run from 0 (k = 0) to 300 (k = 6), so rows change size along the key
                    // range. The letter changes with each generation, 27 giving 'b', so a string
                    // left over from the previous save shows up.
                    Prefs::SetString("s" + std::to_string(k), std::string(static_cast<size_t>(k % 7) * 50, 'a' + gen % 26));
                }
                // _exit leaves the forked child without running the test program's own exit
                // handlers. The parent sees a normal exit instead of a signal and fails the round.
                if (!Prefs::Save()) ::_exit(3);
                // The number is sent after Save returns, so whatever the parent reads from the
                // pipe stands for a finished save.
                if (::write(pipefd[1], &gen, sizeof gen) != sizeof gen) ::_exit(4);
            }
        }
        ::close(pipefd[1]);
        ::usleep(static_cast<useconds_t>(delayUs(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer stopped by itself, status " << status;
        // Starting from lastGen means a round killed before its first report must still hold the
        // earlier rounds' data. The read loop ends because both write ends are closed by then: the
        // parent's own, and the child's through its death.
        int reported = lastGen, g = 0;
        while (::read(pipefd[0], &g, sizeof g) == sizeof g) reported = g;
        ::close(pipefd[0]);

        Prefs::Reload();
        // An empty store is acceptable here for a writer killed before its first save was
        // complete; the comparison with reported below rules it out once a save has been reported.
        ASSERT_TRUE(Prefs::Keys().empty() || Prefs::HasKey("gen")) << "round " << round;
        int gen = Prefs::GetInt("gen");
        EXPECT_GE(gen, reported) << "a save that returned was lost, round " << round;
        // The kill can land after a save is complete but before its number reaches the pipe. With
        // 14 reported, the file may hold 14 or 15, but not 16.
        EXPECT_LE(gen, reported + 1) << "round " << round;
        for (int k = 0; k < kKeys && gen > 0; ++k) {
            ASSERT_EQ(Prefs::GetInt("k" + std::to_string(k)), gen) << "mixed saves, round " << round;
            ASSERT_EQ(Prefs::GetString("s" + std::to_string(k)),
                      std::string(static_cast<size_t>(k % 7) * 50, 'a' + gen % 26));
        }
        EXPECT_GE(gen, lastGen);
        lastGen = gen;
        // Nothing was set aside: every kill left a store that opens. (A writer killed before it
        // made the store's folder leaves none.)
        if (fs::exists(dir / "sub"))
            for (const auto& e : fs::directory_iterator(dir / "sub"))
                EXPECT_EQ(e.path().string().find(".unreadable"), std::string::npos) << e.path();
    }
    // If no round ever completed a save, the per-key checks above would all have been skipped and
    // the test would prove nothing.
    EXPECT_GT(lastGen, 0);
}

TEST_F(PrefsFile, UnreadableFileIsSetAsideAndTheStoreStartsEmpty) {
    Prefs::SetInt("Consumables", 5);
    ASSERT_TRUE(Prefs::Save());
    // The bytes of a real store, taken once so that the damaged cases below are cut from a valid
    // file.
    const std::string good = [&] {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Half the size plus 100 puts the cut inside a page, not on its edge: an 8192-byte store would
    // keep 4196 bytes. The last case keeps just the 100 bytes of SQLite's file header.
    const Case cases[] = {
        {"garbage", std::string(5000, 'x')},
        {"truncated", good.substr(0, good.size() / 2 + 100)},
        {"header only", good.substr(0, 100)},
    };
    for (const Case& c : cases) {
        // Setting the path again makes the store forget the previous case, so the HasKey below has
        // to load the new bytes.
        Prefs::SetPath(file);
        fs::remove_all(dir / "sub");
        fs::create_directories(dir / "sub");
        // The stream is a temporary, closed at the end of this statement, so the bytes are on disk
        // before the store looks.
        std::ofstream(file, std::ios::binary) << c.bytes;
        std::vector<std::string> lines;
        // The callback refers to a local vector, so it must be unsubscribed before that goes out
        // of scope. Checks made in between use EXPECT, because a failing ASSERT would return with
        // the subscription still in place.
        int id = Log::Subscribe([&](std::string_view l) { lines.emplace_back(l); });
        EXPECT_FALSE(Prefs::HasKey("Consumables")) << c.what;
        Log::Unsubscribe(id);
        ASSERT_EQ(lines.size(), 1u) << c.what;
        EXPECT_NE(lines[0].find("set aside"), std::string::npos) << lines[0];
        int asideCount = 0;
        for (const auto& e : fs::directory_iterator(dir / "sub"))
            asideCount += e.path().string().find(".unreadable-") != std::string::npos;
        // The folder was emptied for this case, so a file set aside by an earlier one cannot be
        // counted.
        EXPECT_EQ(asideCount, 1) << c.what;
        Prefs::SetInt("Consumables", 7);
        ASSERT_TRUE(Prefs::Save()) << c.what;
        Prefs::Reload();
        EXPECT_EQ(Prefs::GetInt("Consumables"), 7) << c.what;
    }
}

// Another program holding the file is no reason to set it aside, nor to write over it.
TEST_F(PrefsFile, FileHeldByAnotherProgramIsLeftAlone) {
    Prefs::SetInt("Consumables", 5);
    ASSERT_TRUE(Prefs::Save());
    // Drops the loaded values, so the next lookup has to go to the file while the other connection
    // holds it.
    Prefs::SetPath(file);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // While this transaction is open the store cannot read the file, so the saved 5 shows as an
    // absent key.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_FALSE(Prefs::HasKey("Consumables"));
    Prefs::SetInt("Consumables", 1);
    EXPECT_FALSE(Prefs::Save());
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // Once the lock is gone the file must still say 5: neither the 1 from the refused save nor an
    // empty store replaced it.
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetInt("Consumables"), 5);
    for (const auto& e : fs::directory_iterator(dir / "sub"))
        EXPECT_EQ(e.path().string().find(".unreadable"), std::string::npos) << e.path();
}

// Two running copies of the game, each saving its own key over and over at the same time: the
// saves wait for each other, and neither undoes the other's keys.
TEST_F(PrefsFile, TwoCopiesSavingDifferentKeysAtOnceBothKeepTheirKeys) {
    Prefs::SetInt("Shared", 1);
    ASSERT_TRUE(Prefs::Save());
    Prefs::SetPath(file);  // no open connection is handed to the children
    constexpr int kSaves = 100;
    // A starting gate. Nothing is written to it; read returns 0 once every copy of the write end
    // is closed, which happens when both children have closed theirs and the parent closes its own
    // after the second fork.
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    pid_t pids[2];
    for (int copy = 0; copy < 2; ++copy) {
        pids[copy] = ::fork();
        ASSERT_GE(pids[copy], 0);
        if (pids[copy] == 0) {
            ::close(go[1]);
            char c;
            if (::read(go[0], &c, 1) != 0) ::_exit(5);  // both start when the pipe closes
            Prefs::SetPath(file);
            const std::string key = copy == 0 ? "LevelsCompleted" : "MultiplayerWins";
            for (int i = 1; i <= kSaves; ++i) {
                Prefs::SetInt(key, i);
                if (!Prefs::Save()) ::_exit(3);
                ::usleep(2000);  // a player's next action: far sooner than any real one
            }
            ::_exit(Prefs::GetInt("Shared") == 1 ? 0 : 4);
        }
    }
    ::close(go[0]);
    ::close(go[1]);
    for (pid_t pid : pids) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        // Exit code 3 means a failed save, 4 a lost "Shared" value and 5 a broken start. Linux
        // keeps the code in the status's high byte, so 3 prints as 768.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a copy's save failed, status " << status;
    }
    Prefs::Reload();
    // The copies finish at different times, so both counts reach 100 only if the later saves of
    // one left the other's key alone.
    EXPECT_EQ(Prefs::GetInt("LevelsCompleted"), kSaves);
    EXPECT_EQ(Prefs::GetInt("MultiplayerWins"), kSaves);
    EXPECT_EQ(Prefs::GetInt("Shared"), 1);
}

// A database that is not laid out as the game's store is set aside like a corrupt one, so the
// game starts fresh and its saves work, instead of every save failing into the log.
TEST_F(PrefsFile, StoreOfAnotherLayoutIsSetAside) {
    // The view offers a "Consumables" row, so a store that accepted it would fail the HasKey
    // check. The third and fourth declare the same prefs table and differ in what surrounds it, so
    // looking at that table's columns alone would not tell them apart.
    const char* const layouts[] = {
        "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL, owner TEXT NOT NULL) WITHOUT ROWID",
        "CREATE TABLE other (a); CREATE VIEW prefs AS SELECT 'Consumables' AS key, 5 AS value",
        "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID;"
        "CREATE TRIGGER no BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'no'); END",
        "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID; CREATE TABLE extra (x)",
        "CREATE TABLE prefs (name TEXT, value)",
    };
    for (const char* sql : layouts) {
        Prefs::SetPath(file);
        fs::remove_all(dir / "sub");
        fs::create_directories(dir / "sub");
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
        sqlite3_close(db);
        std::vector<std::string> lines;
        int id = Log::Subscribe([&](std::string_view l) { lines.emplace_back(l); });
        EXPECT_FALSE(Prefs::HasKey("Consumables")) << sql;
        Log::Unsubscribe(id);
        ASSERT_EQ(lines.size(), 1u) << sql;
        EXPECT_NE(lines[0].find("not the game's layout"), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("set aside"), std::string::npos) << lines[0];
        Prefs::SetInt("Consumables", 7);
        ASSERT_TRUE(Prefs::Save()) << sql;
        Prefs::Reload();
        EXPECT_EQ(Prefs::GetInt("Consumables"), 7) << sql;
    }
}

// Rows the game cannot read are reported and stay in the file through later saves.
TEST_F(PrefsFile, ValuesOfOtherTypesAreReportedAndKept) {
    Prefs::SetInt("Consumables", 5);
    ASSERT_TRUE(Prefs::Save());
    // Takes the store off the file while the test edits it through its own connection.
    Prefs::SetPath(Prefs::kMemoryOnly);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // 4294967296 is 2 to the 32nd, one past the largest unsigned 32-bit value; cut down to 32 bits
    // it would silently become 0.
    ASSERT_EQ(sqlite3_exec(db,
                           "INSERT INTO prefs VALUES ('Real', 2.5), ('Blob', x'00ff'), ('Big', 4294967296)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    Prefs::SetPath(file);
    std::vector<std::string> lines;
    int id = Log::Subscribe([&](std::string_view l) { lines.emplace_back(l); });
    EXPECT_EQ(Prefs::GetInt("Consumables"), 5);
    Log::Unsubscribe(id);
    // One line for each inserted row; the integer row loads without a word.
    EXPECT_EQ(lines.size(), 3u);
    EXPECT_FALSE(Prefs::HasKey("Real"));
    Prefs::SetInt("Consumables", 6);
    // The three odd rows were not taken into memory, so a save that rebuilt the table from memory
    // would lose them.
    ASSERT_TRUE(Prefs::Save());
    Prefs::SetPath(Prefs::kMemoryOnly);
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    // quote() writes each value as an SQL literal, so the comparison shows its type as well as its
    // content, such as X'00FF' for the blob.
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT key, quote(value) FROM prefs ORDER BY key", -1, &st, nullptr), SQLITE_OK);
    std::vector<std::string> rows;
    while (sqlite3_step(st) == SQLITE_ROW)
        rows.push_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) + "=" +
                       reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
    // The statement has to be finalized first, because sqlite3_close refuses a connection that
    // still has one.
    sqlite3_finalize(st);
    sqlite3_close(db);
    EXPECT_EQ(rows, (std::vector<std::string>{"Big=4294967296", "Blob=X'00FF'", "Consumables=6", "Real=2.5"}));
}

// A folder where the store should be is the user's: it is neither renamed nor written into.
TEST_F(PrefsFile, FolderAtTheStoresPathIsAnErrorNotRenamed) {
    // The store's own path becomes a folder, and the one inside it shows later that the contents
    // were left alone.
    fs::create_directories(fs::path(file) / "inside");
    Prefs::SetPath(file);
    std::vector<std::string> lines;
    int id = Log::Subscribe([&](std::string_view l) { lines.emplace_back(l); });
    EXPECT_FALSE(Prefs::HasKey("Consumables"));
    Prefs::SetInt("Consumables", 3);
    EXPECT_FALSE(Prefs::Save());
    Log::Unsubscribe(id);
    // The failed save may log too, so the count is left open and the wording is checked on the
    // first line, from the lookup.
    ASSERT_GE(lines.size(), 1u);
    EXPECT_NE(lines[0].find("is a folder, not a store"), std::string::npos) << lines[0];
    EXPECT_TRUE(fs::is_directory(fs::path(file) / "inside"));
    size_t entries = 0;
    for (const auto& e : fs::directory_iterator(dir / "sub")) entries += e.path() != fs::path(file);
    EXPECT_EQ(entries, 0u) << "nothing renamed or made beside it";
}

TEST(PrefsPlace, EnvironmentPointsTheStoreElsewhere) {
    const char* old = std::getenv("SKIRMORA_PREFS");
    // Copied because the setenv below may invalidate the pointer getenv returned. The pointer
    // itself is later tested just for null, which tells an unset variable from an empty one.
    std::string keep = old ? old : "";
    ::setenv("SKIRMORA_PREFS", "/tmp/elsewhere/p.db", 1);
    EXPECT_EQ(Prefs::DefaultPath(), "/tmp/elsewhere/p.db");
    ::unsetenv("SKIRMORA_PREFS");
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    std::string keepXdg = oldXdg ? oldXdg : "";
    ::setenv("XDG_DATA_HOME", "/data/u", 1);
    // SKIRMORA_PREFS is taken as the whole file path, while XDG_DATA_HOME is a base folder that
    // gets skirmora/prefs.db added. The first had to be unset for the second to count.
    EXPECT_EQ(Prefs::DefaultPath(), "/data/u/skirmora/prefs.db");
    if (old) ::setenv("SKIRMORA_PREFS", keep.c_str(), 1);
    if (oldXdg)
        ::setenv("XDG_DATA_HOME", keepXdg.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}

}  // namespace
