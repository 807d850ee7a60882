// The zone's rules, driven directly with scripted links and an explicit clock.
#include <gtest/gtest.h>

#include "CellParams.h"
#include "server/Zone.h"

using namespace server;
using host::net::Message;
using host::net::MsgKind;
using host::net::Params;

namespace {

// Stands in for a client's connection. Close only sets a flag and does not report back to the
// zone, so a test that needs the zone to see a disconnect calls OnClosed itself. Messages sent
// after Close are still recorded.
struct FakeLink : Link {
    std::vector<Message> got;
    bool closed = false;
    std::string address = "127.0.0.1";
    void Send(const Message& m) override { got.push_back(m); }
    void Close(const std::string&) override { closed = true; }
    std::string Address() const override { return address; }
    // Walks back from the newest message, so a repeated command gives its latest answer. The
    // pointer points into `got`: read it before the zone sends to this link again, since a
    // push_back may move the messages.
    const Message* Last(const std::string& cmd) const {
        for (auto it = got.rbegin(); it != got.rend(); ++it)
            if (it->kind == MsgKind::ExtResponse && it->a == cmd) return &*it;
        return nullptr;
    }
    int Count(const std::string& cmd) const {
        int n = 0;
        for (const Message& m : got) n += m.kind == MsgKind::ExtResponse && m.a == cmd;
        return n;
    }
};

// Copies share one link, so the pairs returned by value below still see what the zone sends later.
// The id, token and room are plain values and must be set before copying.
struct Player {
    std::shared_ptr<FakeLink> link = std::make_shared<FakeLink>();
    int id = 0;
    uint64_t token = 0;
    int room = -1;
    std::string roomName;
};

// Time stands still unless a test moves `now`, which is passed to the zone with each call. A test
// that changes `config` calls Make() again before opening players.
struct ZoneTest : ::testing::Test {
    Config config;
    std::unique_ptr<Zone> zone;
    double now = 0;
    std::vector<std::string> log;

    void SetUp() override {
        config.setupSeconds = 3;
        Make();
    }
    // Replaces the zone, so ids from players opened earlier mean nothing to the new one. With this
    // directory the pairing is answered within the call, which is why Validate can read the reply
    // straight away with nothing to pump.
    void Make() { zone = std::make_unique<Zone>(config, MakeLocalDirectory(), [this](const std::string& l) { log.push_back(l); }); }

    // A negative room addresses the request to the zone instead of a room, which is also what a
    // Player with the default room of -1 sends.
    Message Ext(const std::string& cmd, Params p, int room = -1) {
        Message m;
        m.kind = MsgKind::ExtRequest;
        m.a = cmd;
        m.toRoom = room >= 0;
        m.roomId = room;
        m.params = std::move(p);
        return m;
    }
    Player Open() {
        Player p;
        p.id = zone->OnOpen(p.link, now);
        return p;
    }
    // The token is taken only from a LoginOk that is the last message; after a refused login it
    // stays 0.
    void Login(Player& p, const std::string& zoneName = "Vorlane") {
        Message m;
        m.kind = MsgKind::Login;
        m.a = zoneName;
        zone->OnMessage(p.id, m, now);
        if (!p.link->got.empty() && p.link->got.back().kind == MsgKind::LoginOk) p.token = p.link->got.back().token;
    }
    // Returns the zone's code, or 99 when there is no answer or the answer has no code; 99 is the
    // helper's own mark, apart from the codes -1 to 2 expected below. It also stores the room
    // name, which Join needs.
    int Validate(Player& p, const std::string& store = "google", const std::string& version = "1.0") {
        Params v;
        v.PutUtfString("STORE", store);
        v.PutUtfString("VERSION", version);
        zone->OnMessage(p.id, Ext("CLIENT.VALIDATE", v), now);
        const Message* a = p.link->Last("SERVER.ALLOW.CONNECTION");
        if (!a) return 99;
        p.roomName = a->params.GetUtfString("ROOM");
        return a->params.GetInt("ERROR.CODE", 99);
    }
    // Needs a Validate first, for the room name. If the zone refuses the join, `room` stays -1 and
    // CLIENT.JOINED goes out addressed to the zone.
    void Join(Player& p, const std::string& name) {
        Message j;
        j.kind = MsgKind::JoinRoom;
        j.a = p.roomName;
        zone->OnMessage(p.id, j, now);
        if (p.link->got.back().kind == MsgKind::RoomJoined) p.room = p.link->got.back().roomId;
        Params n;
        n.PutUtfString("NAME", name);
        zone->OnMessage(p.id, Ext("CLIENT.JOINED", n, p.room), now);
    }
    // Two players logged in and put in one room by the pairing, not yet in it.
    std::pair<Player, Player> Matched() {
        // Order matters: the first Validate leaves player a waiting in a room, and the second is
        // paired into that same room.
        Player a = Open(), b = Open();
        Login(a);
        Login(b);
        Validate(a);
        Validate(b);
        return {a, b};
    }
    std::pair<Player, Player> Pair() {
        auto [a, b] = Matched();
        Join(a, "Ann");
        Join(b, "Bob");
        return {a, b};
    }
    static Params Cell(int q, int army, int c, int r) { return testnet::CellParams(q, army, c, r); }
};

}  // namespace

TEST_F(ZoneTest, ValidationAnswersWithTheGamesCodes) {
    struct Case {
        std::string store, version;
        bool maintenance;
        int code;
    };
    config.minVersion = "1.2";
    // Versions compare number by number: 1.10 passes a minimum of 1.2 because 10 is above 2,
    // though as text it would sort lower, while 1.1.9 fails because 1 is below 2. A malformed or
    // empty version gets the same code as an unknown store. The last case would pass but for
    // maintenance.
    for (const Case& c : {Case{"google", "1.2", false, -1}, Case{"apple", "1.10", false, -1},
                          Case{"amazon", "1.1.9", false, 1}, Case{"steam", "1.2", false, 2},
                          Case{"google", "1.x", false, 2}, Case{"google", "", false, 2},
                          Case{"google", "1.2", true, 0}}) {
        // A fresh zone per case applies the flag and keeps a player accepted in one case from
        // being paired with one from the next.
        config.maintenance = c.maintenance;
        Make();
        Player p = Open();
        Login(p);
        EXPECT_EQ(Validate(p, c.store, c.version), c.code) << c.store << " " << c.version;
    }
}

TEST_F(ZoneTest, LoginNeedsTheZoneAndIdsAreTheServers) {
    Player p = Open();
    Login(p, "Elsewhere");
    ASSERT_EQ(p.link->got.back().kind, MsgKind::LoginError);
    Player q = Open();
    Login(q);
    ASSERT_EQ(q.link->got.back().kind, MsgKind::LoginOk);
    EXPECT_EQ(q.link->got.back().userId, q.id);
    EXPECT_NE(q.token, 0u);
    // Requests before a login are refused.
    EXPECT_EQ(Validate(p), 99);
}

TEST_F(ZoneTest, PairsTwoPlayersAnnouncesBothWithOneSeedAndCountsDown) {
    auto [a, b] = Pair();
    EXPECT_EQ(a.roomName, b.roomName);
    const Message* ja = a.link->Last("SERVER.USER.JOINED");
    const Message* jb = b.link->Last("SERVER.USER.JOINED");
    ASSERT_TRUE(ja && jb);
    // NAME is the receiver's own name, while PLAYER.ID is the opponent's id.
    EXPECT_EQ(ja->params.GetUtfString("NAME"), "Ann");
    EXPECT_EQ(ja->params.GetUtfString("ENEMY_NAME"), "Bob");
    EXPECT_EQ(ja->params.GetInt("PLAYER.ID", 0), b.id);
    EXPECT_EQ(jb->params.GetInt("PLAYER.ID", 0), a.id);
    int64_t sa = 0, sb = 1;
    ASSERT_TRUE(ja->params.TryGetLong("SEED", sa));
    ASSERT_TRUE(jb->params.TryGetLong("SEED", sb));
    EXPECT_EQ(sa, sb);
    std::vector<int> times;
    // 51 steps of 0.1 make 5.1 seconds, well past the 3 of set-up, so the exact list below also
    // shows that no second is announced twice and nothing follows 0.
    for (int i = 0; i <= 50; ++i) {
        now += 0.1;
        zone->Tick(now);
    }
    for (const Message& m : a.link->got)
        if (m.a == "SERVER.TIME") times.push_back(m.params.GetInt("TIME", -1));
    EXPECT_EQ(times, (std::vector<int>{3, 2, 1, 0}));
    // A third player waits in a new room.
    Player c = Open();
    Login(c);
    Validate(c);
    EXPECT_NE(c.roomName, a.roomName);
}

TEST_F(ZoneTest, RelaysCheckedSetUpMessagesToTheOtherPlayerOnly) {
    auto [a, b] = Pair();
    zone->OnMessage(a.id, Ext("CLIENT.ADD_ARMY", Cell(2, 7, 0, 3), a.room), now);
    const Message* add = b.link->Last("SERVER.ADD_ARMY");
    ASSERT_TRUE(add);
    EXPECT_EQ(add->params, Cell(2, 7, 0, 3));
    EXPECT_EQ(a.link->Count("SERVER.ADD_ARMY"), 0);
    struct Bad {
        const char* what;
        Params p;
    };
    Params extra = Cell(0, 1, 0, 0);
    extra.PutUtfString("ROW", "0");
    // Each entry spoils one field and leaves the others acceptable, so a refusal can be put down
    // to that field.
    for (const Bad& bad : {Bad{"quad 4", Cell(4, 1, 0, 0)}, Bad{"column -1", Cell(0, 1, -1, 0)},
                           Bad{"row 8", Cell(0, 1, 0, 8)}, Bad{"kind 0", Cell(0, 0, 0, 0)},
                           Bad{"kind 29", Cell(0, 29, 0, 0)}, Bad{"kind 1005", Cell(0, 1005, 0, 0)},
                           Bad{"text row", extra}}) {
        zone->OnMessage(a.id, Ext("CLIENT.ADD_ARMY", bad.p, a.room), now);
        // The count stays at 1 from the valid placement above. Should one bad message get through,
        // the entries after it fail too, so look at the first failure.
        EXPECT_EQ(b.link->Count("SERVER.ADD_ARMY"), 1) << bad.what;
    }
    // Another room's id, or a zone-addressed copy, is not the sender's room.
    zone->OnMessage(a.id, Ext("CLIENT.READY", {}, a.room + 1), now);
    zone->OnMessage(a.id, Ext("CLIENT.READY", {}), now);
    EXPECT_EQ(b.link->Count("SERVER.READY"), 0);
    zone->OnMessage(a.id, Ext("CLIENT.CLEAR_ARMY", {}, a.room), now);
    zone->OnMessage(a.id, Ext("CLIENT.REMOVE_ARMY", Cell(2, 7, 0, 3), a.room), now);
    zone->OnMessage(a.id, Ext("CLIENT.READY", {}, a.room), now);
    zone->OnMessage(a.id, Ext("CLIENT.READY", {}, a.room), now);
    EXPECT_EQ(b.link->Count("SERVER.CLEAR_ARMY"), 1);
    EXPECT_EQ(b.link->Count("SERVER.REMOVE_ARMY"), 1);
    EXPECT_EQ(b.link->Count("SERVER.READY"), 1);
    // Seven bad cells and two misaddressed READYs make 9. The bound is a minimum, so it leaves
    // open whether the repeated READY counts as refused.
    EXPECT_GE(zone->stats().refused, 9);
}

TEST_F(ZoneTest, RoomsAreJoinedOnlyWhereThePairingPutThePlayer) {
    auto [a, b] = Pair();
    Player c = Open();
    Login(c);
    Validate(c);
    c.roomName = a.roomName;  // trying the others' room
    Message j;
    j.kind = MsgKind::JoinRoom;
    j.a = a.roomName;
    zone->OnMessage(c.id, j, now);
    EXPECT_EQ(c.link->got.back().kind, MsgKind::RoomJoinError);
    // Even without joining, a client could name the others' room in a request; the sender's own
    // room decides, not the number it sends.
    zone->OnMessage(c.id, Ext("CLIENT.ADD_ARMY", Cell(0, 1, 0, 0), a.room), now);
    EXPECT_EQ(b.link->Count("SERVER.ADD_ARMY"), 0);
}

TEST_F(ZoneTest, NamesAreCleanedAndNeverEmpty) {
    EXPECT_EQ(CleanName("  Ann\x01\n "), "Ann");
    EXPECT_EQ(CleanName("   "), "");
    EXPECT_EQ(CleanName(std::string(40, 'x')).size(), kMaxName);
    // A cut never leaves half of a two-byte character.
    std::string accents;
    for (int i = 0; i < 20; ++i) accents += "\xc3\xa9";
    // Twenty characters of two bytes are 40 bytes; the 24 kept are twelve whole ones.
    EXPECT_EQ(CleanName(accents).size(), 24u);
    // The leading space moves each character to an odd offset, yet twelve whole ones still come
    // out.
    EXPECT_EQ(CleanName(" " + accents).size(), 24u);
    auto [a, b] = Matched();
    Join(a, "   ");
    Join(b, "Bob");
    // CleanName itself returns an empty string for blanks; the fallback name is supplied by the
    // zone.
    EXPECT_EQ(b.link->Last("SERVER.USER.JOINED")->params.GetUtfString("ENEMY_NAME"), "Player");
}

TEST_F(ZoneTest, LeavingMidSetUpKicksTheOtherButNotOnceTheRoomIsDone) {
    {
        auto [a, b] = Pair();
        zone->OnClosed(a.id, "gone");
        EXPECT_TRUE(b.link->closed);
        // The Kick must be the last message, so the notice that the opponent left reaches the
        // client before it.
        EXPECT_EQ(b.link->got.back().kind, MsgKind::Kick);
        EXPECT_EQ(b.link->Count("SERVER.USER.LEFT"), 1);
    }
    {
        auto [a, b] = Pair();
        zone->OnMessage(a.id, Ext("CLIENT.READY", {}, a.room), now);
        zone->OnMessage(b.id, Ext("CLIENT.READY", {}, b.room), now);
        zone->OnClosed(a.id, "gone to battle");
        EXPECT_FALSE(b.link->closed);
    }
    {
        // A partner who was paired but never joined: the waiting player is not left hanging.
        auto [a, b] = Matched();
        Join(a, "Ann");
        zone->OnClosed(b.id, "gone");
        EXPECT_TRUE(a.link->closed);
    }
}

TEST_F(ZoneTest, TimeoutsAndTheRateLimitEndConnections) {
    config.loginTimeout = 1;
    config.idleTimeout = 5;
    config.rateLimit = 10;
    config.rateBurst = 20;
    Make();
    Player silent = Open();
    Player idle = Open();
    Login(idle);
    now = 1.5;
    zone->Tick(now);
    EXPECT_TRUE(silent.link->closed);
    EXPECT_EQ(silent.link->got.back().a, "no login in time");
    EXPECT_FALSE(idle.link->closed);
    now = 6;
    zone->Tick(now);
    EXPECT_TRUE(idle.link->closed);
    EXPECT_EQ(idle.link->got.back().a, "idle too long");
    Player flood = Open();
    Login(flood);
    Message ping;
    ping.kind = MsgKind::Ping;
    // The login already counts towards the burst: with 19 pings that is 20 messages, exactly
    // rateBurst. The clock does not move, so no allowance is regained and the two further pings go
    // over.
    for (int i = 0; i < 19; ++i) zone->OnMessage(flood.id, ping, now);
    EXPECT_FALSE(flood.link->closed);
    zone->OnMessage(flood.id, ping, now);
    zone->OnMessage(flood.id, ping, now);
    EXPECT_TRUE(flood.link->closed);
    // At the allowed rate it never trips.
    Player steady = Open();
    Login(steady);
    // Ten pings a second equals rateLimit, and 200 of them are ten times the burst, so this passes
    // only if the allowance refills as time goes by.
    for (int i = 0; i < 200; ++i) {
        now += 0.1;
        zone->OnMessage(steady.id, ping, now);
    }
    EXPECT_FALSE(steady.link->closed);
}

TEST_F(ZoneTest, UdpChannelIsBoundToTheTokenAndTheLoginsAddress) {
    Player p = Open();
    Login(p);
    // Returns the zone's reply datagram; an empty string means it did not answer.
    auto send = [&](const std::string& address, uint16_t port, uint64_t token, host::net::UdpKind kind) {
        std::string d = host::net::EncodeDatagram({token, 1, kind});
        return zone->OnDatagram(address, port, reinterpret_cast<const uint8_t*>(d.data()), d.size());
    };
    // The two bad attempts come before the good one, while no port is bound yet, so they fail on
    // the token and the address alone.
    EXPECT_TRUE(send("127.0.0.1", 5000, p.token + 1, host::net::UdpKind::Init).empty());  // another token
    EXPECT_TRUE(send("127.0.0.2", 5000, p.token, host::net::UdpKind::Init).empty());      // another address
    std::string ok = send("127.0.0.1", 5000, p.token, host::net::UdpKind::Init);
    host::net::Datagram d;
    std::string error;
    ASSERT_TRUE(host::net::DecodeDatagram(reinterpret_cast<const uint8_t*>(ok.data()), ok.size(), d, error));
    EXPECT_EQ(d.kind, host::net::UdpKind::InitOk);
    EXPECT_TRUE(send("127.0.0.1", 5001, p.token, host::net::UdpKind::Init).empty());  // bound to port 5000 now
    std::string junk = "\x01\x02";
    // Sent from the bound address and port, so only the contents can be the reason for silence.
    EXPECT_TRUE(zone->OnDatagram("127.0.0.1", 5000, reinterpret_cast<const uint8_t*>(junk.data()), junk.size()).empty());
}

TEST_F(ZoneTest, ShutdownKicksEveryone) {
    auto [a, b] = Pair();
    zone->CloseAll("server shutting down");
    EXPECT_TRUE(a.link->closed && b.link->closed);
    EXPECT_EQ(a.link->got.back().a, "server shutting down");
}
