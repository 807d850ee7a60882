// The whole game online, through its screens: the real server process and headless game
// clients (`skirmora --script ... --server`) on loopback. Two players play one match and see the
// same battle; a player whose opponent vanishes mid-set-up, or whose server restarts, is told so
// and lands on a main menu that works, from which the next search finds a new opponent.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <string>

#include "Processes.h"
#include "../game_screens/GameKit.h"

using testnet::Child;
using testnet::ServerProcess;

namespace {

// From a first start to the lobby's search, then the set-up screen.
const std::string kToSetUp =
    std::string(gamekit::Game::kToMainMenu) +
    "tap playMultiplayer_Btn\n"
    "wait-for ready_Btn 10\n"
    "wait 0.4\n"
    "tap ready_Btn\n"
    "expect-shown loadingPanel\n"
    "wait-for startGame_Btn 3000\n"
    "wait 0.5\n";

// Taps on one quad of the player's grid: zoom in on it, a tap on each cell, zoom out.
std::string Taps(const char* quad, std::initializer_list<std::pair<int, int>> cells) {
    std::string t = "tap PlayerPanel/" + std::string(quad) + "\n";
    for (const auto& c : cells)
        t += "tap \"PlayerPanel/" + std::string(quad) + "/Button Column " + std::to_string(c.first) + " Row " +
             std::to_string(c.second) + "\"\n";
    return t + "tap closeToggles_Btn\n";
}

// One client's result line: "online battle: Win seed 12 side red hash 34".
struct Report {
    bool passed = false;
    std::string result, side;
    unsigned long long seed = 0, hash = 0;
    unsigned long long recordHash = 0;  // the first battle's record ("battle 1: ..., state hash H")
};

Report ReadReport(const std::string& output) {
    Report r;
    r.passed = output.find("skirmora: script ") != std::string::npos && output.find(" passed") != std::string::npos;
    if (size_t b = output.find("skirmora: battle 1: "); b != std::string::npos)
        if (size_t h = output.find("state hash ", b); h != std::string::npos)
            r.recordHash = std::strtoull(output.c_str() + h + 11, nullptr, 16);
    size_t at = output.find("skirmora: online battle: ");
    if (at == std::string::npos) return r;
    char result[16] = {0}, side[8] = {0};
    if (std::sscanf(output.c_str() + at, "skirmora: online battle: %15s seed %llu side %7s hash %llu", result, &r.seed,
                    side, &r.hash) == 4) {
        r.result = result;
        r.side = side;
    }
    return r;
}

class GameMatch : public ::testing::Test {
protected:
    std::string dir;

    void SetUp() override {
        char tmpl[] = "/tmp/skirmora-online-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }

    std::string Script(const std::string& name, const std::string& text) {
        std::string path = dir + "/" + name;
        std::ofstream(path) << text;
        return path;
    }
    bool StartGame(Child& c, const ServerProcess& s, const std::string& script) {
        std::string server = "127.0.0.1:" + std::to_string(s.tcp) + ":" + std::to_string(s.udp) + ":" + std::to_string(s.ws);
        return c.Start({std::string(SKIRMORA_BIN_DIR) + "/skirmora", "--fresh", "--script", script, "--server", server});
    }
    bool StartOpponent(Child& c, const ServerProcess& s) {
        return c.Start({std::string(SKIRMORA_BIN_DIR) + "/skirmora-online", "--port", std::to_string(s.tcp), "--udp-port",
                        std::to_string(s.udp), "--name", "Bob", "--army", "Boxer@2,0,0", "--no-battle", "--timeout",
                        "120"});
    }
};

TEST_F(GameMatch, TwoPlayersPlayOneMatchAndSeeTheSameBattle) {
    ServerProcess server;
    ASSERT_TRUE(server.Start({"--log-level", "quiet", "--setup-seconds", "10"}));
    // Different armies on each side, placed by taps; each player reaches the game-over screen
    // and plays again.
    auto script = [&](const char* kind, const std::string& cells) {
        return kToSetUp + "tap kind_" + kind + "\n" + cells +
               "tap startGame_Btn\n"
               "wait-for pause_Btn 3000\n"
               "expect-shown versusPanel\n"
               "wait-for GameOver_Gui/Panel/restart_Btn 3000\n"
               "wait 2.5\n"
               // Playing again goes back to the lobby and searches at once: the two meet again.
               // Each stays in that set-up until its countdown ends: one that left as soon as
               // it saw the set-up would send the other (rightly) back to the menu.
               "tap GameOver_Gui/Panel/restart_Btn\n"
               "wait-for startGame_Btn 3000\n"
               "wait-gone startGame_Btn 30000\n";
    };
    std::string a = Script("a.txt", script("Boxer", Taps("FrontTop", {{7, 0}, {7, 1}}) + Taps("FrontBottom", {{7, 2}})));
    std::string b = Script("b.txt", script("Boxer", Taps("FrontTop", {{6, 3}}) + Taps("BackTop", {{7, 1}})));
    Child ca, cb;
    ASSERT_TRUE(StartGame(ca, server, a));
    ASSERT_TRUE(StartGame(cb, server, b));
    std::string oa = ca.ReadAll(240), ob = cb.ReadAll(240);
    Report ra = ReadReport(oa), rb = ReadReport(ob);
    ASSERT_TRUE(ra.passed && rb.passed) << oa << "\n----\n" << ob;
    ASSERT_FALSE(ra.result.empty());
    ASSERT_FALSE(rb.result.empty());
    // One room, one seed, one battle: the same final state, seen from the two sides.
    EXPECT_EQ(ra.seed, rb.seed);
    EXPECT_NE(ra.side, rb.side);
    EXPECT_EQ(ra.hash, rb.hash);
    // And the state of the battle's record, which a headless client and a replay of its code
    // report: one battle, one hash, whoever tells it.
    EXPECT_EQ(ra.hash, ra.recordHash);
    EXPECT_EQ(rb.hash, rb.recordHash);
    if (ra.result == "Draw") {
        EXPECT_EQ(rb.result, "Draw");
    } else {
        EXPECT_NE(ra.result, rb.result);
        EXPECT_TRUE(ra.result == "Win" || rb.result == "Win");
    }
}

// The opponent's process dies mid-set-up, then the server goes down for a restart: each time the
// player (the whole game in this process) is told, lands on the main menu, and the menu works
// (a campaign level opens; after the restart the next search finds a new opponent).
TEST_F(GameMatch, VanishedOpponentAndServerRestartEndOnAWorkingMenu) {
    ServerProcess server;
    ASSERT_TRUE(server.Start({"--log-level", "quiet"}));
    game::GameSceneOptions o = gamekit::Game::Options();
    o.serverHost = "127.0.0.1";
    o.serverPort = server.tcp;
    o.serverUdpPort = server.udp;
    o.serverWsPort = server.ws;
    host::Prefs::SetPath(host::Prefs::kMemoryOnly);
    host::Prefs::DeleteAll();
    gamekit::Game g(o);
    const std::string search =
        "tap playMultiplayer_Btn\n"
        "wait-for ready_Btn 10\n"
        "wait 0.4\n"
        "tap ready_Btn\n"
        "expect-shown loadingPanel\n";
    const std::string backToMenu =
        "wait-for toastMessage_Txt 3000\n"
        "expect-text toastMessage_Txt Opponent disconnected\n"
        "wait-for Main_Gui/Safe/Buttons/playLevels_Btn 30\n"
        "wait 0.5\n";
    ASSERT_TRUE(g.Play(std::string(gamekit::Game::kToMainMenu) + search));
    // First match: the opponent vanishes without a word once the set-up has begun.
    Child opponent;
    ASSERT_TRUE(StartOpponent(opponent, server));
    ASSERT_TRUE(g.Play("wait-for startGame_Btn 3000\nwait 0.5\ntap kind_Boxer\n" + Taps("FrontTop", {{7, 0}}) +
                       "expect-text multi_enemy_Txt Bob\n"));
    opponent.Stop(SIGKILL);
    ASSERT_TRUE(g.Play(backToMenu + "tap playLevels_Btn\nwait-for startGame_Btn 10\nwait 0.5\ntap back_Btn\n"
                                    "wait-for Main_Gui/Safe/Buttons/playLevels_Btn 10\nwait 0.5\n"));
    // Second match: the server shuts down (a restart) mid-set-up.
    ASSERT_TRUE(g.Play(search));
    ASSERT_TRUE(StartOpponent(opponent, server));
    ASSERT_TRUE(g.Play("wait-for startGame_Btn 3000\nwait 0.5\n"));
    int tcp = server.tcp, udp = server.udp, ws = server.ws;
    server.Stop();
    opponent.Stop(SIGKILL);
    ASSERT_TRUE(g.Play(backToMenu));
    // The server is back on the same ports; the player's next search meets a new opponent.
    ASSERT_TRUE(server.Start({"--log-level", "quiet"}, tcp, udp, ws));
    ASSERT_TRUE(g.Play(search));
    ASSERT_TRUE(StartOpponent(opponent, server));
    ASSERT_TRUE(g.Play("wait-for startGame_Btn 3000\nexpect-text multi_enemy_Txt Bob\n"));
}

// The server cannot be reached: the lobby shows why and stays usable; the back button leaves it.
TEST_F(GameMatch, UnreachableServerShowsTheErrorOnTheLobby) {
    game::GameSceneOptions o = gamekit::Game::Options();
    o.serverHost = "127.0.0.1";
    o.serverPort = testnet::FreePort();
    host::Prefs::SetPath(host::Prefs::kMemoryOnly);
    host::Prefs::DeleteAll();
    gamekit::Game g(o);
    ASSERT_TRUE(g.Play(std::string(gamekit::Game::kToMainMenu) +
                       "tap playMultiplayer_Btn\n"
                       "wait-for ready_Btn 10\n"
                       "wait 0.4\n"
                       "tap ready_Btn\n"
                       "wait-gone loadingPanel 3000\n"
                       "expect-text RateInfo_Panel/Panel/title_Txt Unknown error\n"
                       "tap RateInfo_Panel/Panel/close_Btn\n"
                       "tap back_Btn\n"
                       "wait-for Main_Gui/Safe/Buttons/playLevels_Btn 10\n"));
}

}  // namespace
