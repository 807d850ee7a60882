// End to end on loopback: the real server process, the game's own client flow in this process,
// scripted opponents speaking the wire, and two headless game clients playing a whole match.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <cstdlib>

#include "Processes.h"
#include "game/multiplayer/ConnectionScreen.h"
#include "game/multiplayer/DataTypes.h"
#include "game/multiplayer/MessageHandler.h"
#include "game/multiplayer/MultiplayerController.h"
#include "game/multiplayer/MultiplayerSetup.h"
#include "game/multiplayer/NetworkUtils.h"

using namespace game;
using host::net::ClientEvent;
using host::net::ClientEventArgs;
using testnet::Seconds;

namespace {

// The game's side: connection, messages and the set-up flow, as the screens would drive them.
struct GameClient {
    // These four members point at one another once the constructor has wired them, so a GameClient
    // must stay at the address where it was built: a copy or a move would leave pointers into the
    // old object.
    ConnectionScreen connection;
    MessageHandler handler;
    MultiplayerController controller;
    MultiplayerSetup setup;

    // Wires the parts by raw pointer and opens the connect screen last, when each link is in
    // place. It doesn't start a search; that waits for ReadyPressed.
    GameClient(int tcp, int udp) {
        connection.isLocal = true;
        connection.serverInfo.SERVER_LOCAL = {"127.0.0.1", tcp, "127.0.0.1", udp, 0};
        connection.version = "1.0";
        connection.input = "Ann";
        connection.messageHandler = &handler;
        connection.uimanager = &setup;
        handler.multiplayerController = &controller;
        handler.screens = &setup;
        controller.screens = &setup;
        setup.connectionScreen = &connection;
        setup.multiplayerController = &controller;
        setup.OpenMultiplayerConnect();
    }
    // The connection lives in NetworkUtils rather than in this object, so it is closed here, in
    // the destructor's body, while the screens and handlers above still exist.
    ~GameClient() { NetworkUtils::Disconnect(); }
    void Frame() { connection.Update(); }
};

// An opponent speaking the wire directly with the client library.
struct RawPeer {
    // The listeners capture `this` and the raw client pointer, so a peer can't be moved. The tests
    // hold it in a unique_ptr, which lets them replace or drop it without moving it.
    std::unique_ptr<host::net::Client> client;
    host::net::Room room;
    bool udp = false, joined = false, announced = false, lost = false;
    std::vector<ClientEventArgs> responses;

    // The constructor only registers listeners and begins to connect. The rest is a chain in which
    // each answer sends the next request: connection, login, CLIENT.VALIDATE, then the UDP channel
    // and the room together, then CLIENT.JOINED. The test has to keep calling Frame for it to
    // advance.
    RawPeer(int tcp, int udpPort, const std::string& name) {
        client = std::make_unique<host::net::Client>(host::net::MakeTcpUdpTransport());
        auto* c = client.get();
        c->AddEventListener(ClientEvent::Connection, [c](const ClientEventArgs&) { c->SendLogin("Vorlane", "", ""); });
        c->AddEventListener(ClientEvent::Login, [c](const ClientEventArgs&) {
            host::net::Params p;
            p.PutUtfString("STORE", "apple");
            p.PutUtfString("VERSION", "1.0");
            c->SendExtension("CLIENT.VALIDATE", p, nullptr);
        });
        // Each response is stored before it is acted on, so Count and Last also see the ones the
        // handshake uses.
        c->AddEventListener(ClientEvent::ExtensionResponse, [this, c, udpPort](const ClientEventArgs& e) {
            responses.push_back(e);
            if (e.command == "SERVER.ALLOW.CONNECTION") {
                c->InitUDP("127.0.0.1", static_cast<uint16_t>(udpPort));
                c->SendJoinRoom(e.params.GetUtfString("ROOM"));
            }
            if (e.command == "SERVER.USER.JOINED") announced = true;
        });
        // The UDP channel and the room join may finish in either order. Both listeners call this,
        // and the early return lets only the call that finds both flags set send the name. The
        // listeners hold copies of it because this local is gone once the constructor returns.
        auto both = [this, c, name] {
            if (!udp || !joined) return;
            host::net::Params p;
            p.PutUtfString("NAME", name);
            c->SendExtension("CLIENT.JOINED", p, &room);
        };
        c->AddEventListener(ClientEvent::UdpInit, [this, both](const ClientEventArgs& e) {
            // A failed UDP start leaves the flag false, so CLIENT.JOINED is not sent and a test
            // waiting in Pair runs into its timeout.
            udp = e.success;
            both();
        });
        c->AddEventListener(ClientEvent::RoomJoin, [this, both](const ClientEventArgs& e) {
            // Stored before both() runs, because the message it sends is addressed to this room.
            room = e.room;
            joined = true;
            both();
        });
        c->AddEventListener(ClientEvent::ConnectionLost, [this](const ClientEventArgs&) { lost = true; });
        c->Connect("127.0.0.1", static_cast<uint16_t>(tcp));
    }
    void Frame() { client->ProcessEvents(); }
    void Send(const char* cmd, const host::net::Params& p) { client->SendExtension(cmd, p, &room); }
    int Count(const std::string& cmd) const {
        int n = 0;
        for (const ClientEventArgs& e : responses) n += e.command == cmd;
        return n;
    }
    // The last answer of a command: the server's countdown can arrive right after it.
    const ClientEventArgs* Last(const std::string& cmd) const {
        // The pointer leads into `responses`, and the next stored response may reallocate that
        // vector. Use it before pumping more frames.
        for (auto it = responses.rbegin(); it != responses.rend(); ++it)
            if (it->command == cmd) return &*it;
        return nullptr;
    }
};

// Runs frames of everything given until `done` or `timeout` seconds.
template <class Done, class... Parts>
bool Until(Done done, double timeout, Parts&... parts) {
    // `done` is checked after a round of frames, so even a condition that already holds costs one
    // round. With a zero timeout the result is false without a check.
    double end = Seconds() + timeout;
    while (Seconds() < end) {
        (parts.Frame(), ...);
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

// A UDP relay between the client and the server that can lose or reorder what the server sends.
struct UdpRelay {
    // The game client talks to `front`; `back` talks to the server, which therefore sees the relay
    // as its peer.
    int front = -1, back = -1;
    int port = 0;
    sockaddr_in server{}, client{};
    // The test sets these switches while the relay's thread is reading them, hence the atomics.
    std::atomic<int> dropAnswers{0};
    std::atomic<bool> reverseAnswers{false}, stop{false};
    std::thread thread;

    // The address is bound with port 0, so the system picks a free port and getsockname reads it
    // back. The thread starts last because Run uses both sockets and the server's address.
    explicit UdpRelay(int serverPort) {
        front = socket(AF_INET, SOCK_DGRAM, 0);
        back = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(front, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        getsockname(front, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
        server.sin_family = AF_INET;
        server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        server.sin_port = htons(static_cast<uint16_t>(serverPort));
        thread = std::thread([this] { Run(); });
    }
    // The order matters: Run must have returned before its sockets are closed. It sees `stop`
    // after at most one 20 ms poll, or after the datagram it is handling.
    ~UdpRelay() {
        stop = true;
        thread.join();
        close(front);
        close(back);
    }
    void Run() {
        std::vector<std::string> held;
        while (!stop) {
            pollfd p[2] = {{front, POLLIN, 0}, {back, POLLIN, 0}};
            if (poll(p, 2, 20) <= 0) continue;
            // A datagram longer than 600 bytes would be cut to that length on its way through.
            char buf[600];
            if (p[0].revents & POLLIN) {
                socklen_t len = sizeof client;
                // The sender's address is taken anew from each datagram, so answers go to
                // whichever socket wrote last.
                ssize_t n = recvfrom(front, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&client), &len);
                if (n > 0) sendto(back, buf, size_t(n), 0, reinterpret_cast<sockaddr*>(&server), sizeof server);
            }
            if (p[1].revents & POLLIN) {
                ssize_t n = recv(back, buf, sizeof buf, 0);
                if (n <= 0) continue;
                // With dropAnswers at 3, the first three answers vanish and the fourth gets
                // through.
                if (dropAnswers > 0) {
                    --dropAnswers;
                    continue;
                }
                held.emplace_back(buf, size_t(n));
                // When reversing, a first answer A waits here alone; once B arrives, `held` is {A,
                // B} and the backward loop sends B, then A. Otherwise each answer goes straight
                // on.
                if (reverseAnswers && held.size() < 2) continue;
                for (auto it = held.rbegin(); it != held.rend(); ++it)
                    sendto(front, it->data(), it->size(), 0, reinterpret_cast<sockaddr*>(&client), sizeof client);
                held.clear();
            }
        }
    }
};

// clientOptions is shared by the whole process, so it is reset both before and after each test;
// otherwise one test's short timeouts would leak into the next.
struct Match : ::testing::Test {
    testnet::ServerProcess server;
    void SetUp() override {
        NetworkUtils::clientOptions = host::net::ClientOptions();
        NetworkUtils::clientOptions.udpRetry = 0.1;
        NetworkUtils::clientOptions.udpTimeout = 1.5;
        // No ports are given, so the server gets fresh ones for each test. The 30 seconds are what
        // the countdown check for "29" relies on.
        ASSERT_TRUE(server.Start({"--setup-seconds", "30", "--log-level", "quiet"}));
    }
    void TearDown() override {
        NetworkUtils::Disconnect();
        NetworkUtils::clientOptions = host::net::ClientOptions();
        // Stop returns the raw wait status, which is 0 only for a normal exit with code 0. A
        // server that needed SIGKILL after the grace period fails here, and so does a test that
        // leaves no server running, since Stop then returns -1.
        EXPECT_EQ(server.Stop(), 0);  // SIGTERM ends it cleanly
    }
    // The game client and an opponent, paired and in the set-up.
    void Pair(GameClient& me, std::unique_ptr<RawPeer>& peer) {
        // The player must be on the connect screen, ready to search. Any earlier peer is replaced.
        me.setup.ReadyPressed();
        peer = std::make_unique<RawPeer>(server.tcp, server.udp, "Bob");
        ASSERT_TRUE(Until([&] { return me.setup.screen == MultiplayerSetup::Screen::SetUp && peer->announced; }, 10,
                          me, *peer));
    }
};

}  // namespace

TEST_F(Match, SetUpMessagesAreRelayedAndMirroredBothWays) {
    GameClient me(server.tcp, server.udp);
    std::unique_ptr<RawPeer> peer;
    Pair(me, peer);
    EXPECT_EQ(me.setup.enemyName, "Bob");
    EXPECT_EQ(me.setup.playerName, "Ann");
    // The peer places at column 0 and row 3 in its own view. The player should see that cell at
    // column 7 with the row unchanged.
    host::net::Params cell;
    cell.PutInt("QUAD_ID", 2);
    cell.PutInt("ARMY_ID", int(Army::Knight));
    cell.PutInt("COLUMN", 0);
    cell.PutInt("ROW", 3);
    peer->Send("CLIENT.ADD_ARMY", cell);
    const ButtonArmyValues& mirrored = me.setup.ButtonsEnemyValues[CellIndex(QuadID::FrontTop, 7, 3, 8)];
    ASSERT_TRUE(Until([&] { return mirrored.IsOccupied(); }, 5, me, *peer));
    EXPECT_EQ(mirrored.armyValue, Army::Knight);
    ASSERT_TRUE(me.setup.PlaceTroop(1, Army::Bow, 2, 4));
    ASSERT_TRUE(Until([&] { return peer->Count("SERVER.ADD_ARMY") == 1; }, 5, me, *peer));
    const ClientEventArgs* got = peer->Last("SERVER.ADD_ARMY");
    ASSERT_TRUE(got);
    EXPECT_EQ(got->params.GetInt("COLUMN", -1), 2);  // sent as the sender sees it; the receiver mirrors
    EXPECT_EQ(got->params.GetInt("ROW", -1), 4);
    // Time counts down from the server; both ready start the match once.
    ASSERT_TRUE(Until([&] { return me.setup.timer_Txt == "29"; }, 5, me, *peer));
    bool started = false;
    me.setup.startGame = [&] { started = true; };
    peer->Send("CLIENT.READY", {});
    me.setup.StartPressed();
    ASSERT_TRUE(Until([&] { return me.setup.isEnemyReady && peer->Count("SERVER.READY") == 1; }, 5, me, *peer));
    EXPECT_TRUE(me.setup.multiplayerStarted);
    // Frame updates only the connection, so the set-up's own clock has to be moved by hand before
    // startGame fires.
    me.setup.Advance(2.0);
    EXPECT_TRUE(started);
    EXPECT_FALSE(NetworkUtils::connection);  // the battle runs without a connection
}

TEST_F(Match, OpponentVanishingMidSetUpSendsThePlayerBackToTheMenu) {
    GameClient me(server.tcp, server.udp);
    std::unique_ptr<RawPeer> peer;
    Pair(me, peer);
    // With the pointer now null, only the player can be passed to Until.
    peer.reset();  // gone without a word
    ASSERT_TRUE(Until([&] { return me.setup.screen == MultiplayerSetup::Screen::MainMenu; }, 5, me));
    ASSERT_EQ(me.setup.toasts.size(), 1u);
    EXPECT_EQ(me.setup.toasts[0], "Opponent disconnected");
    // The menu is usable: a new search pairs with a new opponent.
    me.setup.OpenMultiplayerConnect();
    Pair(me, peer);
}

TEST_F(Match, LostAndReorderedUdpAnswersStillOpenTheChannelOnce) {
    for (int mode = 0; mode < 3; ++mode) {
        UdpRelay relay(server.udp);
        if (mode == 0) relay.dropAnswers = 3;
        if (mode == 1) relay.reverseAnswers = true;
        // Far more answers than can arrive before udpTimeout (1.5 s) ends the attempt.
        if (mode == 2) relay.dropAnswers = 1000;  // never answered: the attempt fails
        // Only UDP goes through the relay; TCP reaches the server directly. Declared after the
        // relay, the client is destroyed first.
        GameClient me(server.tcp, relay.port);
        // Reversed: the relay holds the first answer until the retry's answer comes, then sends
        // the newer one first.
        me.setup.ReadyPressed();
        // Stops on success or on the pop-up, so the failing mode needn't use up the whole 5
        // seconds.
        bool ok = Until([&] { return me.connection.udpInit || !me.setup.popUpTitle.empty(); }, 5, me);
        ASSERT_TRUE(ok) << mode;
        if (mode < 2) {
            EXPECT_TRUE(me.connection.udpInit) << mode;
            EXPECT_TRUE(me.setup.popUpTitle.empty()) << mode;
        } else {
            EXPECT_EQ(me.setup.popUpTitle, "Unknown error");
            EXPECT_FALSE(NetworkUtils::connection);
        }
        NetworkUtils::Disconnect();
    }
}

TEST_F(Match, HalfOpenConnectionsAreNoticedOnBothSides) {
    // The server's side: an opponent whose stream stays open but says nothing is dropped after
    // the idle time, and the player gets the opponent's-gone message.
    server.Stop();
    // This start picks new ports, so the client has to be built after it.
    ASSERT_TRUE(server.Start({"--idle-timeout", "1", "--log-level", "quiet"}));
    GameClient me(server.tcp, server.udp);
    std::unique_ptr<RawPeer> peer;
    Pair(me, peer);
    // The peer is left out on purpose: without its Frame it sends nothing, though its socket stays
    // open.
    ASSERT_TRUE(Until([&] { return me.setup.screen == MultiplayerSetup::Screen::MainMenu; }, 5, me));
    EXPECT_EQ(me.setup.toasts.size(), 1u);
    // The client's side: a server that stops answering (frozen) counts as lost.
    NetworkUtils::clientOptions.pingInterval = 0.2;
    NetworkUtils::clientOptions.silenceTimeout = 1.0;
    me.setup.OpenMultiplayerConnect();
    me.setup.ReadyPressed();
    ASSERT_TRUE(Until([&] { return NetworkUtils::connectedRoom.has_value(); }, 5, me));
    // A frozen process keeps its sockets open in the kernel, so no close reaches the client and
    // silence is the only sign.
    kill(server.child.pid, SIGSTOP);
    bool back = Until([&] { return me.setup.screen == MultiplayerSetup::Screen::MainMenu; }, 5, me);
    // Resumed before the result is checked, because a stopped process can't act on the SIGTERM
    // that TearDown sends and would end up killed.
    kill(server.child.pid, SIGCONT);
    EXPECT_TRUE(back);
}

TEST_F(Match, ServerRestartEndsTheMatchAndTheNextSearchWorks) {
    GameClient me(server.tcp, server.udp);
    std::unique_ptr<RawPeer> peer;
    Pair(me, peer);
    // The client keeps the ports it was built with, so the new server must come back on the same
    // ones.
    int tcp = server.tcp, udp = server.udp, ws = server.ws;
    server.Stop(SIGKILL);  // a crash: no parting words
    ASSERT_TRUE(Until([&] { return me.setup.screen == MultiplayerSetup::Screen::MainMenu; }, 5, me, *peer));
    // Unlike a vanished opponent, a lost server brings the player back without a toast.
    EXPECT_TRUE(me.setup.toasts.empty());
    EXPECT_TRUE(peer->lost);
    ASSERT_TRUE(server.Start({"--log-level", "quiet"}, tcp, udp, ws));
    me.setup.OpenMultiplayerConnect();
    Pair(me, peer);
}

TEST_F(Match, ShutdownKicksPlayersWithAPartingWord) {
    GameClient me(server.tcp, server.udp);
    std::unique_ptr<RawPeer> peer;
    Pair(me, peer);
    // Nobody pumps frames while the server exits. Its last messages wait in the sockets until the
    // Until below reads them.
    EXPECT_EQ(server.Stop(SIGTERM), 0);
    ASSERT_TRUE(Until([&] { return me.setup.screen == MultiplayerSetup::Screen::MainMenu && peer->lost; }, 5, me,
                      *peer));
    // TearDown expects a running server that it can stop with status 0.
    ASSERT_TRUE(server.Start({"--log-level", "quiet"}));
}

TEST_F(Match, TwoHeadlessGameClientsPlayTheSameBattle) {
    // One over TCP and UDP, one over WebSocket, each placing its own army.
    std::string bin = std::string(SKIRMORA_BIN_DIR) + "/skirmora-online";
    testnet::Child a, b;
    ASSERT_TRUE(a.Start({bin, "--port", std::to_string(server.tcp), "--udp-port", std::to_string(server.udp), "--name",
                         "Ann", "--army", "Knight@0,1,2;Bow@2,0,3;Spear@3,4,4", "--max-seconds", "120"}));
    ASSERT_TRUE(b.Start({bin, "--port", std::to_string(server.ws), "--ws", "--name", "Bob", "--army",
                         "Viking@1,3,3;Musketeer@0,0,0", "--max-seconds", "120"}));
    // The second client's line waits in its pipe while the first is read, so reading them in turn
    // loses nothing.
    std::string la = a.ReadLine(120), lb = b.ReadLine(120);
    auto field = testnet::JsonField;
    // An empty line also yields "?" here; the check of the enemy's name is what catches a client
    // that printed nothing.
    ASSERT_EQ(field(la, "error"), "?") << la;
    ASSERT_EQ(field(lb, "error"), "?") << lb;
    // JsonField returns the raw text, so string values keep their quotes.
    EXPECT_EQ(field(la, "enemy"), "\"Bob\"");
    EXPECT_EQ(field(la, "seed"), field(lb, "seed"));
    EXPECT_NE(field(la, "seed"), "0");
    EXPECT_EQ(field(la, "hash"), field(lb, "hash"));
    EXPECT_EQ(field(la, "frames"), field(lb, "frames"));
    EXPECT_NE(field(la, "blue"), field(lb, "blue"));
    // Each client counts the other's army: Bob placed two troops and Ann three.
    EXPECT_EQ(field(la, "enemy_cells"), "2");
    EXPECT_EQ(field(lb, "enemy_cells"), "3");
    std::string ra = field(la, "result"), rb = field(lb, "result");
    EXPECT_TRUE((ra == "\"Win\"" && rb == "\"Defeat\"") || (ra == "\"Defeat\"" && rb == "\"Win\"") ||
                (ra == "\"Draw\"" && rb == "\"Draw\""))
        << la << "\n" << lb;
    // The mask keeps only the exit code. Ending by SIGTERM (status 15) passes, as does exit code
    // 0, while exit code 1 (status 0x0100) fails.
    EXPECT_EQ(a.Stop(SIGTERM, 1) & 0xff00, 0);
}
