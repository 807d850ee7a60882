// The browser's network transport (host/net/Transport.h): the page's WebSocket, through
// emscripten. A browser has neither raw TCP nor UDP, so both factories give the WebSocket; the
// client then treats the UDP channel as given (no datagrams).
#include <emscripten/websocket.h>

#include <string>
#include <vector>

#include "host/net/Transport.h"
#include "host/net/Wire.h"

namespace host::net {

namespace {

// One connection at a time, driven by browser callbacks that queue events in pending_ for the
// client to collect with Poll. An unexpected end goes through Fail, which queues a single final
// event, while a deliberate Close queues none.
class BrowserWebSocket : public Transport {
public:
    explicit BrowserWebSocket(const TransportOptions& o) : options_(o) {}
    ~BrowserWebSocket() override { Close(); }

    // True means only that the attempt has started. The outcome arrives later through Poll, as
    // Connected or ConnectFailed.
    bool Open(const std::string& host, uint16_t port) override {
        // Reopening drops the former socket along with events not yet polled, so nothing from the
        // old connection mixes with the new one.
        Close();
        if (!emscripten_websocket_is_supported()) return false;
        url_ = "ws://" + host + ":" + std::to_string(port) + "/";
        EmscriptenWebSocketCreateAttributes attrs;
        emscripten_websocket_init_create_attributes(&attrs);
        attrs.url = url_.c_str();
        attrs.createOnMainThread = EM_TRUE;
        socket_ = emscripten_websocket_new(&attrs);
        if (socket_ <= 0) return false;
        // The callbacks get this object's raw address, so it must not go away before the socket;
        // the destructor closes the socket for that reason.
        emscripten_websocket_set_onopen_callback(socket_, this, OnOpen);
        emscripten_websocket_set_onmessage_callback(socket_, this, OnMessage);
        emscripten_websocket_set_onerror_callback(socket_, this, OnError);
        emscripten_websocket_set_onclose_callback(socket_, this, OnClose);
        return true;
    }

    // Payloads that are empty, too large or sent before the connection is open are dropped without
    // an event.
    void Send(const std::string& payload) override {
        if (!open_ || payload.empty() || payload.size() > kMaxPayload) return;
        unsigned long long buffered = 0;
        emscripten_websocket_get_buffered_amount(socket_, &buffered);
        // Counts bytes the browser has accepted but not yet sent. With a cap of 1000 and 900
        // waiting, a payload of 100 still goes out, while one of 101 ends the connection.
        if (buffered + payload.size() > options_.outboundCap) {
            Fail("send queue full");
            return;
        }
        emscripten_websocket_send_binary(socket_, const_cast<char*>(payload.data()),
                                         static_cast<uint32_t>(payload.size()));
    }

    bool SupportsDatagrams() const override { return false; }
    bool OpenDatagrams(const std::string&, uint16_t) override { return false; }
    void SendDatagram(const std::string&) override {}

    // Appends in order of arrival and leaves what out already holds.
    void Poll(std::vector<TransportEvent>& out) override {
        out.insert(out.end(), pending_.begin(), pending_.end());
        pending_.clear();
    }

    // May be called repeatedly or before Open, since a handle of 0 skips the socket calls. Code
    // 1000 is WebSocket's normal closure.
    void Close() override {
        if (socket_ > 0) {
            emscripten_websocket_close(socket_, 1000, "bye");
            emscripten_websocket_delete(socket_);
        }
        socket_ = 0;
        open_ = false;
        pending_.clear();
    }

private:
    // The browser calls these between frames; Poll hands what they queued to the client.
    static EM_BOOL OnOpen(int, const EmscriptenWebSocketOpenEvent*, void* self) {
        auto* t = static_cast<BrowserWebSocket*>(self);
        t->open_ = true;
        t->pending_.push_back({TransportEvent::Kind::Connected, {}});
        return EM_TRUE;
    }
    static EM_BOOL OnMessage(int, const EmscriptenWebSocketMessageEvent* e, void* self) {
        auto* t = static_cast<BrowserWebSocket*>(self);
        // The protocol is binary, so a text, empty or oversized message ends the connection rather
        // than being skipped.
        if (e->isText || e->numBytes == 0 || e->numBytes > kMaxPayload) {
            t->Fail("bad message from server");
            return EM_TRUE;
        }
        // The bytes are copied because the event's buffer is valid only during the callback.
        t->pending_.push_back({TransportEvent::Kind::Payload,
                               std::string(reinterpret_cast<const char*>(e->data), e->numBytes)});
        return EM_TRUE;
    }
    static EM_BOOL OnError(int, const EmscriptenWebSocketErrorEvent*, void* self) {
        auto* t = static_cast<BrowserWebSocket*>(self);
        t->Fail(t->open_ ? "connection error" : "cannot connect");
        return EM_TRUE;
    }
    static EM_BOOL OnClose(int, const EmscriptenWebSocketCloseEvent*, void* self) {
        auto* t = static_cast<BrowserWebSocket*>(self);
        t->Fail(t->open_ ? "closed by server" : "cannot connect");
        return EM_TRUE;
    }

    void Fail(const char* why) {
        // A failed connection can raise both an error and a close. The first call resets socket_,
        // so the second stops here and the client gets one event.
        if (socket_ <= 0) return;
        // Read before Close resets open_; it decides between Closed and ConnectFailed.
        bool wasOpen = open_;
        Close();
        // Queued after Close, which empties pending_ and would otherwise discard this event too.
        pending_.push_back({wasOpen ? TransportEvent::Kind::Closed : TransportEvent::Kind::ConnectFailed, why});
    }

    TransportOptions options_;
    EMSCRIPTEN_WEBSOCKET_T socket_ = 0;
    bool open_ = false;
    std::string url_;
    std::vector<TransportEvent> pending_;
};

}  // namespace

// The transport comes back unconnected; the caller owns it and starts it with Open.
std::unique_ptr<Transport> MakeTcpUdpTransport(const TransportOptions& options) {
    return std::make_unique<BrowserWebSocket>(options);
}

std::unique_ptr<Transport> MakeWebSocketTransport(const TransportOptions& options) {
    return std::make_unique<BrowserWebSocket>(options);
}

}  // namespace host::net
