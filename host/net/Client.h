#pragma once
// The multiplayer client: connect to a game server, log in to a zone, send extension requests
// with typed key-value objects to the zone or a room, join a room, start the UDP channel, and
// receive the answers as events.
//
// Delivery is always queued: nothing happens between calls. ProcessEvents (once a frame, on
// the main thread) polls the transport and then runs the listeners of every event that
// arrived, in order. A disconnect asked for by the game raises no event; a connection that
// drops by itself raises ConnectionLost, with reason "kick" when the server sent a kick first.
//
// Keep-alive: a ping every pingInterval seconds; when nothing at all arrives for
// silenceTimeout seconds the connection counts as lost (a half-open TCP stream never ends by
// itself). The UDP channel is started with a datagram carrying the login's session token,
// resent every udpRetry seconds until the server answers or udpTimeout passes.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/net/Transport.h"
#include "host/net/Wire.h"

namespace host::net {

struct User {
    int id = -1;
    std::string name;
};

struct Room {
    int id = -1;
    std::string name;
};

enum class ClientEvent {
    Connection,         // success, message (the reason of a failure)
    ConnectionLost,     // message: "kick", "timeout", or the transport's reason
    Login,              // user
    LoginError,         // message
    RoomJoin,           // room
    RoomJoinError,      // message
    UdpInit,            // success
    ExtensionResponse,  // command, params
};

struct ClientEventArgs {
    ClientEvent type = ClientEvent::Connection;
    bool success = false;
    std::string message;
    User user;
    Room room;
    std::string command;
    Params params;
    std::string kickReason;  // ConnectionLost after a kick: what the server said
};

struct ClientOptions {
    double pingInterval = 5.0;
    double silenceTimeout = 15.0;
    double udpRetry = 0.3;
    double udpTimeout = 3.0;
};

class Client {
public:
    using Listener = std::function<void(const ClientEventArgs&)>;

    explicit Client(std::unique_ptr<Transport> transport, ClientOptions options = {});
    ~Client();

    void AddEventListener(ClientEvent type, Listener listener);
    void RemoveAllEventListeners();

    void Connect(const std::string& host, uint16_t port);
    // Connected and not dropped.
    bool IsConnected() const { return connected_; }
    void Disconnect();

    void SendLogin(const std::string& zone, const std::string& user, const std::string& password);
    // To the zone's extension when `room` is null, otherwise to that room's.
    void SendExtension(const std::string& command, const Params& params, const Room* room);
    void SendJoinRoom(const std::string& name);
    void InitUDP(const std::string& host, uint16_t port);

    void ProcessEvents();

    const User* mySelf() const { return loggedIn_ ? &me_ : nullptr; }
    // Test hook: every datagram sent passes through this first (drop by returning false).
    std::function<bool(std::string& datagram)> datagramFilter;

private:
    void Poll(double now);
    void Handle(const std::string& payload);
    void Push(ClientEventArgs e) { queue_.push_back(std::move(e)); }
    void Lost(const std::string& why);
    void SendMessage(const Message& m);
    void SendUdpInit(double now);

    std::unique_ptr<Transport> transport_;
    ClientOptions options_;
    std::vector<std::pair<ClientEvent, Listener>> listeners_;
    std::vector<ClientEventArgs> queue_;
    std::vector<TransportEvent> polled_;
    bool open_ = false, connected_ = false, loggedIn_ = false;
    User me_;
    uint64_t token_ = 0;
    std::string kickReason_;
    unsigned generation_ = 0;  // counts disconnects, so delivery stops after one
    double lastHeard_ = 0, lastPing_ = 0;
    // UDP channel set-up
    bool udpPending_ = false, udpDone_ = false;
    uint32_t udpSeq_ = 0;
    double udpStart_ = 0, udpLastSent_ = 0;
};

}  // namespace host::net
