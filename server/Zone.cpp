#include "server/Zone.h"

#include <algorithm>
#include <cctype>
#include <deque>

namespace server {

namespace {

// The command and parameter names the game's client speaks.
constexpr const char* kValidate = "CLIENT.VALIDATE";
constexpr const char* kAllow = "SERVER.ALLOW.CONNECTION";
constexpr const char* kJoined = "CLIENT.JOINED";
constexpr const char* kUserJoined = "SERVER.USER.JOINED";
constexpr const char* kUserLeft = "SERVER.USER.LEFT";
constexpr const char* kTime = "SERVER.TIME";
constexpr const char* kErrorCode = "ERROR.CODE";

// Codes of the validation answer, as the client reads them.
constexpr int kAllowed = -1;
constexpr int kServerDown = 0;
constexpr int kUpdateRequired = 1;
constexpr int kRefused = 2;

// A placement cell: quad 0..3, column and row 0..sides-1, and a troop kind: an ordinary troop
// 1..28 or a boss 1000..1004.
bool ValidCell(const Params& in, int sides, Params& out) {
    int32_t quad = 0, army = 0, column = 0, row = 0;
    if (!in.TryGetInt("QUAD_ID", quad) || !in.TryGetInt("ARMY_ID", army) || !in.TryGetInt("COLUMN", column) ||
        !in.TryGetInt("ROW", row))
        return false;
    if (quad < 0 || quad > 3 || column < 0 || column >= sides || row < 0 || row >= sides) return false;
    if (!((army >= 1 && army <= 28) || (army >= 1000 && army <= 1004))) return false;
    out.PutInt("QUAD_ID", quad);
    out.PutInt("ARMY_ID", army);
    out.PutInt("COLUMN", column);
    out.PutInt("ROW", row);
    return true;
}

struct Relay {
    const char* client;
    const char* server;
    bool cell;  // carries a placement cell
};
constexpr Relay kRelays[] = {
    {"CLIENT.ADD_ARMY", "SERVER.ADD_ARMY", true},
    {"CLIENT.REMOVE_ARMY", "SERVER.REMOVE_ARMY", true},
    {"CLIENT.READY", "SERVER.READY", false},
    {"CLIENT.CLEAR_ARMY", "SERVER.CLEAR_ARMY", false},
};

class LocalDirectory : public RoomDirectory {
public:
    std::string TakeWaitingRoom() override {
        if (waiting_.empty()) return {};
        std::string name = waiting_.front();
        waiting_.pop_front();
        return name;
    }
    void AddWaitingRoom(const std::string& name) override { waiting_.push_back(name); }
    void RemoveRoom(const std::string& name) override {
        waiting_.erase(std::remove(waiting_.begin(), waiting_.end(), name), waiting_.end());
    }

private:
    std::deque<std::string> waiting_;
};

}  // namespace

std::unique_ptr<RoomDirectory> MakeLocalDirectory() { return std::make_unique<LocalDirectory>(); }

std::string CleanName(const std::string& raw) {
    std::string s;
    for (char c : raw) {
        auto u = static_cast<unsigned char>(c);
        // Control bytes never reach the other player's screen; UTF-8 bytes (>= 0x80) pass.
        if (u < 0x20 || u == 0x7f) continue;
        s.push_back(c);
    }
    size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    s = s.substr(b, s.find_last_not_of(' ') - b + 1);
    if (s.size() > kMaxName) {
        s.resize(kMaxName);
        // Do not leave half a UTF-8 character at the cut: find where the last one starts and
        // drop it when it needs more bytes than are left.
        size_t start = s.size();
        while (start > 0 && (static_cast<unsigned char>(s[start - 1]) & 0xC0) == 0x80) --start;
        if (start > 0) {
            auto lead = static_cast<unsigned char>(s[start - 1]);
            size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            if (s.size() - (start - 1) < need) s.resize(start - 1);
        }
    }
    return s;
}

bool CompareVersions(const std::string& a, const std::string& b, int& order) {
    auto split = [](const std::string& v, std::vector<long>& out) {
        if (v.empty() || v.size() > 32) return false;
        long cur = -1;
        for (char c : v) {
            if (c == '.') {
                if (cur < 0) return false;
                out.push_back(cur);
                cur = -1;
            } else if (std::isdigit(static_cast<unsigned char>(c))) {
                cur = (cur < 0 ? 0 : cur) * 10 + (c - '0');
                if (cur > 1000000) return false;
            } else {
                return false;
            }
        }
        if (cur < 0) return false;
        out.push_back(cur);
        return true;
    };
    std::vector<long> x, y;
    if (!split(a, x) || !split(b, y)) return false;
    size_t n = std::max(x.size(), y.size());
    x.resize(n, 0);
    y.resize(n, 0);
    order = x < y ? -1 : (y < x ? 1 : 0);
    return true;
}

struct Zone::Peer {
    int id = 0;
    std::shared_ptr<Link> link;
    std::string address;
    double openedAt = 0, lastSeen = 0;
    bool loggedIn = false, validated = false, closing = false;
    std::string name;  // guest name until CLIENT.JOINED
    uint64_t token = 0;
    bool udpBound = false;
    uint16_t udpPort = 0;
    std::string assignedRoom;  // from validation; the only room this peer may join
    int roomId = -1;           // joined
    double tokens = 0;         // rate limit bucket
    double bucketAt = 0;
};

struct Zone::Room {
    int id = 0;
    std::string name;
    double createdAt = 0;
    int members[2] = {0, 0};  // peer ids reserved by validation, 0 when free
    bool joined[2] = {false, false};
    bool named[2] = {false, false};
    std::string names[2];
    bool announced = false;
    bool ready[2] = {false, false};
    int timeLeft = 0;
    double nextTimeAt = 0;
    bool done = false;  // countdown over or both ready: a leaving player no longer hurts
    int64_t seed = 0;

    int Slot(int peerId) const { return members[0] == peerId ? 0 : (members[1] == peerId ? 1 : -1); }
};

Zone::Zone(const Config& config, std::unique_ptr<RoomDirectory> directory, LogFn log, uint64_t seed)
    : config_(config), directory_(std::move(directory)), log_(std::move(log)) {
    if (seed == 0) {
        std::random_device entropy;
        seed = (static_cast<uint64_t>(entropy()) << 32) ^ entropy();
    }
    rng_.seed(seed);
    if (!directory_) directory_ = MakeLocalDirectory();
}

Zone::~Zone() = default;

Zone::Peer* Zone::PeerById(int id) {
    auto it = peers_.find(id);
    return it == peers_.end() ? nullptr : it->second.get();
}

Zone::Room* Zone::RoomOf(const Peer& p) {
    auto it = rooms_.find(p.roomId);
    return it == rooms_.end() ? nullptr : it->second.get();
}

int Zone::OnOpen(std::shared_ptr<Link> link, double now) {
    auto p = std::make_unique<Peer>();
    p->id = nextPeerId_++;
    p->link = std::move(link);
    p->address = p->link->Address();
    p->openedAt = p->lastSeen = p->bucketAt = now;
    p->tokens = config_.rateBurst;
    int id = p->id;
    ++stats_.connections;
    Peer& ref = *p;
    peers_.emplace(id, std::move(p));
    if (static_cast<int>(peers_.size()) > config_.maxClients) {
        Kick(ref, "server full");
        return id;
    }
    if (config_.logLevel != "quiet") log_("connection " + std::to_string(id) + " from " + ref.address + " opened");
    return id;
}

void Zone::Kick(Peer& p, const std::string& reason) {
    if (p.closing) return;
    p.closing = true;
    ++stats_.kicked;
    Message m;
    m.kind = host::net::MsgKind::Kick;
    m.a = reason;
    p.link->Send(m);
    p.link->Close(reason);
}

void Zone::Refuse(Peer& p, const char* why) {
    ++stats_.refused;
    if (config_.logLevel == "debug") log_("connection " + std::to_string(p.id) + ": refused message: " + why);
}

void Zone::SendResponse(Peer& p, const char* cmd, Params params) {
    Message m;
    m.kind = host::net::MsgKind::ExtResponse;
    m.a = cmd;
    m.params = std::move(params);
    p.link->Send(m);
}

void Zone::OnMessage(int id, const Message& m, double now) {
    Peer* p = PeerById(id);
    if (!p || p->closing) return;
    p->lastSeen = now;
    // Token bucket: rateLimit a second, up to rateBurst at once. A flood ends the connection.
    p->tokens = std::min<double>(config_.rateBurst, p->tokens + (now - p->bucketAt) * config_.rateLimit);
    p->bucketAt = now;
    if (p->tokens < 1.0) {
        if (config_.logLevel != "quiet") log_("connection " + std::to_string(id) + ": over the message rate");
        Kick(*p, "too many messages");
        return;
    }
    p->tokens -= 1.0;
    using host::net::MsgKind;
    switch (m.kind) {
        case MsgKind::Login: HandleLogin(*p, m); break;
        case MsgKind::JoinRoom: HandleJoinRoom(*p, m); break;
        case MsgKind::ExtRequest:
            if (!p->loggedIn) {
                Refuse(*p, "request before login");
            } else if (m.toRoom) {
                HandleRoomRequest(*p, m);
            } else {
                HandleZoneRequest(*p, m);
            }
            break;
        case MsgKind::Ping: {
            Message pong;
            pong.kind = MsgKind::Pong;
            p->link->Send(pong);
            break;
        }
        default: Refuse(*p, "server-side message kind from a client"); break;
    }
}

void Zone::HandleLogin(Peer& p, const Message& m) {
    Message out;
    if (p.loggedIn) {
        out.kind = host::net::MsgKind::LoginError;
        out.a = "Already logged in";
    } else if (m.a != config_.zone) {
        out.kind = host::net::MsgKind::LoginError;
        out.a = "Zone " + CleanName(m.a) + " does not exist";
    } else {
        // Guests only: the name and password the client sends are not an identity.
        p.loggedIn = true;
        p.name = "Guest#" + std::to_string(p.id);
        do p.token = rng_(); while (p.token == 0 || peersByToken_.count(p.token));
        peersByToken_[p.token] = p.id;
        ++stats_.logins;
        out.kind = host::net::MsgKind::LoginOk;
        out.userId = p.id;
        out.a = p.name;
        out.token = p.token;
    }
    p.link->Send(out);
}

void Zone::HandleZoneRequest(Peer& p, const Message& m) {
    if (m.a != kValidate) {
        Refuse(p, "unknown zone request");
        return;
    }
    if (p.validated) {
        Refuse(p, "validated twice");
        return;
    }
    std::string store, version;
    Params answer;
    int code = kAllowed;
    int order = 0;
    if (config_.maintenance) {
        code = kServerDown;
    } else if (!m.params.TryGetUtfString("STORE", store) || !m.params.TryGetUtfString("VERSION", version) ||
               (store != "amazon" && store != "apple" && store != "google")) {
        code = kRefused;
    } else if (!CompareVersions(version, config_.minVersion, order)) {
        code = kRefused;
    } else if (order < 0) {
        code = kUpdateRequired;
    }
    answer.PutInt(kErrorCode, code);
    if (code == kAllowed) {
        p.validated = true;
        // The pairing queue: the oldest room with one player waiting, else a new room.
        std::string name = directory_->TakeWaitingRoom();
        auto it = roomsByName_.find(name);
        Room* room = it == roomsByName_.end() ? nullptr : rooms_[it->second].get();
        if (room && room->members[1] == 0 && room->members[0] != 0) {
            room->members[1] = p.id;
            if (config_.logLevel != "quiet")
                log_("room " + room->name + ": paired connections " + std::to_string(room->members[0]) + " and " +
                     std::to_string(p.id));
        } else {
            auto r = std::make_unique<Room>();
            r->id = nextRoomId_++;
            r->name = "Room_" + std::to_string(r->id);
            r->members[0] = p.id;
            r->seed = static_cast<int64_t>(rng_() >> 1);
            room = r.get();
            roomsByName_[r->name] = r->id;
            rooms_.emplace(r->id, std::move(r));
            directory_->AddWaitingRoom(room->name);
            ++stats_.rooms;
            if (config_.logLevel != "quiet")
                log_("room " + room->name + ": created for connection " + std::to_string(p.id));
        }
        room->createdAt = room->createdAt == 0 ? p.lastSeen : room->createdAt;
        p.assignedRoom = room->name;
        answer.PutUtfString("ROOM", room->name);
    }
    if (config_.logLevel == "debug")
        log_("connection " + std::to_string(p.id) + ": validation " + store + " " + CleanName(version) + " -> " +
             std::to_string(code));
    SendResponse(p, kAllow, std::move(answer));
}

void Zone::HandleJoinRoom(Peer& p, const Message& m) {
    Message out;
    out.kind = host::net::MsgKind::RoomJoinError;
    auto it = roomsByName_.find(m.a);
    Room* room = it == roomsByName_.end() ? nullptr : rooms_[it->second].get();
    if (!p.loggedIn) {
        out.a = "Not logged in";
    } else if (p.roomId >= 0) {
        out.a = "Already in a room";
    } else if (!room || m.a != p.assignedRoom || room->Slot(p.id) < 0) {
        // Rooms are entered only where the pairing put the player.
        out.a = "Room " + CleanName(m.a) + " is not yours to join";
    } else {
        room->joined[room->Slot(p.id)] = true;
        p.roomId = room->id;
        out.kind = host::net::MsgKind::RoomJoined;
        out.roomId = room->id;
        out.a = room->name;
    }
    p.link->Send(out);
}

void Zone::HandleRoomRequest(Peer& p, const Message& m) {
    Room* room = RoomOf(p);
    if (!room || room->id != m.roomId) {
        Refuse(p, "room message from outside the room");
        return;
    }
    int slot = room->Slot(p.id);
    int other = 1 - slot;
    if (m.a == kJoined) {
        std::string name;
        if (room->named[slot] || !m.params.TryGetUtfString("NAME", name)) {
            Refuse(p, "bad CLIENT.JOINED");
            return;
        }
        name = CleanName(name);
        room->names[slot] = name.empty() ? "Player" : name;
        room->named[slot] = true;
        if (room->named[other] && room->joined[other]) Announce(*room);
        return;
    }
    for (const Relay& relay : kRelays) {
        if (m.a != relay.client) continue;
        if (!room->announced || room->done) {
            Refuse(p, "set-up message outside the set-up");
            return;
        }
        Params out;
        if (relay.cell && !ValidCell(m.params, config_.gridSides, out)) {
            Refuse(p, "placement out of range");
            return;
        }
        if (std::string(relay.client) == "CLIENT.READY") {
            if (room->ready[slot]) return;
            room->ready[slot] = true;
            if (room->ready[other]) room->done = true;
        }
        Peer* to = PeerById(room->members[other]);
        if (to && !to->closing) {
            SendResponse(*to, relay.server, std::move(out));
            ++stats_.relayed;
        }
        return;
    }
    Refuse(p, "unknown room request");
}

void Zone::Announce(Room& r) {
    r.announced = true;
    r.timeLeft = config_.setupSeconds;
    r.nextTimeAt = 0;  // the first SERVER.TIME goes out on the next tick
    for (int s = 0; s < 2; ++s) {
        Peer* p = PeerById(r.members[s]);
        if (!p) continue;
        Params params;
        // Each player hears the other's id: the client ignores an announcement of itself.
        params.PutInt("PLAYER.ID", r.members[1 - s]);
        params.PutUtfString("NAME", r.names[s]);
        params.PutUtfString("ENEMY_NAME", r.names[1 - s]);
        params.PutLong("SEED", r.seed);
        SendResponse(*p, kUserJoined, std::move(params));
    }
    if (config_.logLevel != "quiet")
        log_("room " + r.name + ": set-up started, seed " + std::to_string(r.seed));
}

void Zone::LeaveRoom(Peer& p, const std::string& why) {
    // A reserved place counts as well as a joined one: the partner may still be on its way.
    auto it = roomsByName_.find(p.assignedRoom);
    if (it == roomsByName_.end()) return;
    Room* room = rooms_[it->second].get();
    int slot = room->Slot(p.id);
    if (slot < 0) return;
    room->members[slot] = 0;
    p.roomId = -1;
    int otherId = room->members[1 - slot];
    Peer* other = PeerById(otherId);
    if (other && !room->done) {
        Params params;
        params.PutInt("PLAYER.ID", p.id);
        SendResponse(*other, kUserLeft, std::move(params));
        Kick(*other, "opponent left");
    }
    CloseRoom(room->id, why);
}

void Zone::CloseRoom(int roomId, const std::string& why) {
    auto it = rooms_.find(roomId);
    if (it == rooms_.end()) return;
    Room& r = *it->second;
    directory_->RemoveRoom(r.name);
    for (int id : r.members) {
        Peer* p = PeerById(id);
        if (p) {
            p->roomId = -1;
            p->assignedRoom.clear();
        }
    }
    if (config_.logLevel != "quiet") log_("room " + r.name + ": closed (" + why + ")");
    roomsByName_.erase(r.name);
    rooms_.erase(it);
}

void Zone::OnClosed(int id, const std::string& reason) {
    auto it = peers_.find(id);
    if (it == peers_.end()) return;
    Peer& p = *it->second;
    LeaveRoom(p, "connection " + std::to_string(id) + " left");
    if (p.token) peersByToken_.erase(p.token);
    if (config_.logLevel != "quiet")
        log_("connection " + std::to_string(id) + " from " + p.address + " closed (" + reason + ")");
    peers_.erase(it);
}

std::string Zone::OnDatagram(const std::string& address, uint16_t port, const uint8_t* data, size_t size) {
    host::net::Datagram d;
    std::string error;
    if (!host::net::DecodeDatagram(data, size, d, error)) return {};
    auto it = peersByToken_.find(d.token);
    if (it == peersByToken_.end()) return {};
    Peer* p = PeerById(it->second);
    // The channel belongs to the login's address; once bound, to that one port as well.
    if (!p || p->closing || p->address != address) return {};
    if (p->udpBound && p->udpPort != port) return {};
    if (d.kind == host::net::UdpKind::Init) {
        p->udpBound = true;
        p->udpPort = port;
        host::net::Datagram answer = d;
        answer.kind = host::net::UdpKind::InitOk;
        return host::net::EncodeDatagram(answer);
    }
    return {};
}

void Zone::Tick(double now) {
    std::vector<int> late;
    for (auto& entry : peers_) {
        Peer& p = *entry.second;
        if (p.closing) continue;
        if (!p.loggedIn && now - p.openedAt > config_.loginTimeout) {
            late.push_back(p.id);
        } else if (now - p.lastSeen > config_.idleTimeout) {
            late.push_back(-p.id);
        }
    }
    for (int id : late) {
        Peer* p = PeerById(id < 0 ? -id : id);
        if (p) Kick(*p, id < 0 ? "idle too long" : "no login in time");
    }
    std::vector<int> expired;
    for (auto& entry : rooms_) {
        Room& r = *entry.second;
        if (r.createdAt > 0 && now - r.createdAt > config_.roomTimeout) {
            expired.push_back(r.id);
            continue;
        }
        if (!r.announced || r.timeLeft < 0 || now < r.nextTimeAt) continue;
        r.timeLeft -= r.nextTimeAt == 0 ? 0 : 1;
        r.nextTimeAt = now + 1.0;
        if (r.timeLeft < 0) continue;
        Params params;
        params.PutInt("TIME", r.timeLeft);
        for (int id : r.members) {
            Peer* p = PeerById(id);
            if (p && !p->closing) SendResponse(*p, kTime, params);
        }
        if (r.timeLeft == 0) r.done = true;
    }
    for (int id : expired) {
        Room* r = rooms_[id].get();
        int members[2] = {r->members[0], r->members[1]};
        CloseRoom(id, "timed out");
        for (int m : members) {
            Peer* p = PeerById(m);
            if (p) Kick(*p, "room timed out");
        }
    }
}

void Zone::CloseAll(const std::string& reason) {
    for (auto& entry : peers_) Kick(*entry.second, reason);
}

}  // namespace server
