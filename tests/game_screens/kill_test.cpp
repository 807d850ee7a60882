// The game killed at any moment (kill -9: no exit handler, no last save) keeps the last
// completed purchase and reward, and leaves a store the next start reads whole.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <map>
#include <string>

#include "GameKit.h"
#include "game/persistence/PlayerPrefs_Players.h"
#include "game/shop/Shop_Manager.h"

using gamekit::Game;

namespace {

namespace fs = std::filesystem;

// Runs `play` in a child process on the store at `path`; `play` writes one byte to the pipe
// when the moment the parent waits for has come. Returns the child's id and the pipe's end.
template <class F>
pid_t Spawn(const fs::path& path, int& readEnd, F play) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        host::Prefs::SetPath(path.string());
        bool ok = play(fds[1]);
        _exit(ok ? 0 : 3);
    }
    close(fds[1]);
    readEnd = fds[0];
    return pid;
}

void Signal(int fd) {
    char c = 1;
    (void)!write(fd, &c, 1);
}

// Waits for the child's signal, then kills it `afterMs` later. False when the child ended first.
::testing::AssertionResult KillOnSignal(pid_t pid, int fd, int afterMs = 0) {
    char c = 0;
    bool got = read(fd, &c, 1) == 1;
    if (afterMs > 0) usleep(static_cast<useconds_t>(afterMs) * 1000);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    close(fd);
    if (got && WIFSIGNALED(status)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the child ended before it was killed ("
                                         << (got ? "after" : "before") << " its signal, exit "
                                         << (WIFEXITED(status) ? WEXITSTATUS(status) : -1) << ")";
}

// The shop list's prices as authored (-1 for a kind unlocked from the first run).
std::map<std::string, int> Prices() {
    std::map<std::string, int> out;
    std::ifstream in(fs::path(std::getenv("SKIRMORA_CONTENT") ? std::getenv("SKIRMORA_CONTENT") : "content") /
                     "Managers" / "Players.json");
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded()) return out;
    for (const auto& e : doc["components"][0]["fields"]["Players_SetUp"])
        out[e["columnName"].get<std::string>()] = e["status"] == "unlocked" ? -1 : e["price"].get<int>();
    return out;
}

class KillTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = gamekit::FreshTestDir("skirmora_kill_");
    }
    void TearDown() override {
        host::Prefs::SetPath(host::Prefs::kMemoryOnly);
        fs::remove_all(dir);
    }
    // The store as the next start reads it.
    void Reopen() {
        host::Prefs::SetPath((dir / "prefs.db").string());
        host::Prefs::Reload();
    }
    fs::path dir;
};

}  // namespace

// Killed while buying kind after kind: every kind the store holds as unlocked was paid for,
// no coin was spent on a kind the store lost.
TEST_F(KillTest, DuringPurchasesTheCoinsAndTheUnlocksStayTogether) {
    const std::map<std::string, int> prices = Prices();
    ASSERT_FALSE(prices.empty());
    constexpr int kCoins = 100000;
    int fd = -1;
    pid_t pid = Spawn(dir / "prefs.db", fd, [&](int out) {
        Game g;
        if (!g.Play(std::string(Game::kToMainMenu))) return false;
        host::Prefs::SetInt("Consumables", kCoins);
        host::Prefs::Save();
        if (!g.Play("tap shop_Btn\nwait-for Shop_Gui/Safe/back_Btn 5\nwait 0.4\ntap next_Btn\ntap next_Btn\ntap buy_Btn\n"))
            return false;
        Signal(out);  // buying from here on, then going round the list, until killed
        game::Shop_Manager& shop = *g.ui().shop_Manager;
        for (int i = 0; i < 100000; ++i) {
            if (shop.currentIndex + 1 == static_cast<int>(shop.Entries().size())) shop.currentIndex = -1;
            shop.ChooseNext();
            shop.BuyPlayer();
            if (!g.Play("wait 0.02\n")) return false;
        }
        return true;
    });
    ASSERT_GT(pid, 0);
    // Some purchases in: the kill lands wherever the child is, a save included.
    ASSERT_TRUE(KillOnSignal(pid, fd, 40));
    Reopen();
    int spent = 0, bought = 0;
    for (const auto& [kind, price] : prices) {
        ASSERT_TRUE(host::Prefs::HasKey(kind)) << kind;
        if (price > 0 && host::Prefs::GetString(kind) == "unlocked") {
            spent += price;
            ++bought;
        }
    }
    EXPECT_GT(bought, 0);
    EXPECT_EQ(host::Prefs::GetInt("Consumables"), kCoins - spent);
}

// Killed in the middle of a battle, after a purchase and a battle's reward: both kept.
TEST_F(KillTest, DuringABattleTheLastPurchaseAndRewardAreKept) {
    int fd = -1;
    pid_t pid = Spawn(dir / "prefs.db", fd, [&](int out) {
        Game g;
        if (!g.Play(std::string(Game::kToMainMenu) + "tap shop_Btn\nwait-for Shop_Gui/Safe/back_Btn 5\nwait 0.4\n"
                    "tap next_Btn\ntap next_Btn\ntap buy_Btn\ntap Shop_Gui/Safe/back_Btn\nwait 0.8\n"))
            return false;
        if (!g.Play(std::string(Game::kToBattle) + "wait-for GameOver_Gui/Panel/restart_Btn 120\nwait 2.5\n"
                    "tap GameOver_Gui/Panel/restart_Btn\nwait-for startGame_Btn 3\nwait 0.3\n"
                    "tap quickArmy_Btn\ntap startGame_Btn\nwait-for pause_Btn 3\nwait 1\n"))
            return false;
        Signal(out);  // the second battle is running
        return static_cast<bool>(g.Play("wait 30\n"));
    });
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(KillOnSignal(pid, fd));
    Reopen();
    EXPECT_EQ(host::Prefs::GetString("DualSwords"), "unlocked");
    const int price = 200;
    // The first-run grant, less the purchase, plus the first battle's reward (a win pays 20, a
    // loss 10).
    const int coins = host::Prefs::GetInt("Consumables");
    EXPECT_TRUE(coins == 250 - price + 20 || coins == 250 - price + 10) << coins;
    // The next start reads the store whole and shows the same balance.
    Game again;
    ASSERT_TRUE(again.Play(std::string(Game::kAgainToMainMenu) + "expect-text "
                           "Main_Gui/Safe/Coins/consumables_Txt " + std::to_string(coins) + "\n"));
}
