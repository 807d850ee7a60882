#pragma once
// The client side of an online match's connection: connect, guest login to the zone, store
// and version validation, the UDP channel and the room join, in that order, each step run when
// the previous answer arrives. Every failure ends the attempt with one of the three pop-ups
// and a full disconnect; a cancel (Abort) makes the next answer close the connection instead.
//
//   Connect -> connection -> login -> CLIENT.VALIDATE -> SERVER.ALLOW.CONNECTION (-1)
//     -> UDP init + join room (answers in either order) -> finalise once: CLIENT.JOINED
#include <optional>
#include <string>

#include "game/common/GameTypes.h"
#include "game/multiplayer/ServerInfo.h"
#include "host/core/Component.h"
#include "host/net/Client.h"

namespace game {

class MessageHandler;
class MultiplayerScreens;

class ConnectionScreen : public host::Component {
public:
    ServerRegion region = ServerRegion::EU;
    std::string version;                      // the application version sent for validation
    App_Stores whichStore = App_Stores::Google;  // from the store-channel settings
    MessageHandler* messageHandler = nullptr;
    MultiplayerScreens* uimanager = nullptr;  // the screen manager
    std::string input;                        // the text of the multiplayer screen's name field
    bool isTestServer = false, isTestRoom = false, isLocal = false;
    std::string username;
    std::string zoneName = "Vorlane";
    ServerInfo serverInfo;
    // The kept login and room-join answers (their user and room are needed later).
    std::optional<host::net::User> loginUser;
    std::optional<host::net::Room> joinedRoom;
    bool abort = false, udpInit = false, waitingForUDP = false;

    // The connection lives on in NetworkUtils; its handlers point here, so it goes with this.
    ~ConnectionScreen() override;

    void Connect();
    void Abort();
    void Disconnect();
    // Lets the client deliver its queued events; every handler below runs from here.
    void Update() override;
    void OnApplicationQuit() override { Disconnect(); }

    // The endpoint of this attempt (local, test, or the region's).
    const ServerInfo::Server& Endpoint() const;

private:
    // True (and everything closed) when the player has cancelled.
    bool AbortCheck();
    void Fail(const char* log);
    void OnConnection(const host::net::ClientEventArgs& e);
    void OnLogin(const host::net::ClientEventArgs& e);
    void OnLoginError(const host::net::ClientEventArgs& e);
    void OnExtensionResponse(const host::net::ClientEventArgs& e);
    void OnUdpInit(const host::net::ClientEventArgs& e);
    void OnRoomJoin(const host::net::ClientEventArgs& e);
    void OnRoomJoinError(const host::net::ClientEventArgs& e);
    void OnConnectionLost(const host::net::ClientEventArgs& e);
    void Finalise();

    const host::net::Client* client_ = nullptr;  // the client this screen's handlers listen to
};

}  // namespace game
