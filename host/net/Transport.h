#pragma once
// The multiplayer client's byte pipe: one interface, two kinds behind it.
//
//   TCP + UDP   frames on a TCP stream (2-byte length, then the payload) and datagrams on a
//               UDP socket connected to the server (desktop and phone builds)
//   WebSocket   one payload per binary message; there is no datagram socket in a browser, so
//               datagrams are not supported and the client treats the UDP channel as given
//
// Nothing here runs on its own thread: Poll does non-blocking reads and writes and reports
// what happened, in order. The client calls it once a frame.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace host::net {

struct TransportEvent {
    enum class Kind { Connected, ConnectFailed, Payload, Datagram, Closed };
    Kind kind = Kind::Closed;
    std::string data;  // the payload or datagram; for ConnectFailed and Closed, the reason
};

class Transport {
public:
    virtual ~Transport() = default;
    // Starts connecting (non-blocking). False when the address cannot be used at all.
    virtual bool Open(const std::string& host, uint16_t port) = 0;
    // Queues one payload. Dropped when not connected.
    virtual void Send(const std::string& payload) = 0;
    virtual bool SupportsDatagrams() const = 0;
    virtual bool OpenDatagrams(const std::string& host, uint16_t port) = 0;
    virtual void SendDatagram(const std::string& bytes) = 0;
    virtual void Poll(std::vector<TransportEvent>& out) = 0;
    // Closes at once; no event follows.
    virtual void Close() = 0;
};

struct TransportOptions {
    double connectTimeout = 10.0;     // seconds to establish the stream (and the WebSocket upgrade)
    size_t outboundCap = 256 * 1024;  // bytes waiting to be sent before the connection is dropped
};

std::unique_ptr<Transport> MakeTcpUdpTransport(const TransportOptions& options = {});
std::unique_ptr<Transport> MakeWebSocketTransport(const TransportOptions& options = {});

}  // namespace host::net
