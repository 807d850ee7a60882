// skirmora-online: a headless game client for one online match, for tests and trying a server.
// It runs the game's own connection, messages and set-up flow without screens: connects,
// waits for an opponent, places its army on its grid, presses start, and once both are ready
// plays the shared battle from the room's seed. Prints one JSON line and exits 0; a failure
// prints {"error": ...} with what the player would have been shown and exits 1.
//
//   skirmora-online --port N [--udp-port N] [--host 127.0.0.1] [--ws] [--name NAME]
//   (with --ws, --port is the server's WebSocket port)
//                   [--army Kind@quad,column,row;...] [--version V] [--store google|amazon|apple]
//                   [--timeout S] [--dt F] [--max-seconds S] [--no-battle]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "game/armies/ArmyKinds.h"
#include "game/multiplayer/ConnectionScreen.h"
#include "game/multiplayer/MessageHandler.h"
#include "game/multiplayer/MultiplayerController.h"
#include "game/multiplayer/MultiplayerSetup.h"
#include "game/multiplayer/NetworkUtils.h"
#include "game/multiplayer/OnlineBattle.h"
#include "host/core/Log.h"
#include "host/core/Application.h"

using namespace game;

namespace {

// One entry of --army: the kind to place and the quad, column and row to place it in. The numbers
// are kept as typed; nothing here checks them against the grid size.
struct Placement {
    Army kind;
    int quad, column, row;
};

// Cuts the text at each ';' and appends one Placement per piece, in the order typed, which is also
// the order main places them in. Empty pieces are skipped and empty text succeeds with no
// placements, so --army may be left out. The first bad piece ends the parse with false, and the
// pieces before it are then already in out.
bool ParseArmy(const std::string& text, std::vector<Placement>& out) {
    std::stringstream ss(text);
    std::string item;
    while (std::getline(ss, item, ';')) {
        if (item.empty()) continue;
        size_t at = item.find('@');
        Placement p{};
        const ArmyKind* k = at == std::string::npos ? nullptr : FindArmyKindByName(item.substr(0, at));
        // The test on k has to come first: without an '@', at is npos, at + 1 wraps to 0 and
        // sscanf would start on the kind's name. For "Bow@0,2,3", at is 3 and sscanf starts on
        // "0,2,3".
        if (!k || std::sscanf(item.c_str() + at + 1, "%d,%d,%d", &p.quad, &p.column, &p.row) != 3) return false;
        p.kind = k->army;
        out.push_back(p);
    }
    return true;
}

std::string Quote(const std::string& s) {
    std::string o = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') o += '\\';
        // Control characters are dropped, not escaped. The cast matters where char is signed: a
        // UTF-8 byte such as 0xC3 is negative there and would otherwise count as below 0x20 and
        // vanish from a name.
        if (static_cast<unsigned char>(c) < 0x20) continue;
        o += c;
    }
    return o + "\"";
}

int Fail(const std::string& what) {
    std::printf("{\"error\": %s}\n", Quote(what).c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string host = "127.0.0.1", name, armyText, version = "1.0", store = "google";
    int port = 0, udpPort = -1;
    bool ws = false, battle = true;
    double timeout = 30, maxSeconds = 300;
    float dt = 1.0f / 60.0f;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument and moves i past it, so that it is not read as an option. At the
        // end of the line it gives an empty string, which atoi turns into 0; for --port the range
        // check then refuses it.
        auto v = [&]() -> std::string { return i + 1 < args.size() ? args[++i] : std::string(); };
        if (a == "--host") host = v();
        else if (a == "--port") port = std::atoi(v().c_str());
        else if (a == "--udp-port") udpPort = std::atoi(v().c_str());
        else if (a == "--ws") ws = true;
        else if (a == "--name") name = v();
        else if (a == "--army") armyText = v();
        else if (a == "--version") version = v();
        else if (a == "--store") store = v();
        else if (a == "--timeout") timeout = std::atof(v().c_str());
        else if (a == "--dt") dt = static_cast<float>(std::atof(v().c_str()));
        else if (a == "--max-seconds") maxSeconds = std::atof(v().c_str());
        else if (a == "--no-battle") battle = false;
        else {
            std::fprintf(stderr, "skirmora-online: unknown argument %s\n", a.c_str());
            return 2;
        }
    }
    std::vector<Placement> army;
    // The !(x > 0) form also refuses NaN, which atof returns for "nan" and which x <= 0 would let
    // through.
    if (port <= 0 || port > 65535 || !ParseArmy(armyText, army) || !(dt > 0) || !(timeout > 0)) {
        std::fprintf(stderr, "skirmora-online: needs --port, and --army as Kind@quad,column,row;...\n");
        return 2;
    }
    host::Application::SetHeadless(true);
    host::Log::SetEcho(std::getenv("SKIRMORA_ONLINE_LOG") != nullptr);
    NetworkUtils::useWebSocket = ws;

    ConnectionScreen connection;
    MessageHandler handler;
    MultiplayerController controller;
    MultiplayerSetup setup;
    connection.isLocal = true;
    // A negative udpPort, the default, means the UDP port follows --port: with --port 7000 alone,
    // all three port fields hold 7000.
    connection.serverInfo.SERVER_LOCAL = {host, port, host, udpPort < 0 ? port : udpPort, port};
    connection.version = version;
    connection.whichStore = store == "amazon" ? App_Stores::Amazon : store == "apple" ? App_Stores::IOS : App_Stores::Google;
    connection.input = name;
    // These objects refer to each other by plain pointers and all live until main returns. The
    // links have to be in place before the first call into the set-up flow below.
    connection.messageHandler = &handler;
    connection.uimanager = &setup;
    handler.multiplayerController = &controller;
    handler.screens = &setup;
    controller.screens = &setup;
    controller.sides = setup.sides;
    setup.connectionScreen = &connection;
    setup.multiplayerController = &controller;
    bool started = false;
    // Only raises a flag, so the loop below ends by itself and the battle runs after it, outside
    // the callback.
    setup.startGame = [&] { started = true; };

    setup.OpenMultiplayerConnect();
    setup.ReadyPressed();
    bool placed = false;
    int myId = -1;
    auto t0 = std::chrono::steady_clock::now();
    auto last = t0;
    while (!started) {
        auto now = std::chrono::steady_clock::now();
        if (std::chrono::duration<double>(now - t0).count() > timeout) return Fail("timed out waiting for the match");
        connection.Update();
        setup.Advance(std::chrono::duration<double>(now - last).count());
        last = now;
        // Keeps the last valid id, so a later return of the shared value to a negative one does
        // not lose it before the sides are decided.
        if (NetworkUtils::localPlayerID >= 0) myId = NetworkUtils::localPlayerID;
        // Tested before the main menu, so that a pop-up's own text is reported and not the last
        // toast.
        if (!setup.popUpTitle.empty()) return Fail(setup.popUpTitle + ": " + setup.popUpDescription);
        if (setup.screen == MultiplayerSetup::Screen::MainMenu)
            return Fail(setup.toasts.empty() ? "disconnected" : setup.toasts.back());
        if (setup.screen == MultiplayerSetup::Screen::SetUp && !placed) {
            // The loop can pass here many times while the set-up screen is open; the flag makes
            // the army go down and start be pressed once.
            placed = true;
            for (const Placement& p : army) setup.PlaceTroop(p.quad, p.kind, p.column, p.row);
            setup.StartPressed();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    uint64_t seed = NetworkUtils::battleSeed;
    int opponent = NetworkUtils::opponentPlayerID;
    // The object is left open here and closed by the final printf, so the battle can add its
    // fields. Both clients compare the same two ids: with 3 and 7, the client holding 3 is blue
    // and the other is not.
    std::string line = "{\"name\": " + Quote(setup.playerName) + ", \"enemy\": " + Quote(setup.enemyName) +
                       ", \"seed\": " + std::to_string(seed) + ", \"blue\": " + (myId < opponent ? "true" : "false") +
                       ", \"enemy_cells\": " + std::to_string(setup.Occupied(setup.ButtonsEnemyValues).size());
    if (battle) {
        OnlineBattleResult r;
        std::string error;
        if (!RunOnlineBattle(setup.ButtonsPlayerValues, setup.ButtonsEnemyValues, myId < opponent, setup.sides, seed,
                             dt, maxSeconds, r, error))
            return Fail(error);
        line += ", \"result\": \"" + std::string(BattleResultName(r.forMe)) + "\", \"hash\": " + std::to_string(r.record.stateHash) +
                ", \"frames\": " + std::to_string(r.record.frames);
    }
    std::printf("%s}\n", line.c_str());
    return 0;
}
