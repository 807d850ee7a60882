/*
 * Drives one connection attempt as a chain of event handlers, each sending the next request when
 * the previous answer arrives. Connect builds a client, shares it through NetworkUtils and
 * registers the handlers, and Update pumps that client so they run. Validation splits into two
 * parallel requests, UDP and room join, which the udpInit and waitingForUDP flags bring together
 * again in Finalise. Each handler except the one for a lost connection first checks whether the
 * player has cancelled.
 */
#include "game/multiplayer/ConnectionScreen.h"

#include "game/multiplayer/DataTypes.h"
#include "game/multiplayer/MessageHandler.h"
#include "game/multiplayer/MultiplayerScreens.h"
#include "game/multiplayer/NetworkUtils.h"
#include "host/core/Log.h"

namespace game {

using host::net::ClientEvent;
using host::net::ClientEventArgs;

// The local flag wins over the test flag, and both win over the region. A region other than USA
// gets the EU server.
const ServerInfo::Server& ConnectionScreen::Endpoint() const {
    if (isLocal) return serverInfo.SERVER_LOCAL;
    if (isTestServer) return serverInfo.SERVER_TEST;
    return region == ServerRegion::USA ? serverInfo.SERVER_USA : serverInfo.SERVER_EU;
}

ConnectionScreen::~ConnectionScreen() {
    // Compares identities, so a connection that has since replaced this screen's own is left open.
    // The null test matters when Connect was never called, since two null pointers would otherwise
    // compare equal.
    if (client_ && NetworkUtils::connection.get() == client_) NetworkUtils::Disconnect();
}

// Starts a new attempt from a clean state. Flags and answers kept from an earlier attempt must go
// first, otherwise an old udpInit could finalise the new room before its own UDP channel is up.
void ConnectionScreen::Connect() {
    abort = false;
    udpInit = waitingForUDP = false;
    loginUser.reset();
    joinedRoom.reset();
    username = input.empty() ? "Player" : input;
    NetworkUtils::localPlayerName = username;
    NetworkUtils::battleSeed = 0;
    NetworkUtils::opponentPlayerID = -1;
    // An earlier connection is closed before its successor is stored, because Disconnect acts on
    // the shared connection.
    if (NetworkUtils::connection) NetworkUtils::Disconnect();
    NetworkUtils::localPlayerName = username;
    auto client = std::make_shared<host::net::Client>(NetworkUtils::makeTransport(), NetworkUtils::clientOptions);
    NetworkUtils::connection = client;
    // NetworkUtils holds the owning reference; this raw pointer only serves as an identity for the
    // destructor.
    client_ = client.get();
    client->AddEventListener(ClientEvent::Connection, [this](const ClientEventArgs& e) { OnConnection(e); });
    client->AddEventListener(ClientEvent::Login, [this](const ClientEventArgs& e) { OnLogin(e); });
    client->AddEventListener(ClientEvent::LoginError, [this](const ClientEventArgs& e) { OnLoginError(e); });
    client->AddEventListener(ClientEvent::RoomJoin, [this](const ClientEventArgs& e) { OnRoomJoin(e); });
    client->AddEventListener(ClientEvent::RoomJoinError, [this](const ClientEventArgs& e) { OnRoomJoinError(e); });
    client->AddEventListener(ClientEvent::UdpInit, [this](const ClientEventArgs& e) { OnUdpInit(e); });
    client->AddEventListener(ClientEvent::ExtensionResponse,
                             [this](const ClientEventArgs& e) { OnExtensionResponse(e); });
    client->AddEventListener(ClientEvent::ConnectionLost, [this](const ClientEventArgs& e) { OnConnectionLost(e); });
    // The handlers are all registered by now, so no event of the attempt can be missed.
    const ServerInfo::Server& s = Endpoint();
    client->Connect(s.Host_TCP, static_cast<uint16_t>(NetworkUtils::useWebSocket ? s.Port_WS : s.Port_TCP));
}

// The flag outlives the disconnect and is cleared only by the next Connect, so an answer delivered
// afterwards is still dropped by AbortCheck.
void ConnectionScreen::Abort() {
    abort = true;
    Disconnect();
}

void ConnectionScreen::Disconnect() {
    NetworkUtils::Disconnect();
    udpInit = waitingForUDP = false;
}

void ConnectionScreen::Update() {
    // Held for the call: a handler may drop NetworkUtils' reference.
    std::shared_ptr<host::net::Client> client = NetworkUtils::connection;
    if (client) client->ProcessEvents();
}

// Callers must return at once on true, as the connection they would use next has just been closed.
bool ConnectionScreen::AbortCheck() {
    if (!abort) return false;
    Disconnect();
    return true;
}

// Pass null when the caller has already logged its own message; the disconnect and the pop-up
// follow either way.
void ConnectionScreen::Fail(const char* log) {
    if (log) host::Log::Line(log);
    Disconnect();
    if (uimanager) uimanager->UnknownErrorPopUp();
}

void ConnectionScreen::OnConnection(const ClientEventArgs& e) {
    if (AbortCheck()) return;
    if (e.success) {
        NetworkUtils::connection->SendLogin(zoneName, "", "");
        return;
    }
    if (uimanager) uimanager->UnknownErrorPopUp();
    Disconnect();
    host::Log::Line("OnConnection FAIL");
}

void ConnectionScreen::OnLogin(const ClientEventArgs& e) {
    if (AbortCheck()) return;
    loginUser = e.user;
    host::net::Params p;
    // Any store other than Amazon or IOS is reported as google.
    const char* store = whichStore == App_Stores::Amazon ? "amazon" : whichStore == App_Stores::IOS ? "apple" : "google";
    p.PutUtfString(DataTypes::Params::STORE, store);
    p.PutUtfString(DataTypes::Params::VERSION, version);
    // No room has been joined yet, so the request is sent with a null room.
    NetworkUtils::connection->SendExtension(DataTypes::CLIENT_VALIDATE, p, nullptr);
}

void ConnectionScreen::OnLoginError(const ClientEventArgs& e) {
    if (AbortCheck()) return;
    host::Log::Line("LOGGED IN FAILED " + e.message);
    Fail(nullptr);
}

void ConnectionScreen::OnExtensionResponse(const ClientEventArgs& e) {
    if (AbortCheck()) return;
    // Only the validation answer is handled here; other commands go to the message handler with
    // their parameters untouched.
    if (e.command != DataTypes::SERVER_ALLOW_CONNECTION) {
        if (messageHandler) messageHandler->HandleMessage(e.command, e.params);
        return;
    }
    int32_t code = 0;
    if (!e.params.TryGetInt(DataTypes::Params::ERROR_CODE, code)) return;
    switch (code) {
        case -1: {
            // Validated: the UDP channel of the same endpoint, then the room.
            const ServerInfo::Server& s = Endpoint();
            // Both requests leave without waiting for each other, so OnUdpInit and OnRoomJoin must
            // cope with either order.
            NetworkUtils::connection->InitUDP(s.Host_UDP, static_cast<uint16_t>(s.Port_UDP));
            // Stored before the join request, since MessageHandler compares this id with the one
            // in a join message to skip the player's own.
            if (loginUser) NetworkUtils::localPlayerID = loginUser->id;
            NetworkUtils::connection->SendJoinRoom(isTestRoom ? "TestRoom"
                                                              : e.params.GetUtfString(DataTypes::Params::ROOM));
            break;
        }
        case 0:
            if (uimanager) uimanager->ServerDownPopUp();
            Disconnect();
            break;
        case 1:
            if (uimanager) uimanager->UpdateRequiredPopUp();
            Disconnect();
            break;
        case -2:
        case 2:
            if (uimanager) uimanager->UnknownErrorPopUp();
            Disconnect();
            break;
        default: break;  // not a code the game knows: the connection stays open
    }
}

// If the room answer came first, waitingForUDP is set and this call finalises. If UDP comes first,
// only udpInit is set and OnRoomJoin finalises later.
void ConnectionScreen::OnUdpInit(const ClientEventArgs& e) {
    if (AbortCheck()) return;
    if (e.success) {
        udpInit = true;
        if (waitingForUDP) Finalise();
        host::Log::Line("UDP init succeed!");
        return;
    }
    udpInit = false;
    host::Log::Line("UDP init failed!");
    Fail(nullptr);
}

void ConnectionScreen::OnRoomJoin(const ClientEventArgs& e) {
    if (AbortCheck()) return;
    joinedRoom = e.room;
    if (udpInit) {
        Finalise();
    } else {
        waitingForUDP = true;
    }
}

void ConnectionScreen::OnRoomJoinError(const ClientEventArgs& e) {
    if (AbortCheck()) return;
    host::Log::Line("JOIN ROOM ERROR: " + e.message);
    Fail(nullptr);
}

void ConnectionScreen::Finalise() {
    waitingForUDP = false;
    // The room must be stored before Begin, because the controller drops messages while no room is
    // set.
    NetworkUtils::connectedRoom = joinedRoom;
    if (messageHandler) messageHandler->Begin();
}

// There is no abort check here. The loss is reported only before the match start, and the toast is
// shown after Disconnected has switched the screen manager back.
void ConnectionScreen::OnConnectionLost(const ClientEventArgs& e) {
    if (!uimanager) return;
    if (uimanager->MultiplayerStarted()) return;
    uimanager->Disconnected();
    if (e.message == "kick") uimanager->ShowToast("Opponent disconnected");
}

}  // namespace game
