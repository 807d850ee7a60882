/*
 * Keeps one game session over a Transport and turns what arrives into events. Three flags track
 * progress: open_ from Connect, connected_ from the transport's Connected event, loggedIn_ from a
 * LoginOk message; Disconnect and Lost clear all three. Poll updates this state and hands stream
 * payloads to Handle, which queues events for ProcessEvents to deliver. InitUDP has to wait for
 * the login, because its datagrams carry the token that LoginOk brings.
 */
#include "host/net/Client.h"

#include <chrono>

namespace host::net {

namespace {
double Now() {
    // The steady clock doesn't jump when the system time is changed, so the timeouts stay right.
    // Only differences between two readings mean anything.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

Client::Client(std::unique_ptr<Transport> transport, ClientOptions options)
    : transport_(std::move(transport)), options_(options) {}

Client::~Client() { Disconnect(); }

void Client::AddEventListener(ClientEvent type, Listener listener) {
    listeners_.emplace_back(type, std::move(listener));
}

void Client::RemoveAllEventListeners() { listeners_.clear(); }

void Client::Connect(const std::string& host, uint16_t port) {
    // Also empties the queue and raises generation_, so events of the previous connection can't be
    // taken for the new one's.
    Disconnect();
    open_ = true;
    lastHeard_ = lastPing_ = Now();
    // An unusable address is reported like a later connect failure, with success left false. The
    // event is delivered even though Poll returns early while open_ is false.
    if (!transport_->Open(host, port)) {
        open_ = false;
        ClientEventArgs e;
        e.type = ClientEvent::Connection;
        e.message = "cannot use address " + host;
        Push(e);
    }
}

void Client::Disconnect() {
    ++generation_;
    transport_->Close();
    open_ = connected_ = loggedIn_ = false;
    udpPending_ = udpDone_ = false;
    token_ = 0;
    kickReason_.clear();
    queue_.clear();
}

void Client::SendMessage(const Message& m) {
    // A message sent too early, or one over a wire limit, is dropped without an event or a return
    // value.
    if (!connected_) return;
    std::string payload;
    if (EncodePayload(m, payload)) transport_->Send(payload);
}

void Client::SendLogin(const std::string& zone, const std::string& user, const std::string& password) {
    Message m;
    m.kind = MsgKind::Login;
    m.a = zone;
    m.b = user;
    m.c = password;
    SendMessage(m);
}

void Client::SendExtension(const std::string& command, const Params& params, const Room* room) {
    Message m;
    m.kind = MsgKind::ExtRequest;
    m.a = command;
    m.toRoom = room != nullptr;
    m.roomId = room ? room->id : -1;
    m.params = params;
    SendMessage(m);
}

void Client::SendJoinRoom(const std::string& name) {
    Message m;
    m.kind = MsgKind::JoinRoom;
    m.a = name;
    SendMessage(m);
}

void Client::InitUDP(const std::string& host, uint16_t port) {
    if (!connected_ || !loggedIn_) {
        ClientEventArgs e;
        e.type = ClientEvent::UdpInit;
        Push(e);
        return;
    }
    if (!transport_->SupportsDatagrams()) {
        // A browser has no datagram socket: the stream stands in for the channel.
        ClientEventArgs e;
        e.type = ClientEvent::UdpInit;
        e.success = true;
        Push(e);
        return;
    }
    if (!transport_->OpenDatagrams(host, port)) {
        ClientEventArgs e;
        e.type = ClientEvent::UdpInit;
        Push(e);
        return;
    }
    udpPending_ = true;
    udpDone_ = false;
    udpStart_ = Now();
    SendUdpInit(udpStart_);
}

void Client::SendUdpInit(double now) {
    Datagram d;
    d.token = token_;
    // Each try takes a new number, starting at 1. After three tries Poll accepts an answer
    // numbered 1, 2 or 3 and refuses 0 or 4.
    d.seq = ++udpSeq_;
    d.kind = UdpKind::Init;
    std::string bytes = EncodeDatagram(d);
    // Set before the filter runs, so a datagram dropped there still counts as sent and the next
    // try waits for udpRetry.
    udpLastSent_ = now;
    if (datagramFilter && !datagramFilter(bytes)) return;
    transport_->SendDatagram(bytes);
}

// Unlike Disconnect this leaves generation_ and the queue alone, so events that came before the
// loss still reach their listeners first. A stored kick reason wins over any `why`, be it a
// timeout or a decode error.
void Client::Lost(const std::string& why) {
    bool wasKicked = !kickReason_.empty();
    std::string kick = kickReason_;
    transport_->Close();
    open_ = connected_ = loggedIn_ = false;
    udpPending_ = false;
    ClientEventArgs e;
    e.type = ClientEvent::ConnectionLost;
    e.message = wasKicked ? "kick" : why;
    e.kickReason = kick;
    Push(e);
}

void Client::Handle(const std::string& payload) {
    Message m;
    std::string error;
    if (!DecodePayload(reinterpret_cast<const uint8_t*>(payload.data()), payload.size(), m, error)) {
        Lost("bad message from server (" + error + ")");
        return;
    }
    ClientEventArgs e;
    switch (m.kind) {
        case MsgKind::LoginOk:
            // State changes on decoding, before the Login listener runs. If the same Poll then
            // loses the connection, mySelf() is null in that listener, but the event still has the
            // user.
            loggedIn_ = true;
            me_ = User{m.userId, m.a};
            token_ = m.token;
            e.type = ClientEvent::Login;
            e.success = true;
            e.user = me_;
            break;
        case MsgKind::LoginError:
            e.type = ClientEvent::LoginError;
            e.message = m.a;
            break;
        case MsgKind::ExtResponse:
            e.type = ClientEvent::ExtensionResponse;
            e.command = m.a;
            e.params = std::move(m.params);
            break;
        case MsgKind::RoomJoined:
            e.type = ClientEvent::RoomJoin;
            e.success = true;
            e.room = Room{m.roomId, m.a};
            break;
        case MsgKind::RoomJoinError:
            e.type = ClientEvent::RoomJoinError;
            e.message = m.a;
            break;
        case MsgKind::Kick:
            // The close follows; it is reported as a kick.
            kickReason_ = m.a.empty() ? "kicked" : m.a;
            return;
        case MsgKind::Pong: return;
        default: return;  // a client-side kind from the server: ignored
    }
    Push(std::move(e));
}

void Client::Poll(double now) {
    if (!open_) return;
    polled_.clear();
    transport_->Poll(polled_);
    for (TransportEvent& t : polled_) {
        // A payload that can't be decoded makes Handle call Lost in mid-loop; what the transport
        // reported after it is skipped.
        if (!open_) break;
        switch (t.kind) {
            case TransportEvent::Kind::Connected: {
                connected_ = true;
                lastHeard_ = lastPing_ = now;
                ClientEventArgs e;
                e.type = ClientEvent::Connection;
                e.success = true;
                Push(e);
                break;
            }
            case TransportEvent::Kind::ConnectFailed: {
                open_ = false;
                ClientEventArgs e;
                e.type = ClientEvent::Connection;
                e.message = t.data;
                Push(e);
                break;
            }
            case TransportEvent::Kind::Payload:
                // Set before decoding, so a Pong that Handle ignores still holds off the silence
                // timeout. Datagrams don't.
                lastHeard_ = now;
                Handle(t.data);
                break;
            case TransportEvent::Kind::Datagram: {
                Datagram d;
                std::string error;
                if (!udpPending_ || !DecodeDatagram(reinterpret_cast<const uint8_t*>(t.data.data()), t.data.size(), d,
                                                    error))
                    break;
                // Any answer to one of our own inits will do; late copies of older ones and
                // duplicates after success change nothing.
                if (d.kind == UdpKind::InitOk && d.token == token_ && d.seq >= 1 && d.seq <= udpSeq_) {
                    udpPending_ = false;
                    udpDone_ = true;
                    ClientEventArgs e;
                    e.type = ClientEvent::UdpInit;
                    e.success = true;
                    Push(e);
                }
                break;
            }
            case TransportEvent::Kind::Closed: Lost(t.data); break;
        }
    }
    if (!connected_) return;
    // With the default options and the last payload at 100 s, the first Poll after 115 s reports
    // the loss.
    if (now - lastHeard_ > options_.silenceTimeout) {
        Lost("timeout");
        return;
    }
    if (now - lastPing_ >= options_.pingInterval) {
        // Set to now, not advanced by pingInterval, so a long pause between calls causes one ping
        // and not a burst.
        lastPing_ = now;
        Message ping;
        ping.kind = MsgKind::Ping;
        SendMessage(ping);
    }
    if (udpPending_) {
        // Tested before the retry, so no further init goes out once the failure is queued.
        if (now - udpStart_ > options_.udpTimeout) {
            udpPending_ = false;
            ClientEventArgs e;
            e.type = ClientEvent::UdpInit;
            Push(e);
        } else if (now - udpLastSent_ >= options_.udpRetry) {
            SendUdpInit(now);
        }
    }
}

void Client::ProcessEvents() {
    Poll(Now());
    // Listeners may disconnect, which clears the queue: deliver from a moved-out batch.
    std::vector<ClientEventArgs> batch;
    // Events pushed while listeners run land in the emptied queue_ and wait for the next call.
    batch.swap(queue_);
    const unsigned generation = generation_;
    for (const ClientEventArgs& e : batch) {
        if (generation != generation_) break;  // a listener disconnected: the rest is stale
        // An index and a fresh size() are needed because a listener may add others, which can move
        // the vector's storage. One added for the same type also gets this event.
        for (size_t i = 0; i < listeners_.size(); ++i) {
            if (listeners_[i].first != e.type) continue;
            Listener l = listeners_[i].second;  // a listener may remove every listener
            l(e);
        }
    }
}

}  // namespace host::net
