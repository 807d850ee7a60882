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

// The kinds of room traffic between server processes (Zone::OnPost): from a stand-in room to
// the room's owner, and back. Each carries one wire message.
constexpr char kPostJoined = 'J';   // the stand-in's player is in and named (NAME, USER, SERVER)
constexpr char kPostSetUp = 'R';    // a checked set-up message of that player, as it sent it
constexpr char kPostLeft = 'L';     // that player left
constexpr char kPostDeliver = 'D';  // owner to stand-in: a message for the stand-in's player
constexpr char kPostKick = 'K';     // owner to stand-in: kick the player (a kick message)
constexpr char kPostClosed = 'C';   // owner to stand-in: the room is over, forget it

// Marks the place of a player held by another process.
constexpr int kRemoteMember = -1;

// A stand-in's word to the owner that its player, user `id`, left.
Message LeftMessage(int id) {
    Message m;
    m.kind = host::net::MsgKind::ExtRequest;
    m.params.PutInt("USER", id);
    return m;
}

class LocalDirectory : public RoomDirectory {
public:
    void Pair(const std::string& fresh, PairFn done) override {
        Paired answer;
        if (waiting_.empty()) {
            waiting_.push_back(fresh);
        } else {
            answer.room = waiting_.front();
            waiting_.pop_front();
        }
        done(answer);
    }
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
    // A room shared with another server process: `remote` is the slot of the player held
    // there, by process `remoteServer`, with user id `remoteId`; -1 when both are here. A
    // stand-in is this process's side of a room owned there: its player is in slot 1 and
    // everything it says goes to the owner.
    int remote = -1;
    std::string remoteServer;
    int remoteId = 0;
    bool standIn = false;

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
    nextPeerId_ = directory_->FirstUserId();
    directory_->onPost = [this](const std::string& bytes) { OnPost(bytes); };
}

Zone::~Zone() = default;

Zone::Peer* Zone::PeerById(int id) {
    auto it = peers_.find(id);
    return it == peers_.end() ? nullptr : it->second.get();
}

Zone::Room* Zone::RoomByName(const std::string& name) {
    auto it = roomsByName_.find(name);
    return it == roomsByName_.end() ? nullptr : rooms_[it->second].get();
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
    if (config_.logLevel == "debug")
        log_("connection " + std::to_string(p.id) + ": validation " + store + " " + CleanName(version) + " -> " +
             std::to_string(code));
    if (code != kAllowed) {
        answer.PutInt(kErrorCode, code);
        SendResponse(p, kAllow, std::move(answer));
        return;
    }
    p.validated = true;
    // The pairing queue: the oldest room with one player waiting, else a new room. The name of
    // a new room carries the process's name when several share the queue.
    int freshId = nextRoomId_++;
    std::string self = directory_->Self();
    std::string fresh = "Room_" + (self.empty() ? "" : self + "_") + std::to_string(freshId);
    int id = p.id;
    directory_->Pair(fresh, [this, id, freshId, fresh](const RoomDirectory::Paired& paired) {
        FinishValidation(id, freshId, fresh, paired);
    });
}

void Zone::FinishValidation(int peerId, int freshId, const std::string& fresh, const RoomDirectory::Paired& paired) {
    Peer* p = PeerById(peerId);
    Params answer;
    if (paired.failed) {
        if (!p) return;
        p->validated = false;
        if (config_.logLevel != "quiet") log_("connection " + std::to_string(peerId) + ": the room directory did not answer");
        answer.PutInt(kErrorCode, kServerDown);
        SendResponse(*p, kAllow, std::move(answer));
        return;
    }
    std::string owner = paired.owner == directory_->Self() ? std::string() : paired.owner;
    Room* room = nullptr;
    if (paired.room.empty()) {
        // Recorded as waiting. A player gone during the question leaves nothing to wait for.
        if (!p) {
            directory_->RemoveRoom(fresh);
            return;
        }
        auto r = std::make_unique<Room>();
        r->id = freshId;
        r->name = fresh;
        r->members[0] = p->id;
        r->seed = static_cast<int64_t>(rng_() >> 1);
        room = r.get();
        roomsByName_[r->name] = r->id;
        rooms_.emplace(r->id, std::move(r));
        ++stats_.rooms;
        if (config_.logLevel != "quiet") log_("room " + room->name + ": created for connection " + std::to_string(p->id));
    } else if (owner.empty()) {
        room = RoomByName(paired.room);
        if (!room || room->standIn || room->members[1] != 0 || room->members[0] == 0) {
            // The room went while the directory answered: ask again (that entry is gone now).
            if (!p) return;
            directory_->Pair(fresh, [this, peerId, freshId, fresh](const RoomDirectory::Paired& again) {
                FinishValidation(peerId, freshId, fresh, again);
            });
            return;
        }
        room->members[1] = peerId;
        if (!p) {
            // Its place was taken for a player who has gone since: the waiting one hears so.
            Params left;
            left.PutInt("PLAYER.ID", peerId);
            SendTo(*room, 0, kUserLeft, std::move(left));
            KickSlot(*room, 0, "opponent left");
            CloseRoom(room->id, "connection " + std::to_string(peerId) + " left");
            return;
        }
        if (config_.logLevel != "quiet")
            log_("room " + room->name + ": paired connections " + std::to_string(room->members[0]) + " and " +
                 std::to_string(peerId));
    } else {
        // The room lives in another process: this one keeps a stand-in for its player.
        if (!p) {
            Post(owner, kPostLeft, paired.room, LeftMessage(peerId));
            return;
        }
        auto r = std::make_unique<Room>();
        r->id = freshId;
        r->name = paired.room;
        r->members[0] = kRemoteMember;
        r->members[1] = peerId;
        r->standIn = true;
        r->remote = 0;
        r->remoteServer = owner;
        room = r.get();
        roomsByName_[r->name] = r->id;
        rooms_.emplace(r->id, std::move(r));
        if (config_.logLevel != "quiet")
            log_("room " + room->name + ": paired connection " + std::to_string(peerId) + " with a player of server " +
                 owner);
    }
    room->createdAt = room->createdAt == 0 ? p->lastSeen : room->createdAt;
    p->assignedRoom = room->name;
    answer.PutInt(kErrorCode, kAllowed);
    answer.PutUtfString("ROOM", room->name);
    SendResponse(*p, kAllow, std::move(answer));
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
        if (room->standIn) {
            Message joined;
            joined.kind = host::net::MsgKind::ExtRequest;
            joined.a = kJoined;
            joined.params.PutUtfString("NAME", room->names[slot]);
            joined.params.PutInt("USER", p.id);
            joined.params.PutUtfString("SERVER", directory_->Self());
            Post(room->remoteServer, kPostJoined, room->name, joined);
        } else if (room->named[other] && room->joined[other]) {
            Announce(*room);
        }
        return;
    }
    if (room->standIn) {
        // Checked here as well, so nothing out of range travels; the owner keeps the set-up's
        // state and decides the rest.
        for (const Relay& relay : kRelays) {
            if (m.a != relay.client) continue;
            Message out;
            out.kind = host::net::MsgKind::ExtRequest;
            out.a = relay.client;
            if (relay.cell && !ValidCell(m.params, config_.gridSides, out.params)) {
                Refuse(p, "placement out of range");
                return;
            }
            Post(room->remoteServer, kPostSetUp, room->name, out);
            return;
        }
        Refuse(p, "unknown room request");
        return;
    }
    if (const char* why = RelaySetUp(*room, slot, m)) Refuse(p, why);
}

// A set-up message of the player in `slot`, here or in a stand-in: checked, then passed to the
// other player. Returns why it was refused, or null.
const char* Zone::RelaySetUp(Room& r, int slot, const Message& m) {
    for (const Relay& relay : kRelays) {
        if (m.a != relay.client) continue;
        if (!r.announced || r.done) return "set-up message outside the set-up";
        Params out;
        if (relay.cell && !ValidCell(m.params, config_.gridSides, out)) return "placement out of range";
        if (std::string(relay.client) == "CLIENT.READY") {
            if (r.ready[slot]) return nullptr;
            r.ready[slot] = true;
            if (r.ready[1 - slot]) r.done = true;
        }
        SendTo(r, 1 - slot, relay.server, std::move(out));
        ++stats_.relayed;
        return nullptr;
    }
    return "unknown room request";
}

void Zone::SendTo(Room& r, int slot, const char* cmd, Params params) {
    if (slot == r.remote) {
        Message m;
        m.kind = host::net::MsgKind::ExtResponse;
        m.a = cmd;
        m.params = std::move(params);
        Post(r.remoteServer, kPostDeliver, r.name, m);
        return;
    }
    Peer* to = PeerById(r.members[slot]);
    if (to && !to->closing) SendResponse(*to, cmd, std::move(params));
}

void Zone::KickSlot(Room& r, int slot, const std::string& reason) {
    if (slot == r.remote) {
        Message m;
        m.kind = host::net::MsgKind::Kick;
        m.a = reason;
        Post(r.remoteServer, kPostKick, r.name, m);
        return;
    }
    if (Peer* p = PeerById(r.members[slot])) Kick(*p, reason);
}

// Room traffic to another process: the kind, the room's name and a line feed, then the message
// as the wire encodes it.
void Zone::Post(const std::string& to, char kind, const std::string& room, const Message& m) {
    std::string payload;
    if (to.empty() || !host::net::EncodePayload(m, payload)) return;
    std::string bytes;
    bytes.reserve(room.size() + 2 + payload.size());
    bytes.push_back(kind);
    bytes += room;
    bytes.push_back('\n');
    bytes += payload;
    directory_->Post(to, bytes);
}

void Zone::OnPost(const std::string& bytes) {
    size_t nl = bytes.find('\n');
    if (nl == std::string::npos || nl < 2) return;
    char kind = bytes[0];
    std::string name = bytes.substr(1, nl - 1);
    Message m;
    std::string error;
    if (!host::net::DecodePayload(reinterpret_cast<const uint8_t*>(bytes.data()) + nl + 1, bytes.size() - nl - 1, m,
                                  error))
        return;
    Room* r = RoomByName(name);
    bool owned = r && !r->standIn, standIn = r && r->standIn;
    switch (kind) {
        case kPostJoined: {
            std::string from = m.params.GetUtfString("SERVER"), clean = CleanName(m.params.GetUtfString("NAME"));
            if (!owned || r->remote >= 0 || r->members[1] != 0) {
                // The room went before its second player arrived.
                Message kick;
                kick.kind = host::net::MsgKind::Kick;
                kick.a = "opponent left";
                Post(from, kPostKick, name, kick);
                return;
            }
            r->remote = 1;
            r->remoteServer = from;
            r->remoteId = m.params.GetInt("USER", 0);
            r->members[1] = kRemoteMember;
            r->joined[1] = r->named[1] = true;
            r->names[1] = clean.empty() ? "Player" : clean;
            if (config_.logLevel != "quiet")
                log_("room " + r->name + ": paired connection " + std::to_string(r->members[0]) +
                     " with a player of server " + from);
            if (r->named[0] && r->joined[0]) Announce(*r);
            return;
        }
        case kPostSetUp:
            if (owned && r->remote >= 0) RelaySetUp(*r, r->remote, m);
            return;
        case kPostLeft: {
            if (!owned) return;
            // The second place was promised or taken by a player of another process.
            int here = r->remote >= 0 ? 1 - r->remote : 0;
            int gone = m.params.GetInt("USER", r->remoteId);
            r->remote = -1;
            r->members[1 - here] = 0;
            if (!r->done && PeerById(r->members[here])) {
                Params left;
                left.PutInt("PLAYER.ID", gone);
                SendTo(*r, here, kUserLeft, std::move(left));
                KickSlot(*r, here, "opponent left");
            }
            CloseRoom(r->id, "the player of another server left", false);
            return;
        }
        case kPostDeliver: {
            if (!standIn || m.kind != host::net::MsgKind::ExtResponse) return;
            Peer* to = PeerById(r->members[1]);
            if (to && !to->closing) to->link->Send(m);
            return;
        }
        case kPostKick: {
            if (!standIn) return;
            int id = r->members[1];
            CloseRoom(r->id, "kicked by its owner", false);
            if (Peer* to = PeerById(id)) Kick(*to, CleanName(m.a));
            return;
        }
        case kPostClosed:
            if (standIn) CloseRoom(r->id, "closed by its owner", false);
            return;
        default: return;
    }
}

void Zone::Announce(Room& r) {
    r.announced = true;
    r.timeLeft = config_.setupSeconds;
    r.nextTimeAt = 0;  // the first SERVER.TIME goes out on the next tick
    for (int s = 0; s < 2; ++s) {
        Params params;
        // Each player hears the other's id: the client ignores an announcement of itself.
        params.PutInt("PLAYER.ID", r.remote == 1 - s ? r.remoteId : r.members[1 - s]);
        params.PutUtfString("NAME", r.names[s]);
        params.PutUtfString("ENEMY_NAME", r.names[1 - s]);
        params.PutLong("SEED", r.seed);
        SendTo(r, s, kUserJoined, std::move(params));
    }
    if (config_.logLevel != "quiet")
        log_("room " + r.name + ": set-up started, seed " + std::to_string(r.seed));
}

void Zone::LeaveRoom(Peer& p, const std::string& why) {
    // A reserved place counts as well as a joined one: the partner may still be on its way.
    Room* room = RoomByName(p.assignedRoom);
    if (!room) return;
    int slot = room->Slot(p.id);
    if (slot < 0) return;
    room->members[slot] = 0;
    p.roomId = -1;
    int other = 1 - slot;
    // A stand-in's owner decides what the other player hears.
    if (room->standIn) {
        Post(room->remoteServer, kPostLeft, room->name, LeftMessage(p.id));
    } else if (!room->done && (other == room->remote || PeerById(room->members[other]))) {
        Params params;
        params.PutInt("PLAYER.ID", p.id);
        SendTo(*room, other, kUserLeft, std::move(params));
        KickSlot(*room, other, "opponent left");
    }
    CloseRoom(room->id, why);
}

// `tellOther`: the other process of an owned shared room hears that it is over (not when it
// was that process that ended it).
void Zone::CloseRoom(int roomId, const std::string& why, bool tellOther) {
    auto it = rooms_.find(roomId);
    if (it == rooms_.end()) return;
    Room& r = *it->second;
    if (!r.standIn) directory_->RemoveRoom(r.name);
    if (tellOther && !r.standIn && !r.remoteServer.empty()) Post(r.remoteServer, kPostClosed, r.name, Message());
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
        for (int s = 0; s < 2; ++s) SendTo(r, s, kTime, params);
        if (r.timeLeft == 0) r.done = true;
    }
    for (int id : expired) {
        Room& r = *rooms_[id];
        // The kicks go out first (the connections end later, from the network side).
        // A stand-in's player leaves its owner's room; an owner kicks the other process's player.
        if (r.standIn) Post(r.remoteServer, kPostLeft, r.name, LeftMessage(r.members[1]));
        for (int s = 0; s < 2; ++s)
            if (!(r.standIn && s == r.remote)) KickSlot(r, s, "room timed out");
        CloseRoom(id, "timed out", false);
    }
}

void Zone::CloseAll(const std::string& reason) {
    for (auto& entry : peers_) Kick(*entry.second, reason);
}

}  // namespace server
