#pragma once
// The game's zone and its rooms: every rule of the online server, with no sockets in sight.
//
// The network side (server/Net.cpp) turns each connection into a Link and each decoded frame
// into OnMessage; the zone answers through the links. Everything runs on one thread, so the
// zone takes no locks. Time comes in from outside (Tick), so tests drive it exactly.
//
//   connect -> login (guest, zone name checked) -> CLIENT.VALIDATE (store, version)
//     -> SERVER.ALLOW.CONNECTION with the room to join (the pairing queue assigns it)
//     -> UDP init with the session token, join of that room, CLIENT.JOINED with a name
//     -> both named: SERVER.USER.JOINED to each (with the room's battle seed), SERVER.TIME
//        once a second down to 0; set-up messages relayed to the other player, checked first
//     -> a player leaving before the room is done: the other is kicked ("opponent left")
//
// Nothing a client sends is trusted: the player id is the server's, a room message counts
// only from a member of that room, and every field is checked for type and range.
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/net/Wire.h"
#include "server/Config.h"

namespace server {

using host::net::Message;
using host::net::Params;

// One connection as the zone sees it. Send queues a message; Close ends the connection after
// what is queued (the network side reports the end through Zone::OnClosed, never from Close).
class Link {
public:
    virtual ~Link() = default;
    virtual void Send(const Message& m) = 0;
    virtual void Close(const std::string& reason) = 0;
    // The peer's IP address, as text, for the log and the UDP binding.
    virtual std::string Address() const = 0;
};

// Where waiting players and rooms are recorded: this process's own by default, or one in Redis
// shared by several server processes (server/Redis.h).
class RoomDirectory {
public:
    struct Paired {
        std::string room;   // the room taken; empty when the fresh room was recorded as waiting
        std::string owner;  // the process holding the room taken; empty for this one
        bool failed = false;  // the directory could not be asked
    };
    using PairFn = std::function<void(const Paired&)>;
    using PostFn = std::function<void(const std::string&)>;

    virtual ~RoomDirectory() = default;
    // Takes the oldest room with one player waiting and reserves its second place, or, when
    // nobody waits, records `fresh` (a room of this process) as waiting. `done` runs once with
    // the answer: at once for a local directory, later for a shared one.
    virtual void Pair(const std::string& fresh, PairFn done) = 0;
    // The room is full or gone: nobody may be paired into it any more.
    virtual void RemoveRoom(const std::string& name) = 0;
    // This process's name among the processes sharing the directory; empty when not shared.
    virtual std::string Self() const { return {}; }
    // The first user id this process hands out: shared directories give each process its own
    // range, so the ids two paired players hear of each other never clash.
    virtual int FirstUserId() const { return 1; }
    // Sends `bytes` to the process named `to` (shared directories only).
    virtual void Post(const std::string& /*to*/, const std::string& /*bytes*/) {}
    // Where bytes posted to this process arrive.
    PostFn onPost;
};

std::unique_ptr<RoomDirectory> MakeLocalDirectory();

struct ZoneStats {
    long connections = 0, logins = 0, rooms = 0, relayed = 0, refused = 0, kicked = 0;
};

class Zone {
public:
    using LogFn = std::function<void(const std::string&)>;

    // `seed` 0 draws the session tokens and battle seeds from the system's entropy; tests and
    // fuzzing pass a fixed one.
    Zone(const Config& config, std::unique_ptr<RoomDirectory> directory, LogFn log, uint64_t seed = 0);
    ~Zone();

    // A new connection; returns its id (also the player's user id once logged in).
    int OnOpen(std::shared_ptr<Link> link, double now);
    void OnMessage(int id, const Message& m, double now);
    // The connection ended, for whatever reason. Safe to call more than once.
    void OnClosed(int id, const std::string& reason);
    // A UDP datagram from `address`:`port`. Returns the answer to send back, or an empty
    // string when the datagram is dropped.
    std::string OnDatagram(const std::string& address, uint16_t port, const uint8_t* data, size_t size);
    // Timeouts, rate windows and the set-up countdowns.
    void Tick(double now);
    // Closes every connection with a parting kick (graceful shutdown).
    void CloseAll(const std::string& reason);
    // Room traffic from another server process sharing the directory.
    void OnPost(const std::string& bytes);

    size_t ConnectionCount() const { return peers_.size(); }
    const ZoneStats& stats() const { return stats_; }

private:
    struct Peer;
    struct Room;

    void HandleLogin(Peer& p, const Message& m);
    void HandleZoneRequest(Peer& p, const Message& m);
    void HandleJoinRoom(Peer& p, const Message& m);
    void HandleRoomRequest(Peer& p, const Message& m);
    void FinishValidation(int peerId, int freshId, const std::string& fresh, const RoomDirectory::Paired& paired);
    const char* RelaySetUp(Room& r, int slot, const Message& m);
    void SendTo(Room& r, int slot, const char* cmd, Params params);
    void KickSlot(Room& r, int slot, const std::string& reason);
    void Post(const std::string& to, char kind, const std::string& room, const Message& m);
    Room* RoomByName(const std::string& name);
    void Refuse(Peer& p, const char* why);
    void Kick(Peer& p, const std::string& reason);
    void Announce(Room& r);
    void LeaveRoom(Peer& p, const std::string& why);
    void CloseRoom(int roomId, const std::string& why, bool tellOther = true);
    Room* RoomOf(const Peer& p);
    Peer* PeerById(int id);
    void SendResponse(Peer& p, const char* cmd, Params params);

    Config config_;
    std::unique_ptr<RoomDirectory> directory_;
    LogFn log_;
    std::unordered_map<int, std::unique_ptr<Peer>> peers_;
    std::unordered_map<int, std::unique_ptr<Room>> rooms_;
    std::unordered_map<std::string, int> roomsByName_;
    std::unordered_map<uint64_t, int> peersByToken_;
    int nextPeerId_ = 1;
    int nextRoomId_ = 1;
    std::mt19937_64 rng_;
    ZoneStats stats_;
};

// Names are shown on the other player's screen: printable, trimmed, at most kMaxName bytes.
constexpr size_t kMaxName = 24;
std::string CleanName(const std::string& raw);
// "1.2.10" against "1.2.9": -1, 0 or 1; false when either is not dotted numbers.
bool CompareVersions(const std::string& a, const std::string& b, int& order);

}  // namespace server
