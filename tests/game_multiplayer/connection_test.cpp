// The connection sequence, the room messages and the online set-up flow, against a scripted
// transport: each server answer is handed in by the test, so every order of events is exact.
#include <gtest/gtest.h>

#include "game/multiplayer/ConnectionScreen.h"
#include "game/multiplayer/DataTypes.h"
#include "game/multiplayer/MessageHandler.h"
#include "game/multiplayer/MultiplayerController.h"
#include "game/multiplayer/MultiplayerSetup.h"
#include "game/multiplayer/NetworkUtils.h"
#include "host/core/Log.h"

using namespace game;
using host::net::Message;
using host::net::MsgKind;
using host::net::Params;

namespace {

// The test's end of the connection. It belongs to the fixture and not to the transport, so it
// outlives each transport, and successive connects write into the same record.
struct Wire {
    // Events wait here until the next Poll takes them.
    std::vector<host::net::TransportEvent> incoming;
    // Messages are stored decoded and pile up over a test, so a check that counts them has to
    // allow for earlier attempts or clear the list.
    std::vector<Message> sent;
    std::vector<std::string> datagrams;
    bool open = false;
};

// Stands in for the network: what the client sends is recorded in the Wire, and what the test has
// queued there is handed to the client on Poll.
class ScriptedTransport : public host::net::Transport {
public:
    explicit ScriptedTransport(Wire& w) : w_(w) {}
    // Marks the wire open and returns true in one go. Success here is not yet a connection: the
    // client hears of that through a Connected event, which the test queues itself.
    bool Open(const std::string&, uint16_t) override { return w_.open = true; }
    void Send(const std::string& payload) override {
        Message m;
        std::string error;
        // A payload that does not decode fails the test, and the assertion returns from the
        // function, so it is not recorded.
        ASSERT_TRUE(host::net::DecodePayload(reinterpret_cast<const uint8_t*>(payload.data()), payload.size(), m,
                                             error));
        w_.sent.push_back(m);
    }
    // Reporting datagram support brings the UDP exchange into the connection sequence, which the
    // order tests rely on.
    bool SupportsDatagrams() const override { return true; }
    bool OpenDatagrams(const std::string&, uint16_t) override { return true; }
    void SendDatagram(const std::string& bytes) override { w_.datagrams.push_back(bytes); }
    // Hands over the queued events in order and empties the queue, so each event is delivered
    // once.
    void Poll(std::vector<host::net::TransportEvent>& out) override {
        out.insert(out.end(), w_.incoming.begin(), w_.incoming.end());
        w_.incoming.clear();
    }
    void Close() override { w_.open = false; }

private:
    Wire& w_;
};

// Wires the real connection, message handler, controller and set-up screen together over the
// scripted transport. The helpers below each play one server answer and, apart from Push, run the
// frame that delivers it.
struct OnlineClient : ::testing::Test {
    Wire wire;
    ConnectionScreen connection;
    MessageHandler handler;
    MultiplayerController controller;
    MultiplayerSetup setup{5};
    std::vector<std::string> log;
    int logId = 0;
    std::function<std::unique_ptr<host::net::Transport>()> savedTransport;

    void SetUp() override {
        // The transport factory is shared by the whole program, so the real one is kept here and
        // put back in TearDown.
        savedTransport = NetworkUtils::makeTransport;
        NetworkUtils::makeTransport = [this] { return std::make_unique<ScriptedTransport>(wire); };
        connection.messageHandler = &handler;
        connection.uimanager = &setup;
        connection.version = "1.2";
        handler.multiplayerController = &controller;
        handler.screens = &setup;
        controller.screens = &setup;
        // Must match the 5 given to the set-up screen, because column mirroring depends on the
        // grid width.
        controller.sides = 5;
        setup.connectionScreen = &connection;
        setup.multiplayerController = &controller;
        // A knight costs 30 and any other troop 10, which makes the budget changes in the tests
        // easy to foresee.
        setup.priceOf = [](Army a) { return a == Army::Knight ? 30 : 10; };
        logId = host::Log::Subscribe([this](std::string_view l) { log.emplace_back(l); });
        // Comes last, since the screen may use the connection and the controller linked above.
        setup.OpenMultiplayerConnect();
    }
    void TearDown() override {
        // The subscription and the transport factory both hold the fixture's address, so they are
        // undone before the fixture goes away.
        host::Log::Unsubscribe(logId);
        NetworkUtils::Disconnect();
        NetworkUtils::makeTransport = savedTransport;
    }

    // Encodes through the real codec, so the client decodes a scripted answer as it would one from
    // the wire. It only queues: without a Frame nothing arrives, which lets a test put several
    // events into one frame.
    void Push(const Message& m) {
        std::string payload;
        ASSERT_TRUE(host::net::EncodePayload(m, payload));
        wire.incoming.push_back({host::net::TransportEvent::Kind::Payload, payload});
    }
    void Frame() { connection.Update(); }
    void Connected() {
        wire.incoming.push_back({host::net::TransportEvent::Kind::Connected, {}});
        Frame();
    }
    void LoginOk(int id = 5) {
        Message m;
        m.kind = MsgKind::LoginOk;
        m.userId = id;
        m.a = "Guest#5";
        // The same 77 goes into the datagram built by UdpOk, so that the UDP answer belongs to
        // this login.
        m.token = 77;
        Push(m);
        Frame();
    }
    void Response(const char* cmd, const Params& p) {
        Message m;
        m.kind = MsgKind::ExtResponse;
        m.a = cmd;
        m.params = p;
        Push(m);
        Frame();
    }
    // The validation answer. Code -1 lets the player in and leads to joining the named room; other
    // codes end the attempt or leave it waiting.
    void Allow(int code) {
        Params p;
        p.PutInt("ERROR.CODE", code);
        p.PutUtfString("ROOM", "Room_1");
        Response(DataTypes::SERVER_ALLOW_CONNECTION, p);
    }
    void UdpOk() {
        host::net::Datagram d{77, 1, host::net::UdpKind::InitOk};
        wire.incoming.push_back({host::net::TransportEvent::Kind::Datagram, host::net::EncodeDatagram(d)});
        Frame();
    }
    void RoomJoined() {
        Message m;
        m.kind = MsgKind::RoomJoined;
        m.roomId = 1;
        m.a = "Room_1";
        Push(m);
        Frame();
    }
    // Counts the game's own requests with this command; logins and room joins are messages of
    // another kind. Each comparison adds 0 or 1.
    int Count(const char* cmd) const {
        int n = 0;
        for (const Message& m : wire.sent) n += m.kind == MsgKind::ExtRequest && m.a == cmd;
        return n;
    }
    // Plays a whole successful connect up to the set-up screen. The steps follow the order in
    // which the client expects the answers.
    void ToSetUp() {
        setup.ReadyPressed();
        Connected();
        LoginOk();
        Allow(-1);
        UdpOk();
        RoomJoined();
        Params p;
        // The announced id 6 differs from the local id 5, so this counts as the opponent's
        // announcement and not as an echo of one's own.
        p.PutInt("PLAYER.ID", 6);
        p.PutUtfString("NAME", "Me");
        p.PutUtfString("ENEMY_NAME", "Them");
        p.PutLong("SEED", 99);
        Response(DataTypes::SERVER_USER_JOINED, p);
    }
    static Params Cell(int q, int a, int c, int r) {
        Params p;
        p.PutInt("QUAD_ID", q);
        p.PutInt("ARMY_ID", a);
        p.PutInt("COLUMN", c);
        p.PutInt("ROW", r);
        return p;
    }
};

}  // namespace

TEST_F(OnlineClient, WholeSequenceLogsInValidatesJoinsAndAnnounces) {
    connection.input = "";
    setup.ReadyPressed();
    EXPECT_TRUE(setup.loadingPanel);
    EXPECT_EQ(NetworkUtils::localPlayerName, "Player");  // an empty name field connects as "Player"
    Connected();
    // Asserted rather than expected, because the next lines index the first message.
    ASSERT_EQ(wire.sent.size(), 1u);
    EXPECT_EQ(wire.sent[0].kind, MsgKind::Login);
    EXPECT_EQ(wire.sent[0].a, "Vorlane");
    EXPECT_EQ(wire.sent[0].b, "");
    LoginOk(5);
    ASSERT_EQ(Count(DataTypes::CLIENT_VALIDATE), 1);
    // The reference points into the list of sent messages, which may move its elements when it
    // grows, so it is used before the next answer makes the client send again.
    const Message& v = wire.sent.back();
    // No room has been joined yet, so the request goes to the server and not to a room.
    EXPECT_FALSE(v.toRoom);
    EXPECT_EQ(v.params.GetUtfString("STORE"), "google");
    EXPECT_EQ(v.params.GetUtfString("VERSION"), "1.2");
    Allow(-1);
    EXPECT_EQ(NetworkUtils::localPlayerID, 5);
    EXPECT_EQ(wire.sent.back().kind, MsgKind::JoinRoom);
    EXPECT_EQ(wire.sent.back().a, "Room_1");
    // The UDP exchange starts along with the room request, before either has been answered.
    ASSERT_EQ(wire.datagrams.size(), 1u);
    ToSetUp();  // (the second connect starts over with a new client object)
    // The first attempt stopped before the room was joined and so announced nothing; the single
    // announcement comes from the second.
    EXPECT_EQ(Count(DataTypes::CLIENT_JOINED), 1);
    EXPECT_EQ(wire.sent.back().params.GetUtfString("NAME"), "Player");
    EXPECT_EQ(setup.screen, MultiplayerSetup::Screen::SetUp);
    // The opponent's name is taken from ENEMY_NAME; NAME carried "Me".
    EXPECT_EQ(setup.multi_enemy_Txt, "Them");
    EXPECT_EQ(NetworkUtils::battleSeed, 99u);
    EXPECT_FALSE(setup.loadingPanel);
    EXPECT_EQ(setup.timer_Txt, "80");
}

TEST_F(OnlineClient, RoomAndUdpAnswersFinaliseOnceInEitherOrder) {
    for (bool udpFirst : {true, false}) {
        // Count looks at the whole list, so the first pass's announcement has to go before the
        // second pass.
        wire.sent.clear();
        setup.ReadyPressed();
        Connected();
        LoginOk();
        Allow(-1);
        if (udpFirst) {
            UdpOk();
            RoomJoined();
        } else {
            RoomJoined();
            // The room alone does not finish the sequence; the client waits for the UDP answer and
            // announces itself when both are there.
            EXPECT_TRUE(connection.waitingForUDP);
            UdpOk();
            UdpOk();  // a late duplicate
        }
        EXPECT_EQ(Count(DataTypes::CLIENT_JOINED), 1) << udpFirst;
        // The optional must hold a room before the next line reads through it.
        ASSERT_TRUE(NetworkUtils::connectedRoom.has_value());
        EXPECT_EQ(NetworkUtils::connectedRoom->name, "Room_1");
    }
}

TEST_F(OnlineClient, ValidationCodesShowTheirPopUpOrWait) {
    struct Case {
        int code;
        const char* title;
        bool stays;
    };
    // Code 5 comes last on purpose: it keeps the connection open with no pop-up, and the checks
    // after the loop go on from that state. Its empty title also shows that the previous attempt's
    // pop-up text does not linger.
    for (const Case& c : {Case{0, "Server is down", false}, Case{1, "Update found!", false},
                          Case{2, "Unknown error", false}, Case{-2, "Unknown error", false}, Case{5, "", true}}) {
        setup.ReadyPressed();
        Connected();
        LoginOk();
        Allow(c.code);
        EXPECT_EQ(setup.popUpTitle, c.title) << c.code;
        EXPECT_EQ(NetworkUtils::IsConnected(), c.stays) << c.code;
        EXPECT_EQ(setup.loadingPanel, c.stays) << c.code;
        EXPECT_EQ(setup.screen, MultiplayerSetup::Screen::Lobby) << c.code;
    }
    EXPECT_EQ(setup.popUpDescription, "");
    // A second answer on the connection left waiting by code 5 is still acted on.
    Allow(0);
    EXPECT_EQ(setup.popUpDescription, "The server is down for maintenance.\nPlease try again later.");
}

TEST_F(OnlineClient, CancelAfterLoginSentClosesOnTheAnswerWithoutValidating) {
    setup.ReadyPressed();
    Connected();
    // Set between the sent login and its answer, when the request can no longer be taken back.
    connection.abort = true;  // the player cancels while the login answer is on its way
    LoginOk();
    EXPECT_EQ(Count(DataTypes::CLIENT_VALIDATE), 0);
    EXPECT_FALSE(NetworkUtils::connection);
    // The login answer carried id 5, but a cancelled attempt must not adopt it.
    EXPECT_EQ(NetworkUtils::localPlayerID, -1);
    // The other moment to cancel: before the transport has reported a connection.
    setup.ReadyPressed();
    setup.CancelPressed();
    EXPECT_FALSE(setup.loadingPanel);
    EXPECT_FALSE(wire.open);
}

TEST_F(OnlineClient, FailuresEndTheAttemptWithTheirLogLineAndPopUp) {
    struct Case {
        const char* log;
        // The steps take the fixture as an argument, so the lambdas need no captures.
        std::function<void(OnlineClient&)> fail;
    };
    // One failure for each stage: opening the connection, logging in, and joining the room after a
    // successful validation.
    std::vector<Case> cases = {
        {"OnConnection FAIL",
         [](OnlineClient& f) {
             f.wire.incoming.push_back({host::net::TransportEvent::Kind::ConnectFailed, "refused"});
             f.Frame();
         }},
        {"LOGGED IN FAILED Zone X does not exist",
         [](OnlineClient& f) {
             f.Connected();
             Message m;
             m.kind = MsgKind::LoginError;
             m.a = "Zone X does not exist";
             f.Push(m);
             f.Frame();
         }},
        {"JOIN ROOM ERROR: no",
         [](OnlineClient& f) {
             f.Connected();
             f.LoginOk();
             f.Allow(-1);
             Message m;
             m.kind = MsgKind::RoomJoinError;
             m.a = "no";
             f.Push(m);
             f.Frame();
         }},
    };
    for (const Case& c : cases) {
        log.clear();
        // Cleared because all three cases expect the same title, and one left from the case before
        // would pass unnoticed.
        setup.popUpTitle.clear();
        setup.ReadyPressed();
        c.fail(*this);
        EXPECT_EQ(setup.popUpTitle, "Unknown error") << c.log;
        EXPECT_FALSE(NetworkUtils::connection) << c.log;
        EXPECT_NE(std::find(log.begin(), log.end(), c.log), log.end()) << c.log;
    }
}

TEST_F(OnlineClient, LostConnectionReturnsToMenuWithAToastOnAKickButNotDuringTheStart) {
    ToSetUp();
    Message kick;
    kick.kind = MsgKind::Kick;
    kick.a = "opponent left";
    // The kick and the closing are queued together and arrive in one frame, in this order: the
    // kick gives the reason, the closing ends the connection.
    Push(kick);
    wire.incoming.push_back({host::net::TransportEvent::Kind::Closed, "closed by server"});
    Frame();
    EXPECT_EQ(setup.screen, MultiplayerSetup::Screen::MainMenu);
    ASSERT_EQ(setup.toasts.size(), 1u);
    EXPECT_EQ(setup.toasts[0], "Opponent disconnected");

    // During the two-second start wait a drop is ignored and the battle still starts.
    ToSetUp();
    bool started = false;
    setup.startGame = [&] { started = true; };
    Response(DataTypes::SERVER_READY, {});
    // With no troop placed the player's own start is refused, although the opponent is already
    // ready.
    setup.StartPressed();
    EXPECT_EQ(setup.message, "Add Some Troops First!");
    Params zero;
    zero.PutInt("TIME", 0);
    Response(DataTypes::SERVER_TIME, zero);  // time up: forced ready even with an empty grid
    ASSERT_TRUE(setup.multiplayerStarted);
    // The start wait is already running here, unlike in the first half, where the same event led
    // back to the menu.
    wire.incoming.push_back({host::net::TransportEvent::Kind::Closed, "closed by server"});
    Frame();
    EXPECT_EQ(setup.screen, MultiplayerSetup::Screen::SetUp);
    // Exactly the length of the wait, so the start must come at two seconds and not after them.
    setup.Advance(2.0);
    EXPECT_TRUE(started);
    EXPECT_EQ(setup.screen, MultiplayerSetup::Screen::Battle);
}

TEST_F(OnlineClient, OpponentCellsAreMirroredAndKeepTheEnemyBudget) {
    ToSetUp();
    // The budget is noted before any change, so that a removal can be checked to give back exactly
    // what the addition took.
    int gold = setup.tempEnemyAvailableGold;
    // The opponent's column 0 becomes 5 - 1 - 0 = 4 on this side, while row 3 stays. That is the
    // cell looked up in the next line.
    Response(DataTypes::SERVER_ADD_ARMY, Cell(2, int(Army::Knight), 0, 3));
    const ButtonArmyValues& cell = setup.ButtonsEnemyValues[CellIndex(QuadID::FrontTop, 4, 3, 5)];
    EXPECT_TRUE(cell.IsOccupied());
    EXPECT_EQ(cell.armyValue, Army::Knight);
    EXPECT_EQ(setup.tempEnemyAvailableGold, gold - 30);
    Response(DataTypes::SERVER_REMOVE_ARMY, Cell(2, int(Army::Knight), 0, 3));
    EXPECT_FALSE(cell.IsOccupied());
    EXPECT_EQ(setup.tempEnemyAvailableGold, gold);
    EXPECT_EQ(MirrorColumn(4, 5), 0);
    EXPECT_EQ(MirrorColumn(2, 5), 2);
    // A cell the enemy grid does not have changes nothing, budget included; a mistyped one neither.
    Response(DataTypes::SERVER_ADD_ARMY, Cell(2, int(Army::Knight), 7, 3));
    Params typo = Cell(1, int(Army::Bow), 1, 1);
    // The row now arrives as text instead of a number, so the cell cannot be read.
    typo.PutUtfString("ROW", "1");
    Response(DataTypes::SERVER_ADD_ARMY, typo);
    EXPECT_EQ(setup.tempEnemyAvailableGold, gold);
    EXPECT_TRUE(setup.Occupied(setup.ButtonsEnemyValues).empty());
    Response(DataTypes::SERVER_ADD_ARMY, Cell(0, int(Army::Bow), 1, 1));
    Response(DataTypes::SERVER_CLEAR_ARMY, {});
    EXPECT_TRUE(setup.Occupied(setup.ButtonsEnemyValues).empty());
    // Clearing restores the full budget instead of refunding troop by troop.
    EXPECT_EQ(setup.tempEnemyAvailableGold, setup.enemyAvailableGold);
    Response("SERVER.SOMETHING", {});  // ignored
}

TEST_F(OnlineClient, AnnouncementOfOneselfChangesNothing) {
    ToSetUp();
    Params self;
    // The id is the client's own, so the names in this message must not replace the opponent's.
    self.PutInt("PLAYER.ID", NetworkUtils::localPlayerID);
    self.PutUtfString("NAME", "X");
    self.PutUtfString("ENEMY_NAME", "Y");
    Response(DataTypes::SERVER_USER_JOINED, self);
    EXPECT_EQ(setup.enemyName, "Them");
}

TEST_F(OnlineClient, OwnChangesAreSentAndNothingIsSentWhenNotConnected) {
    ToSetUp();
    // Each change the player makes is applied locally and sent on; the counts below expect one
    // message apiece.
    ASSERT_TRUE(setup.PlaceTroop(1, Army::Knight, 2, 4));
    ASSERT_TRUE(setup.RemoveTroop(1, 2, 4));
    setup.ResetArmy();
    ASSERT_EQ(Count(DataTypes::CLIENT_ADD_ARMY), 1);
    EXPECT_EQ(Count(DataTypes::CLIENT_REMOVE_ARMY), 1);
    EXPECT_EQ(Count(DataTypes::CLIENT_CLEAR_ARMY), 1);
    const Message& clear = wire.sent.back();
    EXPECT_TRUE(clear.toRoom);
    // The room id is the one from the join answer, so the message goes to the opponent's room.
    EXPECT_EQ(clear.roomId, 1);
    // The opponent first, then the player: one start; back during the wait cancels it.
    ASSERT_TRUE(setup.PlaceTroop(0, Army::Bow, 0, 0));
    Response(DataTypes::SERVER_READY, {});
    setup.StartPressed();
    // Readying again after the start button must not send a second request, nor start a second
    // wait.
    setup.MultiplayerPlayerReady();
    EXPECT_EQ(Count(DataTypes::CLIENT_READY), 1);
    EXPECT_TRUE(setup.StartWaitRunning());
    bool started = false;
    setup.startGame = [&] { started = true; };
    setup.BackPressed();
    // Longer than the two-second wait, so a start that was not cancelled would have shown by now.
    setup.Advance(3.0);
    EXPECT_FALSE(started);
    EXPECT_FALSE(NetworkUtils::connection);
    size_t before = wire.sent.size();
    controller.Send_AddArmy(0, 1, 0, 0);  // after the connection closed: nothing, no error
    EXPECT_EQ(wire.sent.size(), before);
}
