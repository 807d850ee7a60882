// Rooms shared by several server processes: two zones on one directory (an in-memory stand-in
// for Redis whose answers and messages arrive only when the test pumps them), then the real
// thing: a redis-server started here, two server processes and two game clients.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <deque>
#include <functional>
#include <map>

#include "CellParams.h"
#include "Processes.h"
#include "server/Redis.h"
#include "server/Zone.h"

using namespace server;
using host::net::Message;
using host::net::MsgKind;
using host::net::Params;

namespace {

// What Redis holds for the zones: the queue, the directory and the channels.
struct Hub {
    std::deque<std::string> waiting;
    std::map<std::string, std::string> rooms;
    std::map<std::string, RoomDirectory*> processes;
    std::deque<std::function<void()>> pending;  // answers and messages, in order
    bool down = false;

    void Pump() {
        while (!pending.empty()) {
            auto next = std::move(pending.front());
            pending.pop_front();
            next();
        }
    }
};

struct HubDirectory : RoomDirectory {
    Hub& hub;
    std::string name;
    HubDirectory(Hub& h, std::string n) : hub(h), name(std::move(n)) { hub.processes[name] = this; }
    void Pair(const std::string& fresh, PairFn done) override {
        hub.pending.push_back([this, fresh, done] {
            Paired answer;
            if (hub.down) {
                answer.failed = true;
            } else {
                while (!hub.waiting.empty() && answer.room.empty()) {
                    std::string room = hub.waiting.front();
                    hub.waiting.pop_front();
                    if (hub.rooms.count(room)) answer = {room, hub.rooms[room], false};
                }
                if (answer.room.empty()) {
                    hub.waiting.push_back(fresh);
                    hub.rooms[fresh] = name;
                }
            }
            done(answer);
        });
    }
    void RemoveRoom(const std::string& room) override {
        hub.rooms.erase(room);
        hub.waiting.erase(std::remove(hub.waiting.begin(), hub.waiting.end(), room), hub.waiting.end());
    }
    std::string Self() const override { return name; }
    int FirstUserId() const override { return std::stoi(name) * 1000 + 1; }
    void Post(const std::string& to, const std::string& bytes) override {
        hub.pending.push_back([this, to, bytes] {
            auto it = hub.processes.find(to);
            if (it != hub.processes.end() && it->second->onPost) it->second->onPost(bytes);
        });
    }
};

struct FakeLink : Link {
    std::vector<Message> got;
    bool closed = false;
    void Send(const Message& m) override { got.push_back(m); }
    void Close(const std::string&) override { closed = true; }
    std::string Address() const override { return "127.0.0.1"; }
    const Message* Last(const std::string& cmd) const {
        for (auto it = got.rbegin(); it != got.rend(); ++it)
            if (it->kind == MsgKind::ExtResponse && it->a == cmd) return &*it;
        return nullptr;
    }
    std::string Kicked() const {
        for (const Message& m : got)
            if (m.kind == MsgKind::Kick) return m.a;
        return {};
    }
};

struct Player {
    Zone* zone = nullptr;
    std::shared_ptr<FakeLink> link = std::make_shared<FakeLink>();
    int id = 0, room = -1;
    std::string roomName;
};

struct SharedRooms : ::testing::Test {
    Hub hub;
    Config config;
    std::unique_ptr<Zone> one, two;
    double now = 1;  // a room made at 0 would never time out (0 is "not yet")

    void SetUp() override {
        one.reset();
        two.reset();
        hub = Hub();
        config.setupSeconds = 3;
        auto quiet = [](const std::string&) {};
        one = std::make_unique<Zone>(config, std::make_unique<HubDirectory>(hub, "1"), quiet, 1);
        two = std::make_unique<Zone>(config, std::make_unique<HubDirectory>(hub, "2"), quiet, 2);
    }
    static Message Ext(const std::string& cmd, Params p, int room = -1) {
        Message m;
        m.kind = MsgKind::ExtRequest;
        m.a = cmd;
        m.toRoom = room >= 0;
        m.roomId = room;
        m.params = std::move(p);
        return m;
    }
    // Logged in and validated; the pairing answers when the hub is pumped.
    Player Arrive(Zone& zone) {
        Player p;
        p.zone = &zone;
        p.id = zone.OnOpen(p.link, now);
        Message login;
        login.kind = MsgKind::Login;
        login.a = "Vorlane";
        zone.OnMessage(p.id, login, now);
        Params v;
        v.PutUtfString("STORE", "apple");
        v.PutUtfString("VERSION", "1.0");
        zone.OnMessage(p.id, Ext("CLIENT.VALIDATE", v), now);
        return p;
    }
    int Code(Player& p) {
        const Message* a = p.link->Last("SERVER.ALLOW.CONNECTION");
        if (!a) return 99;
        p.roomName = a->params.GetUtfString("ROOM");
        return a->params.GetInt("ERROR.CODE", 99);
    }
    void Join(Player& p, const std::string& name) {
        Code(p);
        Message j;
        j.kind = MsgKind::JoinRoom;
        j.a = p.roomName;
        p.zone->OnMessage(p.id, j, now);
        ASSERT_EQ(p.link->got.back().kind, MsgKind::RoomJoined);
        p.room = p.link->got.back().roomId;
        Params n;
        n.PutUtfString("NAME", name);
        p.zone->OnMessage(p.id, Ext("CLIENT.JOINED", n, p.room), now);
        hub.Pump();
    }
    // Ann on the first process, Bob on the second, both in one room in set-up.
    std::pair<Player, Player> Pair() {
        Player a = Arrive(*one);
        hub.Pump();
        Player b = Arrive(*two);
        hub.Pump();
        Join(a, "Ann");
        Join(b, "Bob");
        return {a, b};
    }
    void Tick(double dt) {
        now += dt;
        one->Tick(now);
        two->Tick(now);
        hub.Pump();
    }
    static Params Cell(int q, int army, int c, int r) { return testnet::CellParams(q, army, c, r); }
};

}  // namespace

TEST_F(SharedRooms, PlayersOfTwoProcessesShareOneRoomAndItsSetUp) {
    auto [a, b] = Pair();
    ASSERT_EQ(a.roomName, b.roomName);
    EXPECT_EQ(a.roomName, "Room_1_1");  // the owner's name is in the room's
    const Message* ja = a.link->Last("SERVER.USER.JOINED");
    const Message* jb = b.link->Last("SERVER.USER.JOINED");
    ASSERT_TRUE(ja && jb);
    int64_t sa = 0, sb = 0;
    ASSERT_TRUE(ja->params.TryGetLong("SEED", sa) && jb->params.TryGetLong("SEED", sb));
    EXPECT_EQ(sa, sb);
    EXPECT_EQ(ja->params.GetInt("PLAYER.ID"), b.id);  // each hears the other's id, from its own range
    EXPECT_EQ(jb->params.GetInt("PLAYER.ID"), a.id);
    EXPECT_NE(a.id, b.id);
    EXPECT_EQ(jb->params.GetUtfString("ENEMY_NAME"), "Ann");
    // The owner's countdown reaches the other process's player.
    Tick(0.05);
    Tick(1.0);
    ASSERT_TRUE(b.link->Last("SERVER.TIME"));
    EXPECT_EQ(b.link->Last("SERVER.TIME")->params.GetInt("TIME", -1), 2);
    // Set-up messages cross both ways; one out of range never leaves its process.
    two->OnMessage(b.id, Ext("CLIENT.ADD_ARMY", Cell(1, 5, 2, 3), b.room), now);
    two->OnMessage(b.id, Ext("CLIENT.ADD_ARMY", Cell(1, 5, 9, 3), b.room), now);
    EXPECT_EQ(hub.pending.size(), 1u);
    hub.Pump();
    const Message* added = a.link->Last("SERVER.ADD_ARMY");
    ASSERT_TRUE(added);
    EXPECT_EQ(added->params, Cell(1, 5, 2, 3));
    one->OnMessage(a.id, Ext("CLIENT.READY", {}, a.room), now);
    two->OnMessage(b.id, Ext("CLIENT.READY", {}, b.room), now);
    two->OnMessage(b.id, Ext("CLIENT.READY", {}, b.room), now);  // once is enough
    hub.Pump();
    EXPECT_TRUE(b.link->Last("SERVER.READY"));
    int readies = 0;
    for (const Message& m : a.link->got) readies += m.a == "SERVER.READY";
    EXPECT_EQ(readies, 1);
    // Both ready: the room is done, and leaving no longer hurts the other.
    two->OnClosed(b.id, "gone");
    hub.Pump();
    EXPECT_FALSE(a.link->closed);
    EXPECT_TRUE(hub.rooms.empty());
}

TEST_F(SharedRooms, LeavingOnEitherProcessBeforeTheEndKicksTheOther) {
    enum When { Waiting, InSetUp };
    struct Case {
        When when;
        bool ownerLeaves;
    };
    for (const Case& c : {Case{Waiting, false}, Case{InSetUp, false}, Case{InSetUp, true}}) {
        SCOPED_TRACE(int(c.when) * 2 + c.ownerLeaves);
        SetUp();
        Player a = Arrive(*one);
        hub.Pump();
        Player b = Arrive(*two);
        hub.Pump();
        if (c.when == InSetUp) {
            Join(a, "Ann");
            Join(b, "Bob");
        }
        Player& leaver = c.ownerLeaves ? a : b;
        Player& stays = c.ownerLeaves ? b : a;
        leaver.zone->OnClosed(leaver.id, "gone");
        hub.Pump();
        EXPECT_EQ(stays.link->Kicked(), "opponent left");
        ASSERT_TRUE(stays.link->Last("SERVER.USER.LEFT"));
        EXPECT_EQ(stays.link->Last("SERVER.USER.LEFT")->params.GetInt("PLAYER.ID"), leaver.id);
        EXPECT_TRUE(hub.rooms.empty());
        // Nothing left behind on either side: a new pair starts afresh.
        stays.zone->OnClosed(stays.id, "kicked");
        hub.Pump();
        auto [x, y] = Pair();
        EXPECT_TRUE(y.link->Last("SERVER.USER.JOINED"));
    }
}

TEST_F(SharedRooms, ARoomGoneBeforeTheOtherProcessesPlayerArrivesKicksThatPlayer) {
    Player a = Arrive(*one);
    hub.Pump();
    Player b = Arrive(*two);
    hub.Pump();
    // The owner's player leaves while the other process's is still joining: its arrival finds
    // no room, and it is sent away instead of waiting for an opponent who is not coming.
    Join(a, "Ann");
    one->OnClosed(a.id, "gone");
    hub.Pump();
    Join(b, "Bob");
    EXPECT_EQ(b.link->Kicked(), "opponent left");
}

TEST_F(SharedRooms, AnOwnersRoomTimeoutKicksThePlayerOfTheOtherProcess) {
    config.idleTimeout = 10 * config.roomTimeout;  // the room's time, not the players', runs out
    SetUp();
    auto [a, b] = Pair();
    Tick(config.roomTimeout + 1);
    EXPECT_EQ(a.link->Kicked(), "room timed out");
    EXPECT_EQ(b.link->Kicked(), "room timed out");
    EXPECT_TRUE(hub.rooms.empty());
}

TEST_F(SharedRooms, ADirectoryThatCannotAnswerMeansServerDown) {
    hub.down = true;
    Player a = Arrive(*one);
    hub.Pump();
    EXPECT_EQ(Code(a), 0);
    // Validation may be tried again once the directory is back.
    hub.down = false;
    Params v;
    v.PutUtfString("STORE", "apple");
    v.PutUtfString("VERSION", "1.0");
    one->OnMessage(a.id, Ext("CLIENT.VALIDATE", v), now);
    hub.Pump();
    EXPECT_EQ(Code(a), -1);
}

namespace {

bool HaveRedis() {
    struct stat st {};
    return stat("/usr/bin/redis-server", &st) == 0;
}

// A redis-server of the test's own on a free loopback port, keeping nothing on disk.
struct RedisProcess {
    testnet::Child child;
    int port = 0;
    // On `on`, or on a free port below the ephemeral range (so a restart on it is safe).
    bool Start(int on = 0) {
        unsigned state = static_cast<unsigned>(getpid()) * 2246822519u ^ static_cast<unsigned>(testnet::Seconds() * 1e6);
        port = on ? on : testnet::QuietPort(state);
        if (!child.Start({"/usr/bin/redis-server", "--port", std::to_string(port), "--bind", "127.0.0.1", "--save", "",
                          "--appendonly", "no", "--daemonize", "no", "--loglevel", "warning"}))
            return false;
        // Ready once it accepts a connection.
        double end = testnet::Seconds() + 10;
        while (testnet::Seconds() < end) {
            int fd = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            a.sin_port = htons(static_cast<uint16_t>(port));
            bool up = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
            close(fd);
            if (up) return true;
            testnet::Sleep(0.05);
        }
        return false;
    }
};

struct RedisShared : ::testing::Test {
    RedisProcess redis;
    testnet::ServerProcess one, two;
    void SetUp() override {
        if (!HaveRedis()) GTEST_SKIP() << "redis-server is not installed (scripts/setup installs it)";
        ASSERT_TRUE(redis.Start());
        std::vector<std::string> flags = {"--redis", "127.0.0.1:" + std::to_string(redis.port), "--setup-seconds", "5",
                                          "--log-level", "quiet"};
        ASSERT_TRUE(one.Start(flags));
        ASSERT_TRUE(two.Start(flags));
    }
};

}  // namespace

// Two headless game clients play a whole match, one over TCP and UDP to the first process, one
// over WebSocket to the second: each sees the other and both end on the same battle.
void PlayOneMatchAcross(const testnet::ServerProcess& one, const testnet::ServerProcess& two) {
    std::string bin = std::string(SKIRMORA_BIN_DIR) + "/skirmora-online";
    testnet::Child a, b;
    ASSERT_TRUE(a.Start({bin, "--port", std::to_string(one.tcp), "--udp-port", std::to_string(one.udp), "--name", "Ann",
                         "--army", "Knight@0,1,2;Bow@2,0,3", "--max-seconds", "120"}));
    ASSERT_TRUE(b.Start({bin, "--port", std::to_string(two.ws), "--ws", "--name", "Bob", "--army", "Viking@1,3,3",
                         "--max-seconds", "120"}));
    std::string la = a.ReadLine(120), lb = b.ReadLine(120);
    auto field = testnet::JsonField;
    ASSERT_EQ(field(la, "error"), "?") << la;
    ASSERT_EQ(field(lb, "error"), "?") << lb;
    EXPECT_EQ(field(la, "enemy"), "\"Bob\"");
    EXPECT_EQ(field(lb, "enemy"), "\"Ann\"");
    EXPECT_EQ(field(la, "seed"), field(lb, "seed"));
    EXPECT_EQ(field(la, "hash"), field(lb, "hash"));
    EXPECT_EQ(field(la, "enemy_cells"), "1");  // each side's placements reached the other process
    EXPECT_EQ(field(lb, "enemy_cells"), "2");
}

TEST_F(RedisShared, TwoGameClientsOnTwoServerProcessesPlayOneMatch) {
    PlayOneMatchAcross(one, two);
    EXPECT_EQ(one.Stop(), 0);
    EXPECT_EQ(two.Stop(), 0);
}

// Redis and two server processes whose log lines the test reads.
struct RedisLogged : ::testing::Test {
    RedisProcess redis;
    std::vector<std::string> flags;
    testnet::ServerProcess one, two;
    void SetUp() override {
        if (!HaveRedis()) GTEST_SKIP() << "redis-server is not installed (scripts/setup installs it)";
        ASSERT_TRUE(redis.Start());
        flags = {"--redis", "127.0.0.1:" + std::to_string(redis.port), "--setup-seconds", "5", "--log-level", "info"};
        ASSERT_TRUE(one.Start(flags, 0, 0, 0, true));
        ASSERT_TRUE(two.Start(flags, 0, 0, 0, true));
    }
};

// Redis goes down and comes back empty (it keeps nothing on disk): both processes say so, keep
// serving, reconnect by themselves and pair players across again, and a process started
// afterwards is not handed the name of one still serving.
TEST_F(RedisLogged, ServersReconnectAndPairAgain) {
    testnet::ServerProcess three;
    int port = redis.port;
    redis.child.Stop(SIGKILL);
    EXPECT_TRUE(one.child.WaitFor("redis connection lost", 10));
    EXPECT_TRUE(two.child.WaitFor("redis connection lost", 10));
    ASSERT_TRUE(redis.Start(port));
    EXPECT_TRUE(one.child.WaitFor("redis connection back: pairing again as server 1", 40));
    EXPECT_TRUE(two.child.WaitFor("redis connection back: pairing again as server 2", 40));
    PlayOneMatchAcross(one, two);
    ASSERT_TRUE(three.Start(flags, 0, 0, 0, true));
    EXPECT_NE(three.startLog.find("as server 3\n"), std::string::npos) << three.startLog;
    EXPECT_EQ(one.Stop(), 0);
    EXPECT_EQ(two.Stop(), 0);
    EXPECT_EQ(three.Stop(), 0);
}

// A process dies (no shutdown) while its player waits for an opponent: within seconds the others
// pass over that waiting room, and the next two players meet each other.
TEST_F(RedisLogged, TheWaitingRoomOfAProcessThatDiedIsPassedOver) {
    std::string bin = std::string(SKIRMORA_BIN_DIR) + "/skirmora-online";
    auto player = [&](testnet::Child& c, const testnet::ServerProcess& s, const char* name) {
        return c.Start({bin, "--port", std::to_string(s.tcp), "--udp-port", std::to_string(s.udp), "--name", name,
                        "--army", "Knight@0,1,2", "--max-seconds", "60"});
    };
    testnet::Child ann, bob, cara;
    ASSERT_TRUE(player(ann, one, "Ann"));
    ASSERT_TRUE(one.child.WaitFor(": created for connection", 10));
    one.Stop(SIGKILL);
    testnet::Sleep(3.5);  // its "alive" mark lapses
    ASSERT_TRUE(player(bob, two, "Bob"));
    ASSERT_TRUE(two.child.WaitFor(": created for connection", 10));  // Bob waits in a room of his own
    ASSERT_TRUE(player(cara, two, "Cara"));
    std::string lb = bob.ReadLine(90), lc = cara.ReadLine(90);
    EXPECT_EQ(testnet::JsonField(lb, "enemy"), "\"Cara\"") << lb;
    EXPECT_EQ(testnet::JsonField(lc, "enemy"), "\"Bob\"") << lc;
    EXPECT_EQ(two.Stop(), 0);
}

TEST(RedisSharedStart, AServerWhoseRedisIsNotThereDoesNotStart) {
    testnet::Child server;
    ASSERT_TRUE(server.Start({std::string(SKIRMORA_BIN_DIR) + "/skirmora-server", "--tcp-port", "0", "--udp-port", "0",
                              "--ws-port", "0", "--redis", "127.0.0.1:" + std::to_string(testnet::FreePort())},
                             true));
    std::string all = server.ReadAll(10);
    EXPECT_EQ(all.find("listening"), std::string::npos) << all;
    EXPECT_NE(all.find("cannot connect to redis"), std::string::npos) << all;
    int status = 0;
    waitpid(server.pid, &status, 0);
    server.pid = -1;
    EXPECT_EQ(WEXITSTATUS(status), 2);
}

TEST(Resp, RepliesAreCutFromTheStreamWhateverTheChunks) {
    // Redis's answers as the pairing and the channels see them: the script's pair, its nil, a
    // message on the channel, an error, a number; fed whole and byte by byte.
    const std::string stream = "*2\r\n$8\r\nRoom_1_7\r\n$1\r\n1\r\n$-1\r\n*3\r\n$7\r\nmessage\r\n$3\r\nc:1\r\n$4\r\nJ\n\x01\x02\r\n"
                               "-ERR no script\r\n:42\r\n";
    for (size_t chunk : {stream.size(), size_t{1}}) {
        SCOPED_TRACE(chunk);
        RespReader reader;
        std::vector<Resp> got;
        for (size_t at = 0; at < stream.size(); at += chunk) {
            reader.Feed(stream.data() + at, std::min(chunk, stream.size() - at));
            Resp v;
            while (reader.Next(v)) got.push_back(v);
        }
        ASSERT_FALSE(reader.failed());
        ASSERT_EQ(got.size(), 5u);
        ASSERT_EQ(got[0].type, Resp::Type::Array);
        EXPECT_EQ(got[0].items[0].text, "Room_1_7");
        EXPECT_EQ(got[0].items[1].text, "1");
        EXPECT_EQ(got[1].type, Resp::Type::Nil);
        ASSERT_EQ(got[2].items.size(), 3u);
        EXPECT_EQ(got[2].items[2].text, std::string("J\n\x01\x02", 4));  // bulk strings carry any bytes
        EXPECT_EQ(got[3].type, Resp::Type::Error);
        EXPECT_EQ(got[3].text, "ERR no script");
        EXPECT_EQ(got[4].number, 42);
    }
    // What is not RESP, or over the bounds, ends the reading.
    for (const char* bad : {"?x\r\n", "$5\r\nab\r\nxyz", "*100000\r\n", "$99999999\r\n", ":12a\r\n", "\r\n"}) {
        RespReader reader;
        reader.Feed(bad, std::strlen(bad));
        Resp v;
        EXPECT_FALSE(reader.Next(v)) << bad;
        EXPECT_TRUE(reader.failed()) << bad;
    }
    EXPECT_EQ(RespCommand({"LREM", "q", "0", "Room 1"}), "*4\r\n$4\r\nLREM\r\n$1\r\nq\r\n$1\r\n0\r\n$6\r\nRoom 1\r\n");
}
